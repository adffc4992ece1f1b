#pragma once

// A film's own subtitle track after a seek. The demuxer starts again at the picture's key frame
// before the new place, so a cue that began earlier and still shows there is not sent again,
// and the frame the seek lands on would be drawn without it. The cues that passed the track's
// pad are kept, and after each flushing seek the ones due at the new place are sent again right
// behind the new segment, before anything else of the track.

#include <gst/gst.h>

namespace discavo::mci {

// Keeps the cues that pass `pad` (the chosen subtitle pad) and sends them again after seeks.
// The overlay draws a frame at once if it has no cue for it, and after a seek the picture may
// reach it before the replay: so the first frame after each flush waits at `overlayVideo` (the
// overlay's picture input) until the replay behind the same flush is done, or a quarter second.
void replayCuesAfterSeeks(GstPad *pad, GstPad *overlayVideo);

} // namespace discavo::mci
