#pragma once

// A film's SubStation Alpha script drawn as its author styled it (fonts, colours, outline,
// positions, alignment, karaoke) by libass, straight into the frames of the video branch.
// libass lays out the whole script, read once on the subtitle loader's thread, at each
// frame's own stream time, so every seek, pause and step shows what is due on that very
// frame, as the plain cues do, and nothing waits for a text stream. (GStreamer 1.22's
// assrender was weighed and left: it draws only while a buffer of its text stream is pending,
// so a script handed over whole in its caps is never drawn, and a text stream beside the
// picture is the race the plain cues avoid; it also draws at the frame's running time, which
// starts again from zero at every flushing seek, not at the stream time the script's events
// are timed in.) Frames are drawn at their natural size, so the subtitles scale with the picture.

#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/subtitle_stage.h"

#include <QByteArray>

#include <gst/video/video.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct ass_library;
struct ass_renderer;
struct ass_track;
struct ass_image;
typedef struct ass_image ASS_Image;

namespace discavo::mci {

struct AssLibrary;

class StyledScript {
public:
    // The script `utf8` (a whole .ass or .ssa file) read by the libass of that file name, with
    // the system's fonts and those the script carries; null with `problem` saying why when the
    // library is missing or reads no event from it.
    static std::shared_ptr<StyledScript> read(const QByteArray &utf8, const std::string &libraryName,
                                              std::string *problem);
    ~StyledScript();

    StyledScript(const StyledScript &) = delete;
    StyledScript &operator=(const StyledScript &) = delete;

    // Draws what is due at stream time `time` into the frame `buffer` holds, of `format`;
    // the buffer drawn into (made writable first), or `buffer` itself when nothing is due.
    GstBuffer *drawInto(GstBuffer *buffer, const GstVideoInfo &format, GstClockTime time);

private:
    explicit StyledScript(const AssLibrary &ass) : ass_(ass) {}
    void fitTo(const GstVideoInfo &format); // with lock_ held
    // What libass draws at `ms`: its last images where they still stand (with lock_ held).
    const ASS_Image *drawnAt(long long ms);

    const AssLibrary &ass_;
    ass_library *library_ = nullptr;
    ass_renderer *renderer_ = nullptr;
    ass_track *track_ = nullptr;
    std::mutex lock_; // filled on the loader's thread, drawn on a streaming thread
    int width_ = 0;
    int height_ = 0;
    double pixelAspect_ = 0;           // as libass was last told it
    std::vector<bool> animated_;       // by event: drawn otherwise as its time passes
    std::vector<int> drawnEvents_;     // the events due when libass last drew
    const ASS_Image *drawn_ = nullptr; // what it drew then: valid until it draws again
    bool drawnFits_ = false;           // drawn_ was drawn at the frames' present size
};

// Blends the script in `slot`, once it has one, into every frame leaving `pad` (raw video).
void drawStyledSubtitles(GstPad *pad, std::shared_ptr<const SubtitleCueSlot> slot);

} // namespace discavo::mci
