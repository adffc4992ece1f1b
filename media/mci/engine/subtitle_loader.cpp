/*
 * Runs the load on the thread the constructor starts and fills the shared slot with its result; a
 * load that throws a std::exception leaves the slot as it was.
 */
#include "media/mci/engine/subtitle_loader.h"

#include <QDebug>

#include <exception>

namespace discavo::mci {

SubtitleLoader::SubtitleLoader(std::function<FilmSubtitles()> load, std::shared_ptr<SubtitleCueSlot> cues)
    : thread_([load = std::move(load), cues = std::move(cues)] {
          // Subtitles that cannot be had never stop the film.
          try {
              cues->fill(load());
          } catch (const std::exception &error) {
              qWarning("discavo: subtitles left out: %s", error.what());
          }
      })
{
}

SubtitleLoader::~SubtitleLoader() { thread_.join(); }

} // namespace discavo::mci
