#pragma once

// The extensions the mpegvideo device takes, written once: the factory chooses the device
// by them, and the general device counts the frames of the MPEG audio ones for an exact
// length.

#include <QByteArray>

#include <algorithm>
#include <array>
#include <string_view>

namespace discavo::mci {

inline constexpr std::array<std::string_view, 6> kMpegAudioExtensions{"mp3", "mp2", "mp1", "mpa", "m1a", "m2a"};
inline constexpr std::array<std::string_view, 8> kMpegOtherExtensions{"mpg", "mpeg", "dat", "m1v",
                                                                      "m2v", "mpe",  "vob", "mpv"};

// `extension` in lower case, without its dot.
inline bool isMpegAudioExtension(const QByteArray &extension)
{
    const std::string_view ext(extension.constData(), size_t(extension.size()));
    return std::ranges::find(kMpegAudioExtensions, ext) != kMpegAudioExtensions.end();
}

inline bool isMpegExtension(const QByteArray &extension)
{
    const std::string_view ext(extension.constData(), size_t(extension.size()));
    return isMpegAudioExtension(extension)
           || std::ranges::find(kMpegOtherExtensions, ext) != kMpegOtherExtensions.end();
}

// A file named as MPEG audio: the extension after its name's last dot.
inline bool isMpegAudioPath(const QByteArray &path)
{
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || path.indexOf('/', dot) >= 0)
        return false;
    return isMpegAudioExtension(path.mid(dot + 1).toLower());
}

} // namespace discavo::mci
