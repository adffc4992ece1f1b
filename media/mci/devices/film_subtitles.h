#pragma once

#include "media/mci/engine/subtitle_stage.h"

#include <QByteArray>

#include <string>

namespace discavo::mci {

// The subtitles of the file that comes with the film at `mediaPath` (beside it, of the same
// name), for the pipeline to draw over the picture; none when there is no such file. A
// SubStation Alpha script is drawn styled by the libass of the file name `styledLibrary`, and
// plain, with one line on standard error, where that cannot be loaded. A file that cannot be
// read or parsed is left out with one line on standard error: it never stops the film.
FilmSubtitles subtitlesForFilm(const QByteArray &mediaPath, const std::string &styledLibrary);

} // namespace discavo::mci
