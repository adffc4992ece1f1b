#include "media/mci/device_environment.h"

#include <sys/stat.h>

namespace discavo::mci {

std::string firstSoundFont(const std::vector<std::string> &candidates)
{
    for (const std::string &path : candidates) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
    }
    return candidates.empty() ? std::string() : candidates.back();
}

std::string systemSoundFont()
{
    return firstSoundFont({"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"});
}

} // namespace discavo::mci
