// Records the captions of the top-level windows of an X server without a window manager, as
// the server sees them: "<window id>\t<caption>" a line (ids in decimal, as xdotool gives
// them), the caption a window has when it is mapped, then each new one while it stays mapped
// (before that, a toolkit may name a window after the program for a moment, unseen). A test
// polling for windows may meet a window only after its first caption is gone; this sees each.
// Usage: title_watch (runs until ended, or until the server goes)

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Prints the window's UTF-8 caption (_NET_WM_NAME), if it has one.
void printCaption(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t netWmName, xcb_atom_t utf8)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, netWmName, utf8, 0, 1024), nullptr));
    if (!reply || reply->type != utf8)
        return;
    const std::string caption(static_cast<const char *>(xcb_get_property_value(reply.get())),
                              xcb_get_property_value_length(reply.get()));
    std::printf("%u\t%s\n", window, caption.c_str());
    std::fflush(stdout);
}

} // namespace

int main()
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "title_watch: cannot connect to the X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t netWmName = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");

    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(connection);
    std::printf("listening\n");
    std::fflush(stdout);

    std::set<xcb_window_t> mapped;
    while (std::unique_ptr<xcb_generic_event_t, FreeDeleter> event{xcb_wait_for_event(connection)}) {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            // Changes come as events from here on.
            const xcb_window_t window = reinterpret_cast<xcb_create_notify_event_t *>(event.get())->window;
            const uint32_t windowEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &windowEvents);
            xcb_flush(connection);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event.get())->window;
            mapped.insert(window);
            printCaption(connection, window, netWmName, utf8);
            break;
        }
        case XCB_UNMAP_NOTIFY:
            mapped.erase(reinterpret_cast<xcb_unmap_notify_event_t *>(event.get())->window);
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event.get());
            if (change->atom == netWmName && change->state == XCB_PROPERTY_NEW_VALUE && mapped.count(change->window))
                printCaption(connection, change->window, netWmName, utf8);
            break;
        }
        default:
            break;
        }
    }
    xcb_disconnect(connection);
    return 0;
}
