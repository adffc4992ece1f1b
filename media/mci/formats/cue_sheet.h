#pragma once

// A cue sheet: the disc that one image file holds (its title and performer, the tracks and
// where each starts), as rips of CDs carry it beside the image or inside a FLAC file. Parsed
// by libcue; the sheet's bytes are decoded first as undeclared tag text is (legacy_text.h),
// after a byte order mark if there is one, since sheets from Chinese Windows are GBK or Big5.

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace discavo::mci {

struct CueTrack {
    int number = 0; // 1 for the first track of the image
    QString title;
    QString performer;
    std::chrono::milliseconds start{0}; // INDEX 01 in the image

    bool operator==(const CueTrack &) const = default;
};

struct CueSheet {
    QString title;     // the disc's TITLE
    QString performer; // the disc's PERFORMER
    QString file;      // the image as the first FILE names it
    QList<CueTrack> tracks;

    bool operator==(const CueSheet &) const = default;
};

// Sheets are a few kilobytes; a bigger file is no sheet.
inline constexpr int64_t kCueSheetLimit = 1 << 20;

// The sheet's text: a byte order mark decides (UTF-8, UTF-16), else the rules of undeclared
// text (valid UTF-8, then uchardet and the shape of the bytes: GB18030, Big5 or Windows-1252).
QString decodeCueSheet(const QByteArray &bytes, const QByteArray &localeName);

// The sheet in `text`, with the tracks of its first FILE; nullopt when libcue refuses it.
std::optional<CueSheet> parseCueSheet(const QString &text);

// The image a sheet names, looked for as a careful user would, in the sheet's own folder only
// (a path in the name is reduced to its last component, so "../x" or "/x" never leaves it):
// the exact name, then the same name in any letter case, then the same stem with another
// extension that `decodable` takes (a rip renamed from .wav to .ape or .flac). The names are
// compared as the user reads them (readable_names.h). Returns the file's exact bytes, or
// nullopt when none is there. `sheetPath` is the sheet's name as bytes.
std::optional<QByteArray> findCueImage(const QByteArray &sheetPath, const QString &fileName,
                                       const std::function<bool(const QString &suffix)> &decodable);

} // namespace discavo::mci
