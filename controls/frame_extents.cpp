#include "controls/frame_extents.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace discavo::controls {

namespace {

// Window managers answer within a few milliseconds; one that does not answer costs the window
// no more than this before it is shown with the platform's guess.
constexpr qint64 kAnswerLimitMs = 250;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The reply to a request. An error (a window that is gone) is taken here and means no reply:
// left to the connection, it would reach Qt's event queue and be printed there.
template <typename T, typename Cookie>
Reply<T> answer(xcb_connection_t *x, Cookie cookie, T *(*read)(xcb_connection_t *, Cookie, xcb_generic_error_t **))
{
    xcb_generic_error_t *error = nullptr;
    Reply<T> reply(read(x, cookie, &error), &std::free);
    std::free(error);
    return reply;
}

xcb_atom_t internAtom(xcb_connection_t *x, std::string_view name)
{
    const auto reply = answer(x, xcb_intern_atom(x, 0, uint16_t(name.size()), name.data()), &xcb_intern_atom_reply);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property of the given type; empty when it is not set.
std::vector<uint32_t> property32(xcb_connection_t *x, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const auto reply = answer(x, xcb_get_property(x, 0, window, name, type, 0, 1024), &xcb_get_property_reply);
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

xcb_window_t rootOf(xcb_connection_t *x, xcb_window_t window)
{
    const auto reply = answer(x, xcb_get_geometry(x, window), &xcb_get_geometry_reply);
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A window manager runs (its check window names itself, so a stale root property from one
// that has ended does not count) and says it answers the request.
bool windowManagerAnswers(xcb_connection_t *x, xcb_window_t root, xcb_atom_t request)
{
    const xcb_atom_t check = internAtom(x, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> checkWindow = property32(x, root, check, XCB_ATOM_WINDOW);
    if (checkWindow.size() != 1 || property32(x, checkWindow[0], check, XCB_ATOM_WINDOW) != checkWindow)
        return false;
    const std::vector<uint32_t> supported = property32(x, root, internAtom(x, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), request) != supported.end();
}

void sendRequest(xcb_connection_t *x, xcb_window_t root, xcb_window_t window, xcb_atom_t request)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = request;
    xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(x);
}

// _NET_FRAME_EXTENTS once the window manager has set it, polled (each read is one round trip
// to the X server) until the limit; Qt's own event reader takes the property's change notice.
std::optional<QMargins> awaitExtents(xcb_connection_t *x, xcb_window_t window)
{
    const xcb_atom_t extents = internAtom(x, "_NET_FRAME_EXTENTS");
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const std::vector<uint32_t> value = property32(x, window, extents, XCB_ATOM_CARDINAL);
        if (value.size() == 4) // left, right, top, bottom
            return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
        if (clock.elapsed() > kAnswerLimitMs)
            return std::nullopt;
        QThread::msleep(1);
    }
}

std::optional<QMargins> askWindowManager(const QWindow &handle)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t *x = x11->connection();
    const auto window = xcb_window_t(handle.winId());
    const xcb_window_t root = rootOf(x, window);
    const xcb_atom_t request = internAtom(x, "_NET_REQUEST_FRAME_EXTENTS");
    if (root == XCB_WINDOW_NONE || !windowManagerAnswers(x, root, request))
        return std::nullopt;
    sendRequest(x, root, window, request);
    const std::optional<QMargins> margins = awaitExtents(x, window);
    if (!margins)
        return std::nullopt;
    // The X server counts device pixels; Qt places the window in its own.
    const qreal ratio = handle.devicePixelRatio();
    return QMargins(qRound(margins->left() / ratio), qRound(margins->top() / ratio), qRound(margins->right() / ratio),
                    qRound(margins->bottom() / ratio));
}

} // namespace

QMargins expectedFrameMargins(QWidget &window)
{
    window.winId();
    QWindow *handle = window.windowHandle();
    if (!handle)
        return {};
    return askWindowManager(*handle).value_or(handle->frameMargins());
}

} // namespace discavo::controls
