#pragma once

#include <thread>

namespace discavo::media {

// Loads, on a thread of its own, what the first open of a file would otherwise load on the GUI
// thread while the user waits: GStreamer and its registry, the plugins of the common files,
// libsndfile, and the choice of the sound output. Meant to start once the window is on the
// screen, so that it takes nothing from the start; an open that comes earlier waits only for
// the part it shares and loads the rest itself. Destroying it waits for the thread.
class MediaWarmUp {
public:
    MediaWarmUp();

private:
    std::jthread thread_;
};

} // namespace discavo::media
