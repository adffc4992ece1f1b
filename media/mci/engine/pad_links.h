#pragma once

// What decodebin's pads are linked to, on its streaming threads once a group of them is
// exposed, with the tracks chosen among them (track_choice.h): the one audio output stage, the
// video branch (queue, converter, upright stage, the film's own subtitle track's overlay with a
// converter after it, the subtitle file's overlay and the frame hand-over's tail), or nothing.
// It keeps what the GUI thread asks after preroll (which streams, their frame rate, a link's
// error) under its own lock, and starts the subtitle loader when the picture is linked.

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/engine/frame_rate.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/subtitle_loader.h"
#include "media/mci/engine/track_descriptions.h"

#include <QSize>

#include <gst/gst.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace discavo::mci {

class FrameHandover;

class PadLinks {
public:
    // The video branch ends in `frames`' tail.
    explicit PadLinks(FrameHandover &frames) : frames_(frames) {}

    // GUI thread, before the pipeline starts.
    void setPipeline(GstElement *pipeline) { pipeline_ = pipeline; } // owned by the device
    void setEnvironment(DeviceEnvironment environment) { environment_ = std::move(environment); }
    // Loads the subtitles drawn into the frames: a folder's listing and a parse of up to seconds,
    // so it runs on a thread of its own, started when the picture is linked.
    void setSubtitles(std::function<FilmSubtitles()> load) { subtitles_ = std::move(load); }
    void linkPadsOf(GstElement *decodebin);
    void linkOutput(GstElement *output);

    bool hasAudio() const { return audio_; }
    bool audioSilent() const { return audioSilent_; } // linked to an output nothing answered
    bool hasVideo() const { return video_; }
    std::optional<MciError> error();
    // A reference to the output stage, so the GUI thread asks it without any lock held.
    gst::ElementPtr audioOutput();
    FrameRate frameRate();
    // The device goes: nothing reaches its pipeline any more, and the cues' load has ended.
    void detach();

private:
    static gboolean onAutoplugContinue(GstElement *, GstPad *pad, GstCaps *, gpointer data);
    static void onPadAdded(GstElement *, GstPad *pad, gpointer data);
    static void onNoMorePads(GstElement *, gpointer data);
    // decodebin's pads are kept as they come and linked once all of a group are there (before
    // any data flows through them), so the tracks can be chosen among all of them.
    void keepPad(GstPad *pad);
    void linkChosen();
    void linkPad(GstPad *pad, TrackKind kind, bool chosen, GstPad *subtitle);
    void linkAudio(GstPad *pad);
    void linkVideo(GstPad *pad, GstCaps *caps, GstPad *subtitle);
    // Adds the overlay of the film's own subtitle track to `chain`; null when there is none.
    gst::ElementPtr addEmbeddedSubtitles(GstPad *subtitle, QSize naturalSize, std::vector<gst::ElementPtr> &chain);
    void linkNothing(GstPad *pad);
    // Links a later group's track to the branch made for an earlier group's, once that is free.
    void joinBranch(GstPad *pad, GstPad *entry);
    // Adds the overlay that draws the cues to `chain`; null where there are none to draw.
    std::shared_ptr<SubtitleCueSlot> addSubtitleOverlay(QSize naturalSize, std::vector<gst::ElementPtr> &chain);
    // Adds elements to the pipeline, links them in a row from `pad` and starts them.
    bool addChain(GstPad *pad, const std::vector<gst::ElementPtr> &chain);

    FrameHandover &frames_;
    DeviceEnvironment environment_;            // set before the pipeline starts
    std::function<FilmSubtitles()> subtitles_; // set before the pipeline starts
    std::mutex lock_;
    GstElement *pipeline_ = nullptr; // owned by the device; null once it is gone
    gst::ElementPtr audioOutput_;    // the output stage once linked: its place is the one heard
    FrameRate frameRate_;
    std::optional<MciError> error_;
    std::atomic<bool> audio_{false};
    std::atomic<bool> audioSilent_{false};
    std::atomic<bool> video_{false};
    gst::PadPtr audioEntry_; // where the audio and video branches take their track, once made
    gst::PadPtr videoEntry_;
    std::unique_ptr<SubtitleLoader> subtitleLoader_; // reads the cues the picture's overlay draws
    Language user_;                                  // set before the pipeline starts
    TrackDescriptions tracks_;                       // of the group of pads being exposed
    std::vector<gst::PadPtr> exposed_;               // the pads of that group, in decodebin's order
};

} // namespace discavo::mci
