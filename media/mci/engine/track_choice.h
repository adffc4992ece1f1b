#pragma once

// Which of a file's tracks are played: one audio track heard, at most one subtitle track drawn,
// chosen once at open from what the demuxer says of each track. No GStreamer here: the
// decision is a function of the tracks' description and the user's language alone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace discavo::mci {

enum class TrackKind { Audio, Video, Subtitle, Other };

// How Chinese is written; unknown for other languages or where nothing says.
enum class Script { Unknown, Simplified, Traditional };

struct TrackInfo {
    TrackKind kind = TrackKind::Other;
    std::string language; // as the file tags it: "zh", "chi", "zh-Hant", "eng", "und", ...
    std::string title;    // the track's name, which often names the language ("简体中文")
    bool isDefault = false;
    bool forced = false;
};

// A language as a base code ("zh", "en", "ja"; empty when unknown) and, for Chinese, its script.
struct Language {
    std::string code;
    Script script = Script::Unknown;
    bool operator==(const Language &) const = default;
};

// The language of a locale name: zh_CN and zh_SG are Simplified Chinese, zh_TW and zh_HK
// Traditional; C and POSIX name none.
Language localeLanguage(std::string_view locale);

// A track's language from its tag and, where the tag says nothing, its title.
Language trackLanguage(const TrackInfo &track);

struct TrackChoice {
    std::optional<std::size_t> audio;    // index into the tracks
    std::optional<std::size_t> subtitle; // none: no track is drawn
    bool operator==(const TrackChoice &) const = default;
};

// Audio: the track flagged default, else the first. Subtitles: a forced track; else the one
// flagged default; else, when the audio heard is in a known language other than the user's,
// the subtitle track in the user's language (the same script first); else none.
TrackChoice chooseTracks(const std::vector<TrackInfo> &tracks, const Language &user);

} // namespace discavo::mci
