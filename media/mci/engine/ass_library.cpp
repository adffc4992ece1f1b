#include "media/mci/engine/ass_library.h"

#include "media/mci/library_entries.h"

#include <QLibrary>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace discavo::mci {

namespace {

struct Loaded {
    std::unique_ptr<QLibrary> library; // never unloaded: scripts drawn with it may live until the end
    std::optional<AssLibrary> entries;
    std::string failure;
};

Loaded load(const std::string &fileName)
{
    Loaded loaded{std::make_unique<QLibrary>(QString::fromStdString(fileName)), std::nullopt, {}};
    loaded.entries = loadEntries<AssLibrary>(
        *loaded.library,
        [](LibraryEntries &resolve, AssLibrary &f) {
            resolve(f.library_init, "ass_library_init");
            resolve(f.library_done, "ass_library_done");
            resolve(f.set_message_cb, "ass_set_message_cb");
            resolve(f.set_extract_fonts, "ass_set_extract_fonts");
            resolve(f.renderer_init, "ass_renderer_init");
            resolve(f.renderer_done, "ass_renderer_done");
            resolve(f.set_fonts, "ass_set_fonts");
            resolve(f.set_frame_size, "ass_set_frame_size");
            resolve(f.set_storage_size, "ass_set_storage_size");
            resolve(f.set_pixel_aspect, "ass_set_pixel_aspect");
            resolve(f.read_memory, "ass_read_memory");
            resolve(f.free_track, "ass_free_track");
            resolve(f.render_frame, "ass_render_frame");
        },
        loaded.failure);
    return loaded;
}

} // namespace

const AssLibrary &AssLibrary::get(const std::string &fileName)
{
    // One per name, since the device's environment names the file (tests name one that is
    // missing); scripts are read on loader threads of several films at once.
    static std::mutex lock;
    static std::map<std::string, Loaded> libraries;
    const std::lock_guard guard(lock);
    auto found = libraries.find(fileName);
    if (found == libraries.end())
        found = libraries.emplace(fileName, load(fileName)).first;
    if (!found->second.entries)
        throw MciError{kErrCannotLoadDriver, found->second.failure};
    return *found->second.entries;
}

} // namespace discavo::mci
