#pragma once

#include "desktop/mpris_snapshot.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <memory>

namespace discavo::mainwindow {
class TDiscavo;
}

namespace discavo::desktop {

class MprisPlayerAdaptor;

// The player on the session bus as an MPRIS 2 media player, at /org/mpris/MediaPlayer2 under
// the name org.mpris.MediaPlayer2.discavo (with .instance<pid> added when another instance
// holds it). Every command goes to the window's own handler; what the properties say is read
// from the media layer's player state, and its change signals are announced as
// PropertiesChanged and Seeked.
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

    // The state now, with the file's description once it is read; reading it changes nothing.
    MprisSnapshot current() const;
    QString trackId() const;

    // False, with an error reply to the caller, while a dialog of the player is open: a
    // command from outside never runs under a modal dialog.
    bool acceptCommand();

private:
    MprisService(mainwindow::TDiscavo &window, const QDBusConnection &bus);
    void scheduleAnnouncement();
    // Announces the properties that changed since the last announcement, and a jump.
    void announce();
    // Reads the chosen file's tags on a worker thread; the description is announced when read.
    void describe(const QString &file);
    void described();
    // While a disc image plays, wakes when the next track should start, to announce it.
    void followDiscTracks();

    mainwindow::TDiscavo &m_window;
    QDBusConnection m_bus;
    QString m_serviceName;
    MprisPlayerAdaptor *m_player = nullptr;
    MprisSnapshot m_state;
    QString m_describedFile; // the file m_description is of
    TrackDescription m_description;
    QString m_describing; // the file being read now
    QFutureWatcher<TrackDescription> m_reader;
    QTimer m_nextDiscTrack;
    quint64 m_track = 0;
    bool m_announcing = false; // an announcement is queued
    bool m_seeked = false;     // the place jumped since the last announcement
};

// True when a session bus can be reached without starting one: its address is set, or the
// user's runtime folder holds its socket. Connecting otherwise could launch a bus daemon.
bool sessionBusAvailable();

} // namespace discavo::desktop
