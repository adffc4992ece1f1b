// The tracks a file plays: the audio its maker flagged, and the subtitles that are forced,
// flagged, or in the user's language when the audio is not, under Chinese and English sessions.

#include "media/mci/device_environment.h"
#include "media/mci/engine/track_choice.h"

#include <gtest/gtest.h>

namespace discavo::media::test {
namespace {

using mci::Language;
using mci::Script;
using mci::TrackChoice;
using mci::TrackInfo;
using mci::TrackKind;

// The helpers fill TrackInfo in the order kind, language, title, default flag, forced flag, so a
// row spells out only what matters to it.
TrackInfo audio(const char *language, bool isDefault = false)
{
    return {TrackKind::Audio, language, "", isDefault, false};
}
// A video track is never chosen, but it takes a place in the list and so shifts the indexes of the
// tracks after it.
TrackInfo video() { return {TrackKind::Video, "", "", false, false}; }
TrackInfo subtitle(const char *language, const char *title = "", bool isDefault = false, bool forced = false)
{
    return {TrackKind::Subtitle, language, title, isDefault, forced};
}

// Two steps are checked in a row: the four variables are reduced to one locale name, and that name
// is then read as a language and a script.
TEST(TrackChoice, UserLanguageFromTheEnvironment)
{
    // A null pointer is a variable that is not set, and "" one that is set but empty; both are
    // passed over.
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        const char *locale;
        Language expected;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. LANGUAGE overrides the outcome with
    // the first entry of its list, so "zh_CN:en" over en_US.UTF-8 gives zh_CN, but only when the
    // others name a real locale. Under C, C.UTF-8 or POSIX the result is empty. For Chinese the
    // region decides the script: CN and SG are Simplified, TW and HK Traditional. The encoding and
    // a modifier such as @euro have no say.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh_CN.UTF-8", {"zh", Script::Simplified}},
        {nullptr, nullptr, nullptr, "zh_SG.UTF-8", "zh_SG.UTF-8", {"zh", Script::Simplified}},
        {nullptr, nullptr, nullptr, "zh_TW.UTF-8", "zh_TW.UTF-8", {"zh", Script::Traditional}},
        {nullptr, nullptr, nullptr, "zh_HK.Big5", "zh_HK.Big5", {"zh", Script::Traditional}},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", "en_US.UTF-8", {"en", Script::Unknown}},
        {nullptr, nullptr, "zh_TW.UTF-8", "en_US.UTF-8", "zh_TW.UTF-8", {"zh", Script::Traditional}},
        {nullptr, "ja_JP.UTF-8", "zh_TW.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8", {"ja", Script::Unknown}},
        {"zh_CN:en", nullptr, nullptr, "en_US.UTF-8", "zh_CN", {"zh", Script::Simplified}},
        {"", nullptr, "", "de_DE@euro", "de_DE@euro", {"de", Script::Unknown}},
        {"zh_CN", nullptr, nullptr, "C", "", {}}, // gettext too ignores LANGUAGE under C
        {"zh_CN", nullptr, nullptr, "C.UTF-8", "", {}},
        {nullptr, nullptr, nullptr, nullptr, "", {}},
        {nullptr, nullptr, nullptr, "POSIX", "", {}},
    };
    for (const Case &c : cases) {
        const std::string locale = mci::messagesLocale(c.language, c.lcAll, c.lcMessages, c.lang);
        // A null char pointer must not be streamed, so unset variables are printed as a dash.
        EXPECT_EQ(locale, c.locale) << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
                                    << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
        // The locale just computed is passed on, so the rows with an empty locale also check that
        // it gives an empty Language.
        EXPECT_EQ(mci::localeLanguage(locale), c.expected) << locale;
    }
}

// Two-letter and three-letter codes have to end up as the same language, or "chi" audio would
// count as foreign to a "zh" user.
TEST(TrackChoice, TrackLanguageFromTagAndTitle)
{
    struct Case {
        const char *language, *title;
        Language expected;
    };
    // The tag comes first and the title fills its gaps: "zh" with "简体" gains a script, while "und"
    // or an empty tag takes the language itself from the title. A title such as "Signs" names no
    // language, so the result stays empty instead of being guessed.
    const Case cases[] = {
        {"chi", "", {"zh", Script::Unknown}},
        {"zho", "", {"zh", Script::Unknown}},
        {"chs", "", {"zh", Script::Simplified}},
        {"cht", "", {"zh", Script::Traditional}},
        {"zh", "简体", {"zh", Script::Simplified}},
        {"zh", "繁體中文", {"zh", Script::Traditional}},
        {"zh-Hant", "", {"zh", Script::Traditional}},
        {"zh-CN", "", {"zh", Script::Simplified}},
        {"und", "简体中文", {"zh", Script::Simplified}},
        {"", "CHT", {"zh", Script::Traditional}},
        {"eng", "", {"en", Script::Unknown}},
        {"en", "", {"en", Script::Unknown}},
        {"und", "English (GB)", {"en", Script::Unknown}},
        {"und", "Signs", {}},
        {"fre", "", {"fr", Script::Unknown}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mci::trackLanguage(subtitle(c.language, c.title)), c.expected) << c.language << " " << c.title;
}

// Audio is settled first, since the last subtitle rule depends on its language. For subtitles a
// forced track wins, then one flagged default, then one in the user's language, provided the audio
// is known to be in another.
TEST(TrackChoice, TheFlaggedTracksAndTheUserLanguage)
{
    const Language zhCN{"zh", Script::Simplified};
    const Language zhTW{"zh", Script::Traditional};
    const Language enUS{"en", Script::Unknown};
    struct Case {
        const char *what;
        std::vector<TrackInfo> tracks;
        Language user;
        TrackChoice expected;
    };
    // The expected pair holds the audio and subtitle indexes in the whole list, not within their
    // kind, and {} stands for none. With video, "en" and "zh" audio and no flags the audio is
    // therefore 1. A title of "Forced" counts like the flag, which makes track 2 win over the
    // default track 1. The user's script is preferred among subtitles, with the other script as a
    // fallback, yet audio in either script counts as the user's language. Without audio nothing is
    // known to be foreign, so an unflagged "zh" track is passed over.
    const Case cases[] = {
        {"no tracks", {}, zhCN, {}},
        {"the first audio when none is flagged", {video(), audio("en"), audio("zh")}, zhCN, {1, {}}},
        {"the audio flagged default", {video(), audio("en"), audio("zh", true)}, enUS, {2, {}}},
        {"a forced track before the default one",
         {audio("en", true), subtitle("zh", "", true), subtitle("en", "", false, true)},
         zhCN,
         {0, 2}},
        {"a track named forced", {audio("en"), subtitle("zh", "", true), subtitle("en", "Forced")}, enUS, {0, 2}},
        {"the default subtitle, whatever its language", {audio("zh"), subtitle("en", "", true)}, zhCN, {0, 1}},
        {"foreign audio: Simplified for zh_CN",
         {audio("en"), subtitle("en"), subtitle("zh", "繁體"), subtitle("zh", "简体")},
         zhCN,
         {0, 3}},
        {"foreign audio: Traditional for zh_TW",
         {audio("en"), subtitle("en"), subtitle("chi", "简体"), subtitle("chi", "繁體")},
         zhTW,
         {0, 3}},
        {"foreign audio: another script rather than none", {audio("en"), subtitle("cht")}, zhCN, {0, 1}},
        {"foreign audio: English for en_US", {audio("zh"), subtitle("zh"), subtitle("eng")}, enUS, {0, 2}},
        {"audio in the user's language: none", {audio("zh"), subtitle("zh"), subtitle("en")}, zhCN, {0, {}}},
        {"audio in the user's language, another script: none", {audio("zh-TW"), subtitle("zh")}, zhCN, {0, {}}},
        {"foreign audio, no track in the user's language: none", {audio("ja"), subtitle("fr")}, enUS, {0, {}}},
        {"audio of unknown language: none", {audio("und"), subtitle("zh")}, zhCN, {0, {}}},
        {"no user language: none", {audio("en"), subtitle("zh")}, Language{}, {0, {}}},
        {"no audio: only flags count", {video(), subtitle("zh"), subtitle("en", "", true)}, zhCN, {{}, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mci::chooseTracks(c.tracks, c.user), c.expected) << c.what;
}

} // namespace
} // namespace discavo::media::test
