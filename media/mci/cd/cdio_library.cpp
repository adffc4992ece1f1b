/*
 * Loads libcdio at run time and fills a table of its functions, which callers reach through
 * CdioLibrary::get(). The first call does the loading and later calls return the same table, or
 * null again if loading failed.
 */
#include "media/mci/cd/cdio_library.h"

#include "media/mci/library_entries.h"

#include <cstdio>
#include <optional>
#include <string>

namespace discavo::mci {

namespace {

std::optional<CdioLibrary> resolveAll()
{
    static QLibrary library(QStringLiteral("cdio"), 19); // never unloaded
    std::string failure;
    std::optional<CdioLibrary> loaded = loadEntries<CdioLibrary>(
        library,
        [](LibraryEntries &resolve, CdioLibrary &f) {
            resolve(f.free, "cdio_free");
            resolve(f.destroy, "cdio_destroy");
            resolve(f.get_default_device, "cdio_get_default_device");
            resolve(f.open, "cdio_open");
            resolve(f.get_first_track_num, "cdio_get_first_track_num");
            resolve(f.get_num_tracks, "cdio_get_num_tracks");
            resolve(f.get_track_format, "cdio_get_track_format");
            resolve(f.eject_media_drive, "cdio_eject_media_drive");
            resolve(f.close_tray, "cdio_close_tray");
        },
        failure);
    // Runs once, through the static in get(), so the message is not repeated for each CD command.
    if (!loaded)
        std::fprintf(stderr, "discavo: no CD drive: %s\n", failure.c_str());
    return loaded;
}

} // namespace

const CdioLibrary *CdioLibrary::get()
{
    // A failure is kept as well: a library installed while the program runs is not picked up until
    // a restart.
    static const std::optional<CdioLibrary> loaded = resolveAll();
    return loaded ? &*loaded : nullptr;
}

} // namespace discavo::mci
