#pragma once

// A subtitle track of the film itself drawn into its frames: GStreamer's subtitleoverlay in the
// video branch, fed from the chosen track's pad, plugs the renderer its caps need (assrender
// for ASS/SSA, with the fonts a Matroska file carries as attachments, which reach it as tags;
// textoverlay for plain text, after a parser where one is needed; dvdspu for VobSub). The
// overlay draws each frame with the cues due at its time, so it follows every seek, pause and
// step. It is only made when a track is chosen: a film without one pays nothing for it.

#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/subtitle_stage.h"

#include <QSize>

#include <functional>

namespace discavo::mci {

// What decodebin hands out decoded: raw audio and video, text and subpictures, and ASS/SSA
// as they are, so that assrender draws them with their styles.
gst::CapsPtr decodedCaps();

// The overlay for a track of `caps` on frames of this size; null when subtitleoverlay is
// missing. Where ASS/SSA cannot be drawn styled, says so in one line: the overlay then draws
// its text plainly.
gst::ElementPtr makeEmbeddedSubtitleOverlay(const GstCaps *caps, QSize frame);

// Keeps the tags of a plain-text track (its codec, its language) from the overlay. Its
// textoverlay passes them on into the picture's branch, which may refuse one while a seek still
// flushes it; the overlay takes any refusal for a broken track and draws no more subtitles.
// Nothing after the overlay reads them; styled tracks keep theirs, which carry the fonts.
void keepTextTagsFromTheOverlay(GstPad *subtitle);

// A subtitle file beside the film wins over the film's own track: `load` reads it, and once it
// has given cues, `overlay` is silenced. The picture never waits for the file.
std::function<FilmSubtitles()> silencingOnLoad(std::function<FilmSubtitles()> load, GstElement *overlay);

} // namespace discavo::mci
