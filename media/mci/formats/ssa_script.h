#pragma once

// SubStation Alpha scripts (.ssa, and .ass, its "Advanced" version) as SubRip text, which
// GStreamer's subtitle parser reads: GStreamer has no parser for a whole script file. The
// dialogue lines keep their times and words; styles, positions and effects are dropped, so
// every cue is drawn as the other formats' are.

#include <QString>

#include <optional>

namespace discavo::mci {

// The script's dialogue as SubRip cues in time order; lines shown at the same times are
// one cue. nullopt when the text is not a script with at least one dialogue line.
std::optional<QString> ssaToSubRip(const QString &script);

} // namespace discavo::mci
