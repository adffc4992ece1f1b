#pragma once

#include "desktop/player_state.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QElapsedTimer>
#include <QObject>

#include <memory>

namespace discavo::mainwindow {
class TDiscavo;
}

namespace discavo::desktop {

class MprisPlayerAdaptor;

// The player on the session bus as an MPRIS 2 media player, at /org/mpris/MediaPlayer2 under
// the name org.mpris.MediaPlayer2.discavo (with .instance<pid> added when another instance
// holds it). Every command goes to the window's own handler; the window's state is compared
// at each monitor tick and after each command, and changes are announced.
// Qt hands the call context of an adaptor's method to the object the adaptors belong to,
// so the service is that context for both adaptors.
class MprisService : public QObject, public QDBusContext {
    Q_OBJECT
public:
    // Null when the bus refuses the object or both names.
    static std::unique_ptr<MprisService> start(mainwindow::TDiscavo &window, const QDBusConnection &bus);
    ~MprisService() override;

    QString serviceName() const { return m_serviceName; }
    mainwindow::TDiscavo &window() const { return m_window; }

    // The state now; announces what changed since the last look.
    const PlayerState &current();
    QString trackId() const;

    // False, with an error reply to the caller, while a dialog of the player is open: a
    // command from outside never runs under a modal dialog.
    bool acceptCommand();
    // Called after a command; `seeked` when it moved the position.
    void commandDone(bool seeked);

private:
    MprisService(mainwindow::TDiscavo &window, const QDBusConnection &bus);
    void refresh(bool seeked);
    bool jumped(const PlayerState &before, const PlayerState &after) const;

    mainwindow::TDiscavo &m_window;
    QDBusConnection m_bus;
    QString m_serviceName;
    MprisPlayerAdaptor *m_player = nullptr;
    PlayerState m_state;
    quint64 m_track = 0;
    QElapsedTimer m_sinceLook;
};

// True when a session bus can be reached without starting one: its address is set, or the
// user's runtime folder holds its socket. Connecting otherwise could launch a bus daemon.
bool sessionBusAvailable();

} // namespace discavo::desktop
