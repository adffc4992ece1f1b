#include "controls/application_shell.h"
#include "controls/window_platform.h"
#include "desktop/command_line.h"
#include "desktop/desktop_session.h"
#include "mainwindow/program_start.h"
#include "mainwindow/t_discavo.h"

int main(int argc, char **argv)
{
    const QString file = discavo::desktop::readCommandLine(argc, argv);
    discavo::controls::preferX11WhereOffered();
    discavo::controls::ApplicationShell application(argc, argv);
    discavo::mainwindow::prepareApplication(application);

    discavo::mainwindow::TDiscavo mainForm;
    discavo::mainwindow::installMainForm(application, mainForm);
    mainForm.show();
    const discavo::desktop::DesktopSession desktop(mainForm, file);

    return discavo::controls::ApplicationShell::exec();
}
