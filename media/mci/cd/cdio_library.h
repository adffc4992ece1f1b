#pragma once

#include <cdio/cdio.h>

namespace discavo::mci {

// libcdio's entry points, resolved at the first CD command or track open instead of being
// linked, so that no start of the program loads it.
struct CdioLibrary {
    decltype(&::cdio_free) free;
    decltype(&::cdio_destroy) destroy;
    decltype(&::cdio_get_default_device) get_default_device;
    decltype(&::cdio_open) open;
    decltype(&::cdio_get_first_track_num) get_first_track_num;
    decltype(&::cdio_get_num_tracks) get_num_tracks;
    decltype(&::cdio_get_track_format) get_track_format;
    decltype(&::cdio_eject_media_drive) eject_media_drive;
    decltype(&::cdio_close_tray) close_tray;

    // Loads the library once per process; nullptr when it is missing or lacks an entry
    // point (then there is no CD drive to be had, and one line on standard error says why).
    static const CdioLibrary *get();
};

} // namespace discavo::mci
