#include "media/mci/devices/mpg123_library.h"

#include "media/mci/device.h"
#include "media/mci/error_table.h"
#include "media/mci/library_entries.h"

#include <optional>
#include <string>

// The header may rename entry points for large file offsets (mpg123_seek_64): the name
// resolved is the one the header's declaration stands for.
#define DISCAVO_NAME_OF(entry) DISCAVO_QUOTE(entry)
#define DISCAVO_QUOTE(entry) #entry

namespace discavo::mci {

namespace {

std::optional<Mpg123Library> resolveAll(std::string &failure)
{
    // Never unloaded: handles of it may live until the program ends.
    static QLibrary library(QStringLiteral("mpg123"), 0);
    std::optional<Mpg123Library> entries = loadEntries<Mpg123Library>(
        library,
        [](LibraryEntries &resolve, Mpg123Library &f) {
            resolve(f.init, DISCAVO_NAME_OF(mpg123_init));
            resolve(f.create, DISCAVO_NAME_OF(mpg123_new));
            resolve(f.destroy, DISCAVO_NAME_OF(mpg123_delete));
            resolve(f.param, DISCAVO_NAME_OF(mpg123_param));
            resolve(f.format_none, DISCAVO_NAME_OF(mpg123_format_none));
            resolve(f.format, DISCAVO_NAME_OF(mpg123_format));
            resolve(f.replace_reader_handle, DISCAVO_NAME_OF(mpg123_replace_reader_handle));
            resolve(f.open_handle, DISCAVO_NAME_OF(mpg123_open_handle));
            resolve(f.close, DISCAVO_NAME_OF(mpg123_close));
            resolve(f.getformat, DISCAVO_NAME_OF(mpg123_getformat));
            resolve(f.read, DISCAVO_NAME_OF(mpg123_read));
            resolve(f.seek, DISCAVO_NAME_OF(mpg123_seek));
            resolve(f.length, DISCAVO_NAME_OF(mpg123_length));
            resolve(f.scan, DISCAVO_NAME_OF(mpg123_scan));
        },
        failure);
    if (entries)
        entries->init(); // a no-op since 1.27, needed before
    return entries;
}

} // namespace

const Mpg123Library &Mpg123Library::get() { return resolvedOnce(&resolveAll); }

} // namespace discavo::mci
