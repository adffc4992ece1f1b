#pragma once

#include <ass/ass.h>

#include <string>

namespace discavo::mci {

// libass's entry points, resolved when a film's first SubStation Alpha script is drawn
// instead of being linked: the library and the shaping and font libraries it pulls in would
// otherwise be loaded at every start of the program, before its window is shown.
struct AssLibrary {
    decltype(&::ass_library_init) library_init;
    decltype(&::ass_library_done) library_done;
    decltype(&::ass_set_message_cb) set_message_cb;
    decltype(&::ass_set_extract_fonts) set_extract_fonts;
    decltype(&::ass_renderer_init) renderer_init;
    decltype(&::ass_renderer_done) renderer_done;
    decltype(&::ass_set_fonts) set_fonts;
    decltype(&::ass_set_frame_size) set_frame_size;
    decltype(&::ass_set_storage_size) set_storage_size;
    decltype(&::ass_set_pixel_aspect) set_pixel_aspect;
    decltype(&::ass_read_memory) read_memory;
    decltype(&::ass_free_track) free_track;
    decltype(&::ass_render_frame) render_frame;

    // Loads the library of that file name once per process and name; throws MciError
    // (cannot load driver) when it is missing or lacks an entry point.
    static const AssLibrary &get(const std::string &fileName);
};

} // namespace discavo::mci
