/*
 * Steers Qt's choice of platform plugin through the process environment, after testing four
 * variables.
 */
#include "app/window_platform.h"

#include <QByteArray>
#include <QString>

namespace discavo::app {

void preferX11WhereOffered()
{
    // Set but empty counts as unset, so an empty QT_QPA_PLATFORM does not block the switch.
    const bool named = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    const bool x11Offered = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (!named && x11Offered && waylandSession)
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace discavo::app
