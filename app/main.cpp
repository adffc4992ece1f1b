#include "controls/application_shell.h"
#include "mainwindow/program_start.h"
#include "mainwindow/t_discavo.h"

int main(int argc, char **argv)
{
    discavo::controls::ApplicationShell application(argc, argv);
    discavo::mainwindow::prepareApplication(application);

    discavo::mainwindow::TDiscavo mainForm;
    discavo::mainwindow::installMainForm(application, mainForm);
    mainForm.show();

    return discavo::controls::ApplicationShell::exec();
}
