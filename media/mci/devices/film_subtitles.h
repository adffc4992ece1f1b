#pragma once

#include "media/mci/engine/subtitle_stage.h"

#include <QByteArray>

namespace discavo::mci {

// The cues of the subtitle file that comes with the film at `mediaPath` (beside it, of the
// same name), for the pipeline to draw over the picture; none when there is no such file.
// A file that cannot be read or parsed is left out with one line on standard error: it
// never stops the film.
SubtitleCues subtitlesForFilm(const QByteArray &mediaPath);

} // namespace discavo::mci
