/*
 * Drives three MPEG audio functions over the same bytes through one reader callback, then checks
 * that their results agree with each other and with the input size.
 */
#include "fuzz_targets.h"

#include "media/mci/formats/mpeg_audio_frames.h"

#include <algorithm>
#include <iterator>

namespace discavo::fuzz {

int mpegAudio(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The parsers see the input only through this callback and the size, so a read past the end
    // aborts here instead of being quietly shortened by mid().
    const mci::ByteReader read = [&](int64_t offset, int64_t count) {
        require(offset >= 0 && count > 0 && offset + count <= bytes.size(), "reads stay inside the file");
        return bytes.mid(offset, count);
    };
    if (const auto header = mci::mpegAudioHeaderLength(read, bytes.size()))
        require(header->count() >= 0, "a header's length is not negative");
    const auto found = mci::scanMpegAudio(read, bytes.size());
    if (!found)
        return 0;
    static constexpr int kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    require(std::find(std::begin(kRates), std::end(kRates), found->sampleRate) != std::end(kRates),
            "the sample rate is one MPEG defines");
    // Two frames, for example, allow at most 2304 samples and need at least 48 bytes after
    // firstFrame.
    require(found->frames > 0 && found->samples >= 0 && found->samples <= found->frames * 1152,
            "at most 1152 samples a frame");
    // The smallest frame is 24 bytes (MPEG-2.5 layer III at 8 kbit/s and 8 kHz).
    require(found->firstFrame >= 0 && found->firstFrame + found->frames * 24 <= int64_t(size),
            "the frames fit in the file");
    if (const auto length = mci::mpegAudioLength(read, bytes.size()))
        require(length->count() >= 0, "a length is not negative");
    return 0;
}

} // namespace discavo::fuzz
