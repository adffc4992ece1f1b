#include "app/after_first_paint.h"
#include "app/process_setup.h"
#include "app/window_platform.h"
#include "controls/application_shell.h"
#include "desktop/command_line.h"
#include "desktop/desktop_session.h"
#include "mainwindow/t_discavo.h"
#include "media/media_warm_up.h"

#include <memory>

int main(int argc, char **argv)
{
    using namespace discavo;
    const QString file = desktop::readCommandLine(argc, argv);
    app::limitMallocArenas();
    app::preferX11WhereOffered();
    controls::ApplicationShell application(argc, argv);
    app::prepareApplication(application);

    mainwindow::TDiscavo mainForm;
    app::installMainForm(application, mainForm);
    mainForm.show();
    // The first picture needs neither the session bus, nor the file from the command line,
    // nor the media libraries: all wait until the window is on the screen. The libraries then
    // load beside the session, so that the first open does not wait for them.
    std::unique_ptr<media::MediaWarmUp> warmUp;
    std::unique_ptr<desktop::DesktopSession> desktop;
    app::afterFirstPaint(mainForm, [&] {
        warmUp = std::make_unique<media::MediaWarmUp>();
        desktop = std::make_unique<desktop::DesktopSession>(mainForm, file);
    });

    return controls::ApplicationShell::exec();
}
