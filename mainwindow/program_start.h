#pragma once

namespace discavo::controls {
class ApplicationShell;
}

namespace discavo::mainwindow {

class TDiscavo;

// What the entry sets up before the main window exists: names, fonts, icon, title.
void prepareApplication(controls::ApplicationShell &application);

// Makes `form` the program's main window, centred on the screen; showing it is the caller's.
void installMainForm(controls::ApplicationShell &application, TDiscavo &form);

} // namespace discavo::mainwindow
