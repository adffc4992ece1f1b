#pragma once

// A film's subtitles read on a thread of their own and handed to the overlay that draws them.
// Finding the file lists the film's folder and reading it takes up to a few megabytes: work
// that grows with the folder and the file, so neither the streaming thread that links the
// picture nor the GUI thread waiting for its preroll waits for it. The overlay draws nothing
// until the cues arrive, and from the next frame on whatever is due then.

#include "media/mci/engine/subtitle_stage.h"

#include <functional>
#include <memory>
#include <thread>

namespace discavo::mci {

class SubtitleLoader {
public:
    // Starts `load` at once; what it returns goes to `cues`.
    SubtitleLoader(std::function<FilmSubtitles()> load, std::shared_ptr<SubtitleCueSlot> cues);
    // Waits for the load: nothing of it runs on once its device is gone. The thread holds
    // only the load and the cues' slot, which the overlay shares, so it touches nothing the
    // device frees first.
    ~SubtitleLoader();

    SubtitleLoader(const SubtitleLoader &) = delete;
    SubtitleLoader &operator=(const SubtitleLoader &) = delete;

private:
    std::thread thread_;
};

} // namespace discavo::mci
