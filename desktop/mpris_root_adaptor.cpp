/*
 * Answers what the desktop asks about the player as an application and carries out its raise and
 * quit requests on the main window.
 */
#include "desktop/mpris_root_adaptor.h"

#include "controls/application_shell.h"
#include "desktop/media_types.h"
#include "desktop/mpris_service.h"
#include "mainwindow/t_discavo.h"
#include "mainwindow/version_texts.h"

namespace discavo::desktop {

MprisRootAdaptor::MprisRootAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(*service) {}

QString MprisRootAdaptor::identity() const { return mainwindow::kApplicationTitle; }

QString MprisRootAdaptor::desktopEntry() const
{
    return QStringLiteral("discavo"); // packaging/discavo.desktop
}

QStringList MprisRootAdaptor::supportedUriSchemes() const { return {QStringLiteral("file")}; }

QStringList MprisRootAdaptor::supportedMimeTypes() const { return playableMimeTypes(); }

// Does not ask acceptCommand(), so the window can be brought forward even while a dialog is open.
void MprisRootAdaptor::Raise()
{
    mainwindow::TDiscavo &window = m_service.window();
    // Clears the minimised bit alone, so a maximised window comes back maximised.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void MprisRootAdaptor::Quit()
{
    // With a dialog open the caller gets an error and the player keeps running.
    if (!m_service.acceptCommand())
        return;
    mainwindow::TDiscavo &window = m_service.window();
    controls::runGuarded([&window] { window.Control_exitClick(); });
}

} // namespace discavo::desktop
