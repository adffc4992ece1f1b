#pragma once

// The exact length of an MPEG audio file (MPEG-1, 2 and 2.5, layers I to III: .mp3, .mp2,
// .mpa) by counting its frames. GStreamer's parser knows the length only from a Xing or
// VBRI header; without one it estimates it from the bit rate of the frames read so far,
// which for a variable bit rate is wrong by seconds and changes while the file plays.

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace discavo::mci {

// Up to `count` bytes of the file from `offset`, fewer at its end.
using ByteReader = std::function<QByteArray(int64_t offset, int64_t count)>;

struct MpegAudioFrames {
    int64_t frames = 0;  // audio frames counted (a Xing or Info frame is none)
    int64_t samples = 0; // samples per channel the decoder puts out, gapless trim applied
    int sampleRate = 0;
    int64_t firstFrame = 0; // offset of the first frame (after an ID3v2 tag)
};

// Walks the frames of the file of `size` bytes: skips ID3v2 tags in front and ID3v1 and
// APE tags at the end, syncs on a frame header only where the next header agrees, and
// resyncs past garbage. The first frame's Xing or Info header is not counted as audio, and
// its LAME tag's encoder delay and padding are taken off, as GStreamer's parser does.
// nullopt when no two agreeing frames are found (not MPEG audio, or free-format bit rate),
// or when the frames found fill less than half of the file after the first one.
std::optional<MpegAudioFrames> scanMpegAudio(const ByteReader &read, int64_t size);

// The length a Xing, Info or VBRI header in the first frame gives (its frame count, less the
// LAME tag's encoder delay and padding), reading only the file's start; nullopt without
// one. An encoder that writes a LAME tag counts the audio frames; one that writes none
// (GStreamer's xingmux) counts the header frame too, which is then taken off.
std::optional<std::chrono::nanoseconds> mpegAudioHeaderLength(const ByteReader &read, int64_t size);

// A length from the first frame's bit rate and the bytes after it (as a parser estimates it
// while it has read only the start), reading only the file's start; nullopt where no two
// agreeing frames start it. Exact for a constant bit rate, the encoder delay aside.
std::optional<std::chrono::nanoseconds> mpegAudioEstimate(const ByteReader &read, int64_t size);

// The same as a duration.
std::optional<std::chrono::nanoseconds> mpegAudioLength(const ByteReader &read, int64_t size);

} // namespace discavo::mci
