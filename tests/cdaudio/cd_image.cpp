/*
 * Builds a disc image in memory, then writes it as a raw .bin file and a .cue sheet that describes
 * it. Tracks lie end to end, and a running sector count gives each its start time in the sheet.
 * Audio tracks hold a sine tone, the others zeros.
 */
#include "cd_image.h"

#include "cda_stub_bytes.h"

#include <QDir>

#include <cmath>
#include <numbers>

namespace discavo::mci::cdtest {

namespace {

constexpr int kFramesPerSector = kSectorBytes / 4;
constexpr int kRate = 44100;

// 16-bit little-endian stereo, the same sample on both channels.
QByteArray toneSectors(const ImageTrack &track)
{
    QByteArray out;
    out.reserve(qsizetype(track.sectors) * kSectorBytes);
    const int frames = track.sectors * kFramesPerSector;
    for (int i = 0; i < frames; ++i) {
        // The phase comes from the frame index, so rounding does not add up; the peak of 8000 fits
        // 16 bits.
        const auto v = static_cast<int16_t>(
            std::lround(8000 * std::sin(2 * std::numbers::pi * track.toneHz * i / kRate)));
        for (int channel = 0; channel < 2; ++channel) {
            out.append(static_cast<char>(v & 0xff));
            out.append(static_cast<char>((v >> 8) & 0xff));
        }
    }
    return out;
}

QString msf(int sectors)
{
    // For example, 4575 sectors give 4575 / 4500 = 1 minute, 61 % 60 = 1 second and 0 frames:
    // 01:01:00.
    return QStringLiteral("%1:%2:%3")
        .arg(sectors / (60 * kSectorsPerSecond), 2, 10, QLatin1Char('0'))
        .arg(sectors / kSectorsPerSecond % 60, 2, 10, QLatin1Char('0'))
        .arg(sectors % kSectorsPerSecond, 2, 10, QLatin1Char('0'));
}

} // namespace

QString writeCdImage(const QString &dir, const QString &name, const std::vector<ImageTrack> &tracks)
{
    QByteArray bin;
    // The sheet names the .bin without a folder, so both files must stay side by side.
    QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(name);
    int start = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const ImageTrack &t = tracks[i];
        cue += QStringLiteral("  TRACK %1 %2\n    INDEX 01 %3\n")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(t.audio ? QStringLiteral("AUDIO") : QStringLiteral("MODE1/2352"))
                   .arg(msf(start));
        // Both kinds of track add exactly sectors * kSectorBytes bytes, which keeps the next start
        // time in step with its data.
        bin += t.audio ? toneSectors(t) : QByteArray(qsizetype(t.sectors) * kSectorBytes, '\0');
        start += t.sectors;
    }
    writeFile(QDir(dir).filePath(name + QStringLiteral(".bin")), bin);
    QString cuePath = QDir(dir).filePath(name + QStringLiteral(".cue"));
    writeFile(cuePath, cue.toUtf8());
    return cuePath;
}

} // namespace discavo::mci::cdtest
