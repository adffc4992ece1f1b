#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

namespace discavo::mci {

// The length of an MPEG-1/2 program stream (also inside a Video CD RIFF "CDXA" file) from
// the presentation time stamps at its start and end: from the earliest PTS to the last one
// plus one frame. GStreamer's demuxer estimates it from the clock references instead, which
// comes out short (1.4 s for a 2 s file). `head` is up to kProgramStreamWindow bytes from
// the start of the stream, `tail` as many from its end (the same bytes, in a short file).
// nullopt when the file is no program stream.
inline constexpr qsizetype kProgramStreamWindow = qsizetype{512} * 1024;
std::optional<std::chrono::nanoseconds> programStreamLength(const QByteArray &head, const QByteArray &tail);

} // namespace discavo::mci
