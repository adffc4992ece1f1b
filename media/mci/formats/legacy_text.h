#pragma once

// Text whose encoding nobody declared: ID3v1, ID3v2 frames marked Latin-1, RIFF INFO, MIDI
// meta text, APE text that is not UTF-8. Old Western tools wrote Windows-1252 there, Chinese
// ones GBK (read as GB18030) or Big5. One decision covers all such fields of a file, since
// one tool wrote them all: more text gives the detector more to go on.

#include <QByteArray>
#include <QList>
#include <QString>

namespace discavo::mci {

enum class LegacyEncoding { Windows1252, Gb18030, Big5, Utf8 };

// Decides the encoding of a file's undeclared fields. Bytes that are valid UTF-8 beyond ASCII
// are UTF-8 (newer tools write it there, and other text hardly ever forms it). uchardet is asked first over all the
// fields together; when it names no Chinese encoding (or one the bytes do not decode in), the
// shape of the bytes decides: Chinese text is runs of two-byte characters, while Western text
// has lone accented letters between plain ones, so only runs of whole GB2312 pairs read as
// GB18030. `localeName` ("zh_TW.UTF-8", "en_US.UTF-8", as LC_ALL/LC_CTYPE/LANG give it) decides
// only between the two Chinese encodings when the detector is unsure: Big5 for Traditional
// Chinese sessions where the bytes are valid Big5.
LegacyEncoding decideLegacyEncoding(const QList<QByteArray> &fields, const QByteArray &localeName);

// The field in that encoding; bytes that do not decode are replaced (U+FFFD). The field ends at
// its first NUL, as fixed-size fields pad, and blanks before and after it are left out.
QString decodeLegacy(const QByteArray &field, LegacyEncoding encoding);

// The session's locale name as the C library would choose it (LC_ALL, LC_CTYPE, LANG).
QByteArray sessionLocaleName();

} // namespace discavo::mci
