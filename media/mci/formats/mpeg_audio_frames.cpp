#include "media/mci/formats/mpeg_audio_frames.h"

#include <algorithm>
#include <cstring>

namespace discavo::mci {

namespace {

constexpr int64_t kReadChunk = 1 << 20;
// The reads at open, which look only at the first frames and the tags: small, so that the
// open's share does not grow with the file (the frames are counted later, elsewhere).
constexpr int64_t kProbeChunk = 1 << 14;
// Where no frame is found this far after the tags, the file is not MPEG audio: a long
// search through, say, a video file named .mp3 would only cost time.
constexpr int64_t kSyncSearchLimit = 1 << 20;

// Reads the file forward in chunks; a view stays valid until the next call.
class Window {
public:
    Window(const ByteReader &read, int64_t end, int64_t chunk = kReadChunk) : read_(read), end_(end), chunk_(chunk) {}

    // `count` bytes at `offset`, or nullptr where the file (up to `end`) has fewer.
    const uint8_t *at(int64_t offset, int64_t count)
    {
        if (offset < 0 || count < 0 || offset + count > end_)
            return nullptr;
        if (offset < start_ || offset + count > start_ + bytes_.size()) {
            bytes_ = read_(offset, std::min(std::max(count, chunk_), end_ - offset));
            start_ = offset;
            if (bytes_.size() < count)
                return nullptr;
        }
        return reinterpret_cast<const uint8_t *>(bytes_.constData()) + (offset - start_);
    }

private:
    const ByteReader &read_;
    int64_t end_;
    int64_t chunk_;
    int64_t start_ = 0;
    QByteArray bytes_;
};

uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t le32(const uint8_t *p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

struct Header {
    uint32_t key = 0; // version, layer and sample rate: what every frame of one stream shares
    bool mpeg1 = false;
    bool mono = false;
    int sampleRate = 0;
    int samples = 0; // per channel
    int length = 0;  // bytes, header included
};

// kbit/s by [MPEG-1?][layer - 1][index]; index 0 (free format) and 15 are invalid.
constexpr int kBitrates[2][3][15] = {{{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // MPEG-2/2.5
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
                                     {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1
                                      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}}};
constexpr int kSampleRates[3] = {44100, 48000, 32000}; // MPEG-1; MPEG-2 halves, MPEG-2.5 quarters

std::optional<Header> parseHeader(const uint8_t *p)
{
    const uint32_t h = be32(p);
    if ((h & 0xFFE00000) != 0xFFE00000)
        return std::nullopt;
    const int version = (h >> 19) & 3;        // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = 4 - int((h >> 17) & 3); // 4: reserved
    const int bitrateIndex = (h >> 12) & 15;
    const int rateIndex = (h >> 10) & 3;
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 || (h & 3) == 2)
        return std::nullopt;
    Header out;
    out.key = h & 0xFFFE0C00;
    out.mpeg1 = version == 3;
    out.mono = ((h >> 6) & 3) == 3;
    out.sampleRate = kSampleRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int bitrate = kBitrates[out.mpeg1][layer - 1][bitrateIndex] * 1000;
    const int padding = (h >> 9) & 1;
    if (layer == 1) {
        out.samples = 384;
        out.length = (12 * bitrate / out.sampleRate + padding) * 4;
    } else {
        out.samples = layer == 3 && !out.mpeg1 ? 576 : 1152;
        out.length = out.samples / 8 * bitrate / out.sampleRate + padding;
    }
    return out;
}

// Where the audio starts: after any ID3v2 tags (each with its footer, if it has one).
int64_t skipId3v2(Window &window, int64_t size)
{
    int64_t at = 0;
    while (const uint8_t *p = window.at(at, 10)) {
        if (std::memcmp(p, "ID3", 3) != 0 || p[3] == 0xFF || p[4] == 0xFF || ((p[6] | p[7] | p[8] | p[9]) & 0x80))
            break;
        const int64_t body = int64_t(p[6]) << 21 | int64_t(p[7]) << 14 | int64_t(p[8]) << 7 | p[9];
        at += 10 + body + ((p[5] & 0x10) ? 10 : 0);
        if (at >= size)
            break;
    }
    return std::min(at, size);
}

// Where the audio ends: before an ID3v1 tag and an APE tag (which comes before it).
int64_t dropTrailingTags(Window &window, int64_t start, int64_t size)
{
    int64_t end = size;
    if (const uint8_t *p = window.at(end - 128, 3); p && end - 128 >= start && std::memcmp(p, "TAG", 3) == 0)
        end -= 128;
    if (const uint8_t *p = window.at(end - 32, 32); p && end - 32 >= start && std::memcmp(p, "APETAGEX", 8) == 0) {
        const int64_t tag = int64_t(le32(p + 12)) + ((le32(p + 20) & 0x80000000u) ? 32 : 0);
        if (tag >= 32 && tag <= end - start)
            end -= tag;
    }
    return end;
}

// Where a Xing or Info header stands in a first frame: right after its side information.
int xingOffset(const Header &h) { return 4 + (h.mpeg1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17)); }

bool hasXingHeader(const uint8_t *frame, const Header &h, int need)
{
    const int at = xingOffset(h);
    return at + need <= h.length
           && (std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0);
}

// Where a LAME tag follows the Xing header: after the fields its flags say are present.
int lameOffset(const uint8_t *frame, const Header &h)
{
    const int at = xingOffset(h);
    const uint32_t flags = be32(frame + at + 4);
    return at + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
}

// A Xing or Info header in the first frame: that frame holds no audio. Returns the samples
// its LAME tag says are encoder delay and padding, or nullopt for an ordinary frame.
std::optional<int64_t> headerFrameTrim(const uint8_t *frame, const Header &h)
{
    if (!hasXingHeader(frame, h, 8))
        return std::nullopt;
    const int lame = lameOffset(frame, h);
    if (lame + 24 > h.length || std::memcmp(frame + lame, "LAME", 4) != 0)
        return int64_t(0);
    const uint8_t *gap = frame + lame + 21; // 12 bits of delay, 12 of padding
    const int64_t delay = int64_t(gap[0]) << 4 | gap[1] >> 4;
    const int64_t padding = int64_t(gap[1] & 15) << 8 | gap[2];
    return delay + padding;
}

} // namespace

std::optional<MpegAudioFrames> scanMpegAudio(const ByteReader &read, int64_t size)
{
    Window window(read, size);
    const int64_t start = skipId3v2(window, size);
    const int64_t end = dropTrailingTags(window, start, size);
    Window frames(read, end);
    std::optional<uint32_t> key;
    bool inSync = false;
    int64_t trim = 0;
    int64_t frameBytes = 0;
    MpegAudioFrames out;
    for (int64_t at = start; at + 4 <= end;) {
        if (!key && at - start > kSyncSearchLimit)
            return std::nullopt;
        const uint8_t *p = frames.at(at, 4);
        auto h = p ? parseHeader(p) : std::nullopt;
        if (!h || (key && h->key != *key) || at + h->length > end) {
            inSync = false;
            ++at;
            continue;
        }
        const int64_t next = at + h->length;
        if (!inSync && next != end) { // confirmed by the next header, unless it is the last frame
            const uint8_t *q = frames.at(next, 4);
            const auto following = q ? parseHeader(q) : std::nullopt;
            if (!following || following->key != h->key) {
                ++at;
                continue;
            }
        }
        inSync = true;
        frameBytes += h->length;
        if (!key) {
            key = h->key;
            out.sampleRate = h->sampleRate;
            out.firstFrame = at;
            const uint8_t *frame = frames.at(at, h->length);
            if (const auto headerTrim = frame ? headerFrameTrim(frame, *h) : std::nullopt) {
                trim = *headerTrim;
                at = next;
                continue;
            }
        }
        ++out.frames;
        out.samples += h->samples;
        at = next;
    }
    // Frames that fill less than half the file were found by chance in something else (an
    // AAC or MP4 file named .mp3): no length at all is better than one of a few frames.
    if (!key || out.frames == 0 || frameBytes * 2 < end - out.firstFrame)
        return std::nullopt;
    out.samples = std::max<int64_t>(0, out.samples - trim);
    return out;
}

namespace {

struct FirstFrame {
    int64_t at = 0;
    Header header;
};

// The first frame after the tags that the next frame's header agrees with.
std::optional<FirstFrame> firstFrame(Window &window, int64_t size)
{
    const int64_t start = skipId3v2(window, size);
    for (int64_t at = start; at + 4 <= size && at - start <= kSyncSearchLimit; ++at) {
        const uint8_t *p = window.at(at, 4);
        const auto h = p ? parseHeader(p) : std::nullopt;
        if (!h)
            continue;
        const uint8_t *q = window.at(at + h->length, 4);
        const auto next = q ? parseHeader(q) : std::nullopt;
        if (next && next->key == h->key)
            return FirstFrame{at, *h};
    }
    return std::nullopt;
}

// In two steps: samples * 10^9 overflows past 6 days.
std::chrono::nanoseconds samplesAt(int64_t samples, int64_t rate)
{
    return std::chrono::seconds(samples / rate) + std::chrono::nanoseconds(samples % rate * 1'000'000'000 / rate);
}

} // namespace

std::optional<std::chrono::nanoseconds> mpegAudioEstimate(const ByteReader &read, int64_t size)
{
    Window window(read, size, kProbeChunk);
    const std::optional<FirstFrame> first = firstFrame(window, size);
    if (!first)
        return std::nullopt;
    const int64_t end = dropTrailingTags(window, first->at, size);
    const int64_t frames = (end - first->at) / first->header.length;
    return samplesAt(frames * first->header.samples, first->header.sampleRate);
}

std::optional<std::chrono::nanoseconds> mpegAudioHeaderLength(const ByteReader &read, int64_t size)
{
    Window window(read, size, kProbeChunk);
    if (const std::optional<FirstFrame> first = firstFrame(window, size)) {
        const int64_t at = first->at;
        const Header *h = &first->header;
        const uint8_t *frame = window.at(at, h->length);
        if (!frame)
            return std::nullopt;
        int64_t frames = -1;
        int64_t trim = 0;
        constexpr int kVbri = 4 + 32;
        if (hasXingHeader(frame, *h, 12)) {
            const int xing = xingOffset(*h);
            if (!(be32(frame + xing + 4) & 1))
                return std::nullopt; // no frame count
            frames = be32(frame + xing + 8);
            const int lame = lameOffset(frame, *h);
            if (lame + 4 > h->length || std::memcmp(frame + lame, "LAME", 4) != 0)
                --frames; // counted itself
            trim = headerFrameTrim(frame, *h).value_or(0);
        } else if (kVbri + 18 <= h->length && std::memcmp(frame + kVbri, "VBRI", 4) == 0) {
            frames = be32(frame + kVbri + 14);
        }
        if (frames <= 0)
            return std::nullopt;
        return samplesAt(std::max<int64_t>(0, frames * h->samples - trim), h->sampleRate);
    }
    return std::nullopt;
}

std::optional<std::chrono::nanoseconds> mpegAudioLength(const ByteReader &read, int64_t size)
{
    const auto scanned = scanMpegAudio(read, size);
    if (!scanned || scanned->samples == 0)
        return std::nullopt;
    return samplesAt(scanned->samples, scanned->sampleRate);
}

} // namespace discavo::mci
