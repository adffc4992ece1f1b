/*
 * Looks for a subtitle file beside the film and turns it into styled subtitles where possible, or
 * into plain cues otherwise. The reading and the parsing report through `problem`, where an empty
 * string means that nothing has failed so far. With no file, or a failed one, the caller gets
 * subtitles with nothing in them, not an error.
 */
#include "media/mci/devices/film_subtitles.h"

#include "media/file_names/byte_names.h"
#include "media/file_names/readable_names.h"
#include "media/mci/engine/styled_subtitles.h"
#include "media/mci/formats/subtitle_file.h"

#include <QDebug>

namespace discavo::mci {

namespace {

QString shownName(const QByteArray &path) { return media::readableFileName(media::fileNameFromBytes(path)); }

} // namespace

FilmSubtitles subtitlesForFilm(const QByteArray &mediaPath, const std::string &styledLibrary)
{
    const QByteArray path = subtitlePathBeside(mediaPath);
    if (path.isEmpty())
        return {};
    const SubtitleText text = readSubtitleFile(path);
    QString problem = text.problem;
    FilmSubtitles subtitles;
    // A script that cannot be styled leaves `problem` empty, so the same file goes on to the plain
    // parser below.
    if (problem.isEmpty() && !text.script.isEmpty()) {
        std::string why;
        subtitles.styled = StyledScript::read(text.script, styledLibrary, &why);
        if (subtitles.styled)
            return subtitles;
        qWarning().noquote() << QStringLiteral("discavo: subtitles drawn without their styles: %1: %2")
                                    .arg(shownName(path), QString::fromStdString(why));
    }
    if (problem.isEmpty()) {
        std::string why;
        subtitles.cues = parseSubtitles(text.utf8, &why);
        problem = QString::fromStdString(why);
    }
    if (!problem.isEmpty())
        qWarning().noquote() << QStringLiteral("discavo: subtitles left out: %1: %2").arg(shownName(path), problem);
    return subtitles;
}

} // namespace discavo::mci
