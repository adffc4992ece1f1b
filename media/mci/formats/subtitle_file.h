#pragma once

// The subtitle file that comes with a film: beside it, with the same name up to the
// extension, and read into UTF-8 text that GStreamer's subtitle parser takes.

#include "media/mci/formats/text_encoding.h"

#include <QByteArray>
#include <QString>

namespace discavo::mci {

// The file beside `mediaPath` (bytes, as the file system has them) named like it with the
// extension srt, ass, ssa or sub in any letter case, preferred in that order; empty if
// there is none.
QByteArray subtitlePathBeside(const QByteArray &mediaPath);

struct SubtitleText {
    QByteArray utf8;   // SubRip, MicroDVD, ... as subparse reads them; empty on failure
    QByteArray script; // a SubStation Alpha script whole, in UTF-8, to be drawn styled
    TextEncoding encoding = TextEncoding::Utf8;
    QString problem; // why there is no text, for standard error
};

// Reads, decodes and (for SubStation Alpha scripts) converts the file.
SubtitleText readSubtitleFile(const QByteArray &path);

} // namespace discavo::mci
