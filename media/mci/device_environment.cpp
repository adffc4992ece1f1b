/*
 * Picks a soundfont path and a message locale; each choice takes its inputs as arguments, and a
 * thin wrapper feeds it the system's paths or environment variables.
 */
#include "media/mci/device_environment.h"

#include <cstdlib>
#include <string_view>

#include <sys/stat.h>

namespace discavo::mci {

std::string firstSoundFont(const std::vector<std::string> &candidates)
{
    for (const std::string &path : candidates) {
        struct stat st {};
        // stat() follows links, so a link to a font counts as a file, while a directory does not.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
    }
    return candidates.empty() ? std::string() : candidates.back();
}

std::string systemSoundFont()
{
    return firstSoundFont({"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"});
}

std::string messagesLocale(const char *language, const char *lcAll, const char *lcMessages, const char *lang)
{
    auto set = [](const char *value) { return value && *value; };
    const char *locale = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : "";
    const std::string_view name(locale);
    // "zh_CN.UTF-8" is cut to "zh" and "C.UTF-8" to "C", which returns empty below before LANGUAGE
    // is considered.
    const std::string_view base = name.substr(0, name.find_first_of("._@"));
    if (base.empty() || base == "C" || base == "POSIX")
        return {};
    const std::string_view list(set(language) ? language : "");
    // "de:en" gives "de"; an empty first entry falls back to the full locale name.
    const std::string_view first = list.substr(0, list.find(':'));
    return std::string(first.empty() ? name : first);
}

std::string systemMessagesLocale()
{
    return messagesLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                          std::getenv("LANG"));
}

} // namespace discavo::mci
