#pragma once

namespace discavo::controls {
class ApplicationShell;
}

namespace discavo::mainwindow {
class TDiscavo;
}

namespace discavo::app {

// Caps the malloc arenas; call first, before any thread exists.
void limitMallocArenas();

// What the application object gets before the main window exists: the program's names and
// version (the desktop and the session bus know it by them), font substitutes, Qt's own
// translations, the icon and the title.
void prepareApplication(controls::ApplicationShell &application);

// Makes `form` the program's main window, centred on the screen; showing it is the caller's.
void installMainForm(controls::ApplicationShell &application, mainwindow::TDiscavo &form);

} // namespace discavo::app
