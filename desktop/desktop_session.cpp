/*
 * Starts the media controls where a session bus seems to be present and leaves the named file to
 * the message loop.
 */
#include "desktop/desktop_session.h"

#include "desktop/mpris_service.h"
#include "mainwindow/t_discavo.h"

#include <QTimer>

namespace discavo::desktop {

DesktopSession::DesktopSession(mainwindow::TDiscavo &window, const QString &file)
{
    if (sessionBusAvailable())
        m_mpris = MprisService::start(window, QDBusConnection::sessionBus());
    // The window is the timer's context, so the call is dropped if the window is gone first.
    if (!file.isEmpty())
        QTimer::singleShot(0, &window, [&window, file] { window.selectAndPlay(file); });
}

// Defined here because unique_ptr needs the complete MprisService to delete it.
DesktopSession::~DesktopSession() = default;

} // namespace discavo::desktop
