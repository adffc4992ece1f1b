#pragma once

// The streaming-thread side of a pipeline device, in three rooms, each with its own lock so
// no thread waits on another's work (the GUI thread's position never waits while the
// appsrc thread renders MIDI):
//  - pcm (pcm_feed.h): a PcmSource feeding an appsrc;
//  - links (pad_links.h): decodebin's pads linked as they appear, and the subtitles;
//  - frames (frame_handover.h): decoded frames handed over to the video window.
// Their callbacks run on GStreamer's streaming threads; the GUI thread reads their results
// through their calls, under the same locks, and never waits while holding one.

#include "media/mci/device.h"
#include "media/mci/engine/frame_handover.h"
#include "media/mci/engine/pad_links.h"
#include "media/mci/engine/pcm_feed.h"

#include <QSize>

#include <optional>

namespace discavo::mci {

struct PipelineStreams {
    PcmFeed pcm;
    FrameHandover frames;
    PadLinks links{frames};

    // What the GUI thread needs after preroll.
    struct Outcome {
        bool audio = false;
        bool video = false;
        bool audioSilent = false;
        QSize naturalSize;
        std::optional<MciError> linkError;
    };
    Outcome outcome();
    // The device goes: nothing reaches its pipeline or window any more.
    void detach();
};

} // namespace discavo::mci
