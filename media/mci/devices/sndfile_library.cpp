/*
 * Binds libsndfile at run time, filling a table of function pointers that get() shares with its
 * callers.
 */
#include "media/mci/devices/sndfile_library.h"

#include "media/mci/device.h"
#include "media/mci/error_table.h"
#include "media/mci/library_entries.h"

#include <optional>
#include <string>

namespace discavo::mci {

namespace {

// The 1 is the major version, libsndfile.so.1 on Linux.
std::optional<SndfileLibrary> resolveAll(std::string &failure)
{
    // Never unloaded: open files of it may live until the program ends.
    static QLibrary library(QStringLiteral("sndfile"), 1);
    return loadEntries<SndfileLibrary>(
        library,
        [](LibraryEntries &resolve, SndfileLibrary &f) {
            // Each string must name the function its member was declared from, since the compiler
            // cannot check the pair.
            resolve(f.open_fd, "sf_open_fd");
            resolve(f.close, "sf_close");
            resolve(f.command, "sf_command");
            resolve(f.seek, "sf_seek");
            resolve(f.readf_float, "sf_readf_float");
        },
        failure);
}

} // namespace

const SndfileLibrary &SndfileLibrary::get() { return resolvedOnce(&resolveAll); }

} // namespace discavo::mci
