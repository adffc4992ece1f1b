#pragma once

// What decodebin's pads say of their tracks, for the choice of the tracks played
// (track_choice.h). The flags (default, enabled) travel with each stream's start, through the
// decoders, to decodebin's own pads; the language and title are tags that a decoder holds back
// until it has decoded data, so they are read from the demuxer's pads, which decodebin offers
// for autoplugging, matched to the decoded pads by their stream id. Nothing reads the file again.

#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/track_choice.h"

#include <gst/gst.h>

#include <map>
#include <string>
#include <vector>

namespace discavo::mci {

// The kind of track a decoded pad's caps carry.
TrackKind trackKindOf(const GstCaps *caps);

class TrackDescriptions {
public:
    // A pad decodebin looks at while autoplugging (a demuxer's, a parser's): kept by its stream.
    void remember(GstPad *pad);
    // The track of a pad decodebin exposes, as its stream's pads describe it.
    TrackInfo describe(GstPad *decoded, TrackKind kind) const;
    // The tracks are chosen: their pads are let go.
    void clear() { pads_.clear(); }

private:
    struct Remembered {
        gst::PadPtr pad;
        bool enabledMeansDefault = false; // MP4 flags its default tracks as the enabled ones
    };
    std::multimap<std::string, Remembered> pads_; // by stream id
};

} // namespace discavo::mci
