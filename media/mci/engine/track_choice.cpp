/*
 * Reduces language tags, locale names and track titles to a base code plus a Chinese script, then
 * picks the audio and subtitle tracks by comparing them. Tags and locale names pass through the
 * same splitting and code table, so both sides of a comparison are spelled alike. Titles are
 * searched for known words and only fill in what a tag leaves open. Nothing is kept between calls,
 * and the choice is given as positions in the caller's list.
 */
#include "media/mci/engine/track_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string_view>
#include <utility>

namespace discavo::mci {

namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    // Taking unsigned char matters for UTF-8 titles: std::tolower is undefined for the negative
    // values their bytes have where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The parts of a tag or locale name: "zh-Hant-TW" and "zh_TW.UTF-8@x" alike.
std::vector<std::string> parts(std::string_view name)
{
    std::vector<std::string> out;
    std::string part;
    for (const char c : name) {
        if (c == '.' || c == '@')
            break; // a locale's encoding and modifier say nothing of the language
        if (c == '-' || c == '_') {
            out.push_back(lower(part));
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part is added even when empty, so the result has at least one element and
    // languageOfName can take front() of it.
    out.push_back(lower(part));
    return out;
}

// Files tag languages with ISO 639-1 or -2 codes, and fansubs with their own "chs" and "cht".
Language languageOfCode(const std::string &code)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kCodes{{
        {"chi", "zh"},
        {"zho", "zh"},
        {"chs", "zh"},
        {"cht", "zh"},
        {"eng", "en"},
        {"jpn", "ja"},
        {"kor", "ko"},
        {"fre", "fr"},
        {"fra", "fr"},
        {"ger", "de"},
        {"deu", "de"},
        {"spa", "es"},
        {"ita", "it"},
        {"rus", "ru"},
        {"por", "pt"},
        {"dut", "nl"},
    }};
    if (code.empty() || code == "und" || code == "mul" || code == "zxx" || code == "c" || code == "posix")
        return {};
    // A code outside the table stays as it is: "sv" remains "sv" and matches only that same
    // spelling.
    Language language{code, Script::Unknown};
    for (const auto &[from, to] : kCodes)
        if (code == from)
            language.code = std::string(to);
    if (code == "chs")
        language.script = Script::Simplified;
    if (code == "cht")
        language.script = Script::Traditional;
    return language;
}

Script scriptOfPart(const std::string &part)
{
    if (part == "hans" || part == "cn" || part == "sg" || part == "my")
        return Script::Simplified;
    if (part == "hant" || part == "tw" || part == "hk" || part == "mo")
        return Script::Traditional;
    return Script::Unknown;
}

Language languageOfName(std::string_view name)
{
    const std::vector<std::string> pieces = parts(name);
    Language language = languageOfCode(pieces.front());
    if (language.code != "zh")
        return language;
    // The first part that names a script wins: "zh-Hans-HK" stops at "hans" and is Simplified,
    // though "hk" alone means Traditional. "chs" and "cht" arrive with their script set and skip
    // the loop.
    for (size_t i = 1; i < pieces.size() && language.script == Script::Unknown; ++i)
        language.script = scriptOfPart(pieces[i]);
    return language;
}

bool mentions(const std::string &lowered, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return lowered.find(word) != std::string::npos; });
}

// What a title says of the language: fansubs name their tracks "简体中文", "繁體", "CHS&ENG".
Language languageOfTitle(const std::string &title)
{
    const std::string t = lower(title);
    // The script words are tried before the general ones, since "简体中文" also contains "中文" and
    // would otherwise lose its script. The words are in lower case because the title has been
    // lowered.
    if (mentions(t, {"简体", "簡體", "简中", "簡中", "chs", "gbk", "gb2312"}))
        return {"zh", Script::Simplified};
    if (mentions(t, {"繁體", "繁体", "繁中", "cht", "big5"}))
        return {"zh", Script::Traditional};
    if (mentions(t, {"中文", "chinese", "国语", "國語", "普通话", "粤语", "粵語"}))
        return {"zh", Script::Unknown};
    if (mentions(t, {"english"}))
        return {"en", Script::Unknown};
    if (mentions(t, {"日本語", "日语", "japanese"}))
        return {"ja", Script::Unknown};
    return {};
}

// Matroska's forced flag is not passed on by the demuxer; such tracks are named so as well.
bool isForced(const TrackInfo &track)
{
    return track.forced || mentions(lower(track.title), {"forced", "强制", "強制"});
}

// How well a subtitle track suits the user: 0 not at all, then more for the same script.
int suitability(const Language &track, const Language &user)
{
    if (user.code.empty() || track.code != user.code)
        return 0;
    // For a Simplified Chinese user a Simplified track scores 3, one of unknown script 2 and a
    // Traditional one 1. Outside Chinese both scripts are Unknown, so an equal code gives 3.
    if (track.script == user.script)
        return 3;
    return track.script == Script::Unknown || user.script == Script::Unknown ? 2 : 1;
}

std::optional<size_t> first(const std::vector<TrackInfo> &tracks, TrackKind kind,
                            const std::function<bool(const TrackInfo &)> &test)
{
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].kind == kind && test(tracks[i]))
            return i;
    return std::nullopt;
}

std::optional<size_t> inUserLanguage(const std::vector<TrackInfo> &tracks, const Language &user)
{
    std::optional<size_t> best;
    int bestScore = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].kind != TrackKind::Subtitle)
            continue;
        const int score = suitability(trackLanguage(tracks[i]), user);
        // Strictly greater: among equal scores the earliest track stays, and a score of 0 is never
        // chosen.
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

Language localeLanguage(std::string_view locale) { return languageOfName(locale); }

Language trackLanguage(const TrackInfo &track)
{
    Language language = languageOfName(track.language);
    Language titled = languageOfTitle(track.title);
    if (language.code.empty())
        return titled;
    // The title adds a script only when it agrees on the language: "chi" titled "繁體" becomes
    // Traditional, while "eng" with that title stays English.
    if (language.code == titled.code && language.script == Script::Unknown)
        language.script = titled.script;
    return language;
}

TrackChoice chooseTracks(const std::vector<TrackInfo> &tracks, const Language &user)
{
    TrackChoice choice;
    choice.audio = first(tracks, TrackKind::Audio, [](const TrackInfo &t) { return t.isDefault; });
    if (!choice.audio)
        choice.audio = first(tracks, TrackKind::Audio, [](const TrackInfo &) { return true; });
    choice.subtitle = first(tracks, TrackKind::Subtitle, isForced);
    if (!choice.subtitle)
        choice.subtitle = first(tracks, TrackKind::Subtitle, [](const TrackInfo &t) { return t.isDefault; });
    if (choice.subtitle || !choice.audio)
        return choice;
    const Language heard = trackLanguage(tracks[*choice.audio]);
    // Only the codes are compared, so Traditional Chinese audio brings up no subtitles for a
    // Simplified Chinese user. An unknown language on either side also leaves them off.
    if (!heard.code.empty() && !user.code.empty() && heard.code != user.code)
        choice.subtitle = inUserLanguage(tracks, user);
    return choice;
}

} // namespace discavo::mci
