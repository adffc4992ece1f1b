#pragma once

// A film's subtitles drawn into its frames inside the pipeline. GStreamer's subparse reads
// the cues once, beside the open (subtitle_loader.h); textoverlay in the video branch then
// draws, onto each frame, the cues due at that frame's own time. So they follow every seek,
// pause and step exactly, and are scaled with the picture wherever the picture is scaled.
// Until the cues are read, every frame passes the overlay untouched. (A second branch feeding
// subparse's cues to the overlay's text pad races with the picture after each seek: the
// frame a seek lands on was often drawn before the cues arrived.) A SubStation Alpha script
// is drawn the same way, frame by frame, but styled, by libass (styled_subtitles.h).

#include "media/mci/engine/gst_support.h"

#include <QByteArray>
#include <QSize>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace discavo::mci {

struct SubtitleCue {
    GstClockTime start = 0; // stream time
    GstClockTime end = 0;
    std::string markup; // Pango markup, as subparse gives it
};
using SubtitleCues = std::vector<SubtitleCue>;

class StyledScript;

// What a film's subtitle file gives: cues drawn plain, or a script drawn styled; neither
// when there is none or it cannot be read.
struct FilmSubtitles {
    SubtitleCues cues;
    std::shared_ptr<StyledScript> styled;
};

// The cues subparse reads from `utf8` (SubRip, MicroDVD, SubViewer, ... text), by start
// time. None, with `problem` saying why, when subparse refuses the text or finds no cue.
SubtitleCues parseSubtitles(const QByteArray &utf8, std::string *problem);

// What is due at `time`: every cue shown then, one under the other; empty for none.
std::string cueMarkupAt(const SubtitleCues &cues, GstClockTime time);

// The stream time of a frame leaving or entering `pad`; none before its segment is known.
GstClockTime frameStreamTime(GstPad *pad, GstBuffer *buffer);

// The subtitles an overlay draws, given to it when they have been read: none until then, so
// the frames go on without waiting, and each frame after takes what is due at its time.
class SubtitleCueSlot {
public:
    void fill(FilmSubtitles subtitles);
    std::string markupAt(GstClockTime time) const;
    std::shared_ptr<StyledScript> styled() const;

private:
    mutable std::mutex lock_; // filled on the loader's thread, read on a streaming thread
    FilmSubtitles subtitles_;
};

// The overlay drawing the cues of `cues` on frames of this size: white text with a dark
// outline, bottom centre, its size following the frame's; or, for a script, its styles.
// Null when the overlay plugin is missing.
gst::ElementPtr makeSubtitleOverlay(QSize frame, std::shared_ptr<const SubtitleCueSlot> cues);

} // namespace discavo::mci
