#pragma once

namespace discavo::app {

// In a Wayland session that also offers X11 (XWayland), the windows go to X11: only there can
// the program centre its main window and dialogs and keep its boxes above it, and Qt 6.4's
// Wayland platform fails in compositors without input devices. A platform the user names in
// QT_QPA_PLATFORM still wins. Call before the application object exists.
void preferX11WhereOffered();

} // namespace discavo::app
