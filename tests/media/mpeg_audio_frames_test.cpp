// The MPEG audio frame scanner on streams made byte by byte: every version and layer, tags
// at both ends, garbage between frames, and the header frames of VBR encoders.

#include "media/mci/formats/mpeg_audio_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace discavo::mci {
namespace {

// A frame: its four header bytes, its size in bytes, and the samples it decodes to.
struct Frame {
    const char *header;
    int bytes;
    int samples;
    int rate;
};

const Frame kMpeg1Layer3{"\xFF\xFB\x90\x00", 417, 1152, 44100}; // 128 kbit/s
const Frame kMpeg1Layer3Padded{"\xFF\xFB\x92\x00", 418, 1152, 44100};
const Frame kMpeg1Layer3Low{"\xFF\xFB\x10\x00", 104, 1152, 44100}; // 32 kbit/s
const Frame kMpeg2Layer3{"\xFF\xF3\x80\x00", 208, 576, 22050};     // 64 kbit/s
const Frame kMpeg25Layer3{"\xFF\xE3\x18\x00", 72, 576, 8000};      // 8 kbit/s
const Frame kMpeg1Layer1{"\xFF\xFF\x14\x00", 32, 384, 48000};      // 32 kbit/s
const Frame kMpeg1Layer2{"\xFF\xFD\x44\x00", 192, 1152, 48000};    // 64 kbit/s
const Frame kMpeg1Layer3Mono{"\xFF\xFB\x90\xC0", 417, 1152, 44100};

QByteArray frame(const Frame &f, char fill = '\x55')
{
    QByteArray out(f.header, 4);
    out.append(QByteArray(f.bytes - 4, fill));
    return out;
}

QByteArray frames(const Frame &f, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += frame(f);
    return out;
}

QByteArray bytes4(uint32_t n) // big-endian
{
    const char b[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return QByteArray(b, 4);
}

QByteArray syncsafe(int n)
{
    return bytes4(uint32_t((n >> 21) & 0x7F) << 24 | uint32_t((n >> 14) & 0x7F) << 16 | uint32_t((n >> 7) & 0x7F) << 8
                  | uint32_t(n & 0x7F));
}

// An ID3v2.4 tag whose body is full of frames (a cover picture may hold anything), with a
// footer if asked.
QByteArray id3v2(int body, bool footer)
{
    QByteArray content = frames(kMpeg1Layer3Low, body / kMpeg1Layer3Low.bytes + 1);
    content.truncate(body);
    QByteArray tag = QByteArray("ID3\x04\x00", 5) + char(footer ? 0x10 : 0) + syncsafe(body) + content;
    if (footer)
        tag += QByteArray("3DI\x04\x00", 5) + char(0x10) + syncsafe(body);
    return tag;
}

QByteArray id3v1()
{
    QByteArray tag("TAG");
    tag += QByteArray(125, '\xFF'); // not a frame header that could be confirmed
    return tag;
}

QByteArray apeTag()
{
    auto le32 = [](uint32_t n) { return bytes4(n >> 24 | (n >> 8 & 0xFF00) | (n << 8 & 0xFF0000) | n << 24); };
    const QByteArray items(40, '\xFF');
    const auto part = [&](uint32_t flags) {
        return QByteArray("APETAGEX") + le32(2000) + le32(uint32_t(items.size() + 32)) + le32(1) + le32(flags)
               + QByteArray(8, '\0');
    };
    return part(0xA0000000) + items + part(0x80000000); // with a header
}

// The first frame of a LAME-encoded file: a Xing header with frames, bytes and table, then
// the LAME tag with 576 samples of delay and 1000 of padding.
QByteArray xingFrame(const char *id, bool lameTag)
{
    QByteArray f = frame(kMpeg1Layer3, '\0');
    QByteArray xing = QByteArray(id) + QByteArray("\0\0\0\x07", 4) + QByteArray(108, '\0');
    if (lameTag)
        xing += QByteArray("LAME3.100") + QByteArray(12, '\0') + QByteArray("\x24\x03\xE8", 3);
    f.replace(4 + 32, xing.size(), xing);
    return f;
}

std::optional<MpegAudioFrames> scan(const QByteArray &bytes)
{
    return scanMpegAudio([&](int64_t offset, int64_t count) { return bytes.mid(offset, count); }, bytes.size());
}

// Samples per frame, in 64 bits like the counts they multiply into (MPEG-1 layer II has
// layer III's 1152).
constexpr int64_t kLayer3Samples = 1152;
constexpr int64_t kMpeg2Layer3Samples = 576;
constexpr int64_t kLayer1Samples = 384;

struct Case {
    const char *name;
    QByteArray bytes;
    int64_t frames;
    int64_t samples;
    int rate;
};

TEST(MpegAudioFrames, CountsEveryFrameOfEveryVersionAndLayer)
{
    const QByteArray mixedBitrates = frames(kMpeg1Layer3, 3) + frames(kMpeg1Layer3Low, 5) + frame(kMpeg1Layer3Padded)
                                     + frames(kMpeg1Layer3, 2);
    static constexpr char kGarbage[] = "\xFF\xFB junk \xFF\xFB\x90\x00 more junk\xFF";
    const QByteArray garbage(kGarbage, sizeof kGarbage - 1); // the zero inside counts, the last does not
    const Case cases[] = {
        {"MPEG-1 layer III, bit rate changing", mixedBitrates, 11, 11 * kLayer3Samples, 44100},
        {"MPEG-1 layer III mono", frames(kMpeg1Layer3Mono, 4), 4, 4 * kLayer3Samples, 44100},
        {"MPEG-2 layer III", frames(kMpeg2Layer3, 7), 7, 7 * kMpeg2Layer3Samples, 22050},
        {"MPEG-2.5 layer III", frames(kMpeg25Layer3, 9), 9, 9 * kMpeg2Layer3Samples, 8000},
        {"MPEG-1 layer I", frames(kMpeg1Layer1, 10), 10, 10 * kLayer1Samples, 48000},
        {"MPEG-1 layer II", frames(kMpeg1Layer2, 6), 6, 6 * kLayer3Samples, 48000},
        {"a single frame", frame(kMpeg1Layer3), 1, 1152, 44100},
        {"ID3v2 in front, with a footer", id3v2(300, true) + frames(kMpeg1Layer3, 5), 5, 5 * kLayer3Samples, 44100},
        {"ID3v2 in front, no footer", id3v2(1000, false) + frames(kMpeg1Layer3, 5), 5, 5 * kLayer3Samples, 44100},
        {"two ID3v2 tags in front", id3v2(50, false) + id3v2(70, true) + frames(kMpeg1Layer3, 2), 2, 2 * kLayer3Samples,
         44100},
        {"ID3v1 at the end", frames(kMpeg1Layer3, 5) + id3v1(), 5, 5 * kLayer3Samples, 44100},
        {"APE and ID3v1 at the end", frames(kMpeg1Layer3, 5) + apeTag() + id3v1(), 5, 5 * kLayer3Samples, 44100},
        {"garbage in front", garbage + frames(kMpeg1Layer3, 4), 4, 4 * kLayer3Samples, 44100},
        {"garbage between frames", frames(kMpeg1Layer3, 3) + garbage + frames(kMpeg1Layer3, 4), 7, 7 * kLayer3Samples,
         44100},
        {"garbage after the last frame", frames(kMpeg1Layer3, 3) + garbage, 3, 3 * kLayer3Samples, 44100},
        {"the last frame cut short", frames(kMpeg1Layer3, 3) + frame(kMpeg1Layer3).left(200), 3, 3 * kLayer3Samples,
         44100},
        {"a frame of another stream between", frames(kMpeg1Layer3, 3) + frame(kMpeg2Layer3) + frames(kMpeg1Layer3, 3),
         6, 6 * kLayer3Samples, 44100},
        {"Xing frame first", xingFrame("Xing", false) + frames(kMpeg1Layer3, 5), 5, 5 * kLayer3Samples, 44100},
        {"Info frame first", xingFrame("Info", false) + frames(kMpeg1Layer3, 5), 5, 5 * kLayer3Samples, 44100},
        {"Xing frame with a LAME tag: delay and padding taken off", xingFrame("Xing", true) + frames(kMpeg1Layer3, 5),
         5, 5 * kLayer3Samples - 576 - 1000, 44100},
        {"a Xing header later in the stream is audio",
         frames(kMpeg1Layer3, 2) + xingFrame("Xing", true) + frames(kMpeg1Layer3, 2), 5, 5 * kLayer3Samples, 44100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = scan(c.bytes);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->frames, c.frames);
        EXPECT_EQ(found->samples, c.samples);
        EXPECT_EQ(found->sampleRate, c.rate);
    }
}

TEST(MpegAudioFrames, FindsNothingWhereNoTwoFramesAgree)
{
    const Case cases[] = {
        {"empty", QByteArray(), 0, 0, 0},
        {"text", QByteArray("not an MPEG audio file at all"), 0, 0, 0},
        {"one false header in noise", QByteArray(500, '\x11') + frame(kMpeg1Layer3).left(300), 0, 0, 0},
        {"a free-format bit rate", frame({"\xFF\xFB\x00\x00", 417, 0, 0}).repeated(4), 0, 0, 0},
        {"only an ID3v2 tag", id3v2(4000, true), 0, 0, 0},
        {"an ID3v2 tag larger than the file", id3v2(4000, false).left(100), 0, 0, 0},
        {"only a Xing frame", xingFrame("Xing", true), 0, 0, 0},
        {"two frames by chance in other data",
         QByteArray(3000, '\x11') + frames(kMpeg1Layer3Low, 2) + QByteArray(3000, '\x22'), 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(scan(c.bytes));
    }
}

TEST(MpegAudioFrames, LengthIsTheSamplesAtTheRate)
{
    const QByteArray bytes = frames(kMpeg2Layer3, 49); // 49 * 576 samples at 22050 Hz = 1.28 s
    const auto length = mpegAudioLength([&](int64_t offset, int64_t count) { return bytes.mid(offset, count); },
                                        bytes.size());
    ASSERT_TRUE(length);
    EXPECT_EQ(length->count(), 49LL * 576 * 1'000'000'000 / 22050);
}

// Frames spread over many reads of the reader: a frame never falls between two chunks.
TEST(MpegAudioFrames, CountsAcrossTheReadersChunks)
{
    const QByteArray bytes = id3v2(200'001, true) + frames(kMpeg1Layer3Padded, 6000) + id3v1(); // 2.5 MB
    const auto found = scan(bytes);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->frames, 6000);
    EXPECT_EQ(found->firstFrame, 200'001 + 20);
}

} // namespace
} // namespace discavo::mci

namespace discavo::mci {
namespace {

// A first frame whose header gives the frame count: Xing or Info (with a LAME tag of 576
// samples of delay and 1000 of padding, or without one), or VBRI; flags 0 gives no count.
QByteArray countingFrame(const char *id, uint32_t count, bool lameTag, uint32_t flags = 1)
{
    QByteArray f = frame(kMpeg1Layer3, '\0');
    QByteArray body = QByteArray(id);
    if (body == "VBRI")
        body += QByteArray(10, '\0') + bytes4(count);
    else
        body += bytes4(flags) + bytes4(count);
    if (lameTag)
        body += QByteArray("LAME3.100") + QByteArray(12, '\0') + QByteArray("\x24\x03\xE8", 3);
    f.replace(4 + 32, body.size(), body);
    return f;
}

std::optional<int64_t> headerSamples(const QByteArray &bytes)
{
    const auto length = mpegAudioHeaderLength([&](int64_t offset, int64_t count) { return bytes.mid(offset, count); },
                                              bytes.size());
    if (!length)
        return std::nullopt;
    return (length->count() * 44100 + 500'000'000) / 1'000'000'000;
}

// The header's count gives the length at once, the same the frames counted give; without a
// count the frames must be counted.
TEST(MpegAudioHeaderLength, IsTheCountedLengthWhereTheHeaderCountsTheFrames)
{
    const QByteArray audio = frames(kMpeg1Layer3, 10);
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<int64_t> samples;
    } cases[] = {
        {"Xing with a LAME tag", countingFrame("Xing", 10, true) + audio, 10 * 1152 - 1576},
        {"Info with a LAME tag", countingFrame("Info", 10, true) + audio, 10 * 1152 - 1576},
        {"Xing counting itself, no LAME tag", countingFrame("Xing", 11, false) + audio, 10 * 1152},
        {"VBRI", countingFrame("VBRI", 10, false) + audio, 10 * 1152},
        {"behind an ID3v2 tag", id3v2(3000, false) + countingFrame("Xing", 10, true) + audio, 10 * 1152 - 1576},
        {"Xing without a count", countingFrame("Xing", 10, true, 0) + audio, std::nullopt},
        {"no header frame", audio, std::nullopt},
        {"not MPEG audio", QByteArray(5000, 'x'), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(headerSamples(c.bytes), c.samples);
        if (c.samples && QByteArray(c.name).startsWith("Xing with")) {
            EXPECT_EQ(scan(c.bytes)->samples, *c.samples);
        }
    }
}

} // namespace
} // namespace discavo::mci

namespace discavo::mci {
namespace {

// Read from the start alone: the first frame's bit rate over the bytes after it, tags off.
TEST(MpegAudioEstimate, IsTheFirstFramesBitRateOverTheBytes)
{
    const auto estimate = [](const QByteArray &bytes) -> std::optional<int64_t> {
        const auto length = mpegAudioEstimate([&](int64_t offset, int64_t count) { return bytes.mid(offset, count); },
                                              bytes.size());
        if (!length)
            return std::nullopt;
        return (length->count() * 44100 + 500'000'000) / 1'000'000'000;
    };
    EXPECT_EQ(estimate(frames(kMpeg1Layer3, 40)), 40 * 1152);
    EXPECT_EQ(estimate(id3v2(3000, true) + frames(kMpeg1Layer3, 40) + id3v1()), 40 * 1152);
    // A lower rate later on is not seen: the estimate takes the first frame's.
    EXPECT_EQ(estimate(frames(kMpeg1Layer3, 10) + frames(kMpeg1Layer3Low, 30)), (10 * 417 + 30 * 104) / 417 * 1152);
    EXPECT_EQ(estimate(QByteArray(5000, 'x')), std::nullopt);
}

} // namespace
} // namespace discavo::mci
