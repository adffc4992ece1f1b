/*
 * Measures a stream by the time stamps in its packet headers, without decoding anything. Head and
 * tail are each searched for PES start codes, and the stamps found are grouped by stream id. The
 * head's earliest stamp is the start; the end is the latest one reached by the tail's streams,
 * each extended by its own frame step. Without stamps in both blocks there is no length.
 */
#include "media/mci/formats/mpeg_length.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace discavo::mci {

namespace {

// PTS of the PES packet whose start code is at `p` (stream ids 0xC0..0xEF), if it has one.
std::optional<int64_t> ptsAt(const uint8_t *p, const uint8_t *end)
{
    const uint8_t *q = p + 6;
    if (q + 5 > end)
        return std::nullopt;
    if ((*q & 0xC0) == 0x80) { // MPEG-2 PES header
        if (q + 8 > end || !(q[1] & 0x80))
            return std::nullopt;
        q += 3;
    } else { // MPEG-1: stuffing, optional buffer size, then the time stamps
        for (int i = 0; i < 16 && q < end && *q == 0xFF; ++i)
            ++q;
        if (q < end && (*q & 0xC0) == 0x40)
            q += 2;
        if (q + 5 > end || ((*q & 0xF0) != 0x20 && (*q & 0xF0) != 0x30))
            return std::nullopt;
    }
    // The 33 bits are spread over five bytes in groups of 3, 15 and 15, each closed by a marker
    // bit of 1; a cleared marker means these bytes are no time stamp.
    if (!(q[0] & 1) || !(q[2] & 1) || !(q[4] & 1))
        return std::nullopt;
    return (int64_t(q[0] >> 1) & 7) << 30 | int64_t(q[1]) << 22 | int64_t(q[2] >> 1) << 15 | int64_t(q[3]) << 7
           | int64_t(q[4] >> 1);
}

// Every (stream id, PTS) in `bytes`.
std::multimap<int, int64_t> timeStamps(const QByteArray &bytes)
{
    std::multimap<int, int64_t> out;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    const uint8_t *end = p + bytes.size();
    for (const uint8_t *at = p; at + 9 < end; ++at) {
        if (at[0] != 0 || at[1] != 0 || at[2] != 1 || at[3] < 0xC0 || at[3] > 0xEF)
            continue;
        if (auto pts = ptsAt(at, end))
            out.emplace(at[3], *pts);
    }
    return out;
}

// The length 4 is passed because the pattern starts with zero bytes, where a plain C string would
// end.
bool hasPackHeader(const QByteArray &head) { return head.indexOf(QByteArray("\x00\x00\x01\xBA", 4)) >= 0; }

} // namespace

std::optional<std::chrono::nanoseconds> programStreamLength(const QByteArray &head, const QByteArray &tail)
{
    if (!hasPackHeader(head))
        return std::nullopt;
    const auto first = timeStamps(head);
    const auto last = timeStamps(tail);
    if (first.empty() || last.empty())
        return std::nullopt;
    int64_t start = INT64_MAX;
    for (const auto &[id, pts] : first)
        start = std::min(start, pts);
    int64_t finish = 0;
    for (auto it = last.begin(); it != last.end();) {
        const int id = it->first;
        // The set sorts the stamps, which need not rise in file order, and drops repeats. Stamps
        // 0, 3600 and 7200 give a step of 3600 and an end of 10800, or 120 ms; a lone stamp adds
        // no step.
        std::set<int64_t> stamps;
        for (; it != last.end() && it->first == id; ++it)
            stamps.insert(it->second);
        int64_t frame = 0; // the smallest step between the stream's time stamps
        for (auto s = stamps.begin(); std::next(s) != stamps.end(); ++s) {
            const int64_t step = *std::next(s) - *s;
            if (step > 0 && (frame == 0 || step < frame))
                frame = step;
        }
        finish = std::max(finish, *stamps.rbegin() + frame);
    }
    if (finish <= start)
        return std::nullopt;
    return std::chrono::nanoseconds((finish - start) * 100000 / 9); // 90 kHz ticks
}

} // namespace discavo::mci
