#pragma once

#include <sndfile.h>

namespace discavo::mci {

// libsndfile's entry points, resolved on the first WAV open instead of being linked: the
// library and the seven codec libraries it pulls in would otherwise be loaded at every start
// of the program, before its window is shown.
struct SndfileLibrary {
    decltype(&::sf_open_fd) open_fd;
    decltype(&::sf_close) close;
    decltype(&::sf_command) command;
    decltype(&::sf_seek) seek;
    decltype(&::sf_readf_float) readf_float;

    // Loads the library once per process; throws MciError (cannot load driver) when it is
    // missing or lacks an entry point.
    static const SndfileLibrary &get();
};

} // namespace discavo::mci
