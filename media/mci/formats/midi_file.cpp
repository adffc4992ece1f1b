/*
 * Turns a Standard MIDI File into one list of events stamped in microseconds, after unwrapping a
 * RIFF container if there is one. Each track is read into raw events that carry ticks, a track
 * index and a running order number. A second pass walks them in tick order, applies the tempo
 * changes and records a time for each event. Tempo events are then dropped and the rest sorted by
 * time. Data that ends too early or runs too long throws MciError, so no partial song is returned.
 */
#include "media/mci/formats/midi_file.h"

#include "media/mci/device.h"
#include "media/mci/error_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace discavo::mci::midi {

namespace {

uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t *p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t le32(const uint8_t *p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

[[noreturn]] void damaged() { throw MciError{kErrDamagedFile, {}}; }

// The longest song the media control can report in int32 milliseconds (24.8 days). A few
// bytes of huge delta times at the slowest tempo last centuries, which overflowed the
// synthesiser's frame counts; such a file is damaged.
constexpr double kLongestUs = 2147483647.0 * 1000;

// The negated test also refuses NaN, which a plain "greater than" would let through.
int64_t checkedUs(double us)
{
    if (!(us <= kLongestUs))
        damaged();
    return int64_t(std::llround(us));
}

struct RawEvent {
    int64_t tick;
    int track;
    // Counts up across all tracks, so events at the same tick keep file order, lower tracks first.
    size_t order;
    Event event;
    bool isTempo = false;
    uint32_t tempo = 0; // microseconds per quarter note
};

// A cursor over one track's bytes; each read checks the end first and throws through damaged().
class Reader {
public:
    Reader(const uint8_t *p, size_t n) : p_(p), end_(p + n) {}
    bool atEnd() const { return p_ >= end_; }
    uint8_t byte()
    {
        if (p_ >= end_)
            damaged();
        return *p_++;
    }
    uint8_t peek() const
    {
        if (p_ >= end_)
            damaged();
        return *p_;
    }
    // Seven bits a byte, high bit set on all but the last: 81 48 gives 1 * 128 + 72 = 200. Four
    // bytes are the limit, so the value fits in 28 bits.
    uint32_t varLen()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = byte();
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
        damaged();
    }
    const uint8_t *take(size_t n)
    {
        // Compares with what is left instead of advancing first, so a huge length can't move the
        // pointer past the end.
        if (size_t(end_ - p_) < n)
            damaged();
        const uint8_t *at = p_;
        p_ += n;
        return at;
    }

private:
    const uint8_t *p_;
    const uint8_t *end_;
};

int dataBytes(uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

// Reads one track; returns its events with ticks relative to the track's start and the
// tick of its end.
int64_t readTrack(Reader &in, int track, std::vector<RawEvent> &out, size_t &order, QByteArray &name)
{
    int64_t tick = 0;
    uint8_t running = 0;
    while (!in.atEnd()) {
        tick += in.varLen();
        // Only peeked at: without the high bit this is already the first data byte of a message
        // that reuses the last status, and it must stay unread.
        uint8_t status = in.peek();
        if (status & 0x80)
            in.byte();
        else if (running)
            status = running;
        else
            damaged();
        if (status == 0xFF) {
            const uint8_t type = in.byte();
            const uint32_t length = in.varLen();
            const uint8_t *data = in.take(length);
            // End of track; bytes left in the chunk after it are ignored.
            if (type == 0x2F)
                return tick;
            // Only the first track names the song, and its first non-empty name is kept.
            if (type == 0x03 && track == 0 && name.isEmpty())
                name = QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
            // Three bytes, highest first: 07 A1 20 is 500000 microseconds per quarter note.
            if (type == 0x51 && length == 3) {
                RawEvent e{tick, track, order++, {}, true, uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2]};
                out.push_back(std::move(e));
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            const uint32_t length = in.varLen();
            const uint8_t *data = in.take(length);
            RawEvent e{tick, track, order++, {}, false, 0};
            e.event.status = status;
            e.event.sysex.assign(data, data + length);
            // The closing F7 is stripped, so the stored data holds neither the opening status byte
            // nor the end mark.
            if (!e.event.sysex.empty() && e.event.sysex.back() == 0xF7)
                e.event.sysex.pop_back();
            out.push_back(std::move(e));
            // A system exclusive message cancels running status; the next event must bring its own
            // status byte.
            running = 0;
            continue;
        }
        if (status >= 0xF1)
            damaged(); // system common/real-time bytes do not belong in a file
        running = status;
        RawEvent e{tick, track, order++, {}, false, 0};
        e.event.status = status;
        e.event.data1 = in.byte() & 0x7F;
        if (dataBytes(status) == 2)
            e.event.data2 = in.byte() & 0x7F;
        out.push_back(std::move(e));
    }
    return tick; // no end-of-track meta: the track ends with its data
}

} // namespace

QByteArray unwrapRmid(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    const size_t n = size_t(bytes.size());
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "RMID", 4) != 0)
        return bytes;
    // The declared size may exceed the real one in a cut-off file, so the smaller bound holds.
    const size_t riffEnd = std::min<size_t>(n, size_t(le32(p + 4)) + 8);
    size_t at = 12;
    while (at + 8 <= riffEnd) {
        const uint32_t size = le32(p + at + 4);
        if (std::memcmp(p + at, "data", 4) == 0)
            return bytes.mid(qsizetype(at) + 8, qsizetype(std::min<size_t>(size, n - at - 8)));
        // In size_t: summed as 32-bit, a size near 4 GiB wrapped to a step of 0 and looped forever.
        at += 8 + size_t(size) + (size & 1);
    }
    throw MciError{kErrInvalidFile, {}};
}

Song parse(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    const size_t n = size_t(bytes.size());
    if (n < 14 || std::memcmp(p, "MThd", 4) != 0 || be32(p + 4) < 6)
        throw MciError{kErrInvalidFile, {}};
    Song song;
    song.format = be16(p + 8);
    song.trackCount = be16(p + 10);
    const uint16_t division = be16(p + 12);
    if (song.format > 2 || song.trackCount == 0 || division == 0)
        throw MciError{kErrInvalidFile, {}};
    const bool smpte = division & 0x8000;
    double usPerTickSmpte = 0;
    if (smpte) {
        // The high byte is a negative frame rate: E7 is -25, so E7 28 means 25 frames of 40 ticks,
        // or 1000 microseconds a tick.
        const int fps = -int8_t(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        if (fps <= 0 || ticksPerFrame <= 0)
            throw MciError{kErrInvalidFile, {}};
        usPerTickSmpte = 1e6 / ((fps == 29 ? 29.97 : fps) * ticksPerFrame);
    }
    const int ppq = smpte ? 1 : division;

    std::vector<RawEvent> raw;
    std::vector<int64_t> trackEnds;
    size_t order = 0;
    // Uses the header's own length, so a header longer than 6 bytes is skipped whole.
    size_t at = 8 + be32(p + 4);
    int track = 0;
    while (track < song.trackCount && at + 8 <= n) {
        const uint32_t size = be32(p + at + 4);
        const bool isTrack = std::memcmp(p + at, "MTrk", 4) == 0;
        // A track cut off by the end of the file is read as far as its bytes go.
        const size_t available = std::min<size_t>(size, n - at - 8);
        if (isTrack) {
            Reader in(p + at + 8, available);
            trackEnds.push_back(readTrack(in, track, raw, order, song.sequenceName));
            // Other chunks are stepped over without being counted as tracks.
            ++track;
        }
        at += 8 + size_t(size);
    }
    if (track == 0)
        throw MciError{kErrDamagedFile, {}};

    // Type 2: the tracks are independent sequences played one after another, each with its
    // own tempo; shift each into one timeline measured in "sequence ticks" per track.
    auto timeOf = [&](const std::vector<const RawEvent *> &sorted, std::map<const RawEvent *, int64_t> &times,
                      int64_t endTick, int64_t &endUs) {
        // The tempo that holds until the first tempo event, 120 quarter notes a minute.
        uint32_t tempo = 500000;
        int64_t lastTick = 0;
        double us = 0;
        for (const RawEvent *e : sorted) {
            // With 480 ticks per quarter note, 240 ticks at tempo 500000 add 250000 microseconds.
            // The sum stays unrounded in a double, so rounding errors don't build up from event to
            // event.
            us += smpte ? double(e->tick - lastTick) * usPerTickSmpte : double(e->tick - lastTick) * tempo / ppq;
            lastTick = e->tick;
            times[e] = checkedUs(us);
            // Changed after the event's own time is set, so a new tempo affects only later ticks.
            // A tempo of 0 is ignored, and SMPTE timing doesn't use the tempo at all.
            if (e->isTempo && e->tempo > 0)
                tempo = e->tempo;
        }
        us += smpte ? double(endTick - lastTick) * usPerTickSmpte : double(endTick - lastTick) * tempo / ppq;
        endUs = checkedUs(us);
    };

    // Keyed by the address of elements in raw, which must not grow or move from here on.
    std::map<const RawEvent *, int64_t> times;
    auto byTick = [](const RawEvent *a, const RawEvent *b) {
        return a->tick != b->tick ? a->tick < b->tick : a->order < b->order;
    };
    if (song.format == 2) {
        // Grouped once: scanning every event for each track stalled the GUI thread for a minute with 65535 tracks.
        std::vector<std::vector<const RawEvent *>> byTrack(static_cast<size_t>(track));
        for (const RawEvent &e : raw)
            byTrack[size_t(e.track)].push_back(&e);
        int64_t offsetUs = 0;
        for (int t = 0; t < track; ++t) {
            std::vector<const RawEvent *> &sorted = byTrack[size_t(t)];
            std::stable_sort(sorted.begin(), sorted.end(), byTick);
            std::map<const RawEvent *, int64_t> local;
            int64_t endUs = 0;
            timeOf(sorted, local, trackEnds[size_t(t)], endUs);
            for (auto &[e, us] : local)
                times[e] = us + offsetUs;
            // The next sequence starts where this one ends; the running total is checked too, as
            // many valid tracks can add up to too much.
            offsetUs = checkedUs(double(offsetUs) + double(endUs));
        }
        song.lengthUs = offsetUs;
    } else {
        std::vector<const RawEvent *> sorted;
        sorted.reserve(raw.size());
        for (const RawEvent &e : raw)
            sorted.push_back(&e);
        std::stable_sort(sorted.begin(), sorted.end(), byTick);
        // The song lasts as long as its longest track, including silence after the last event.
        const int64_t endTick = *std::max_element(trackEnds.begin(), trackEnds.end());
        timeOf(sorted, times, endTick, song.lengthUs);
    }

    std::vector<const RawEvent *> all;
    // Tempo events have done their work in the times and aren't passed on.
    for (const RawEvent &e : raw)
        if (!e.isTempo)
            all.push_back(&e);
    std::stable_sort(all.begin(), all.end(), [&](const RawEvent *a, const RawEvent *b) {
        const int64_t ta = times[a], tb = times[b];
        return ta != tb ? ta < tb : a->order < b->order;
    });
    song.events.reserve(all.size());
    for (const RawEvent *e : all) {
        Event event = e->event;
        event.timeUs = times[e];
        song.events.push_back(std::move(event));
    }
    return song;
}

} // namespace discavo::mci::midi
