#include "media/mci/devices/film_subtitles.h"

#include "media/file_names/byte_names.h"
#include "media/file_names/readable_names.h"
#include "media/mci/formats/subtitle_file.h"

#include <QDebug>

namespace discavo::mci {

SubtitleCues subtitlesForFilm(const QByteArray &mediaPath)
{
    const QByteArray path = subtitlePathBeside(mediaPath);
    if (path.isEmpty())
        return {};
    const SubtitleText text = readSubtitleFile(path);
    QString problem = text.problem;
    SubtitleCues cues;
    if (problem.isEmpty()) {
        std::string why;
        cues = parseSubtitles(text.utf8, &why);
        problem = QString::fromStdString(why);
    }
    if (!problem.isEmpty())
        qWarning().noquote() << QStringLiteral("discavo: subtitles left out: %1: %2")
                                    .arg(media::readableFileName(media::fileNameFromBytes(path)), problem);
    return cues;
}

} // namespace discavo::mci
