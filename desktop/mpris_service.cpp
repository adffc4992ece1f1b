/*
 * Puts the player on the session bus and tells the desktop what changed. start() exports the
 * object, claims a name, takes a first snapshot and connects the player's signals. These lead to
 * scheduleAnnouncement(), whose queued announce() compares a new snapshot with m_state and sends
 * the difference. Track descriptions are read on a worker thread and, like the timer for the next
 * disc track, come back through the same announcement.
 */
#include "desktop/mpris_service.h"

#include "desktop/mpris_player_adaptor.h"
#include "desktop/mpris_root_adaptor.h"
#include "desktop/track_description.h"
#include "mainwindow/t_discavo.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace discavo::desktop {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.discavo");

// Without queueing, a name already taken fails at once, and start() can go on to the next one.
bool claimName(QDBusConnection &bus, const QString &name)
{
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

} // namespace

// Judges by the environment alone and opens no connection: either an address is set, or the usual
// socket path exists in the runtime folder.
bool sessionBusAvailable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

MprisService::MprisService(mainwindow::TDiscavo &window, const QDBusConnection &bus) : m_window(window), m_bus(bus)
{
    // Both adaptors must be children of this object before it is registered, as ExportAdaptors
    // publishes the adaptors it finds there.
    new MprisRootAdaptor(this);
    m_player = new MprisPlayerAdaptor(this);
    connect(&m_reader, &QFutureWatcher<TrackDescription>::finished, this, &MprisService::described);
    m_nextDiscTrack.setSingleShot(true);
    connect(&m_nextDiscTrack, &QTimer::timeout, this, &MprisService::scheduleAnnouncement);
}

MprisService::~MprisService()
{
    m_reader.waitForFinished(); // the reader writes into the cover cache; let it end whole
    // Empty when start() gave up before a name was claimed.
    if (!m_serviceName.isEmpty())
        m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(kObjectPath);
}

std::unique_ptr<MprisService> MprisService::start(mainwindow::TDiscavo &window, const QDBusConnection &bus)
{
    // Held by the unique_ptr from the start, so each early return below also runs the destructor
    // and takes the object off the bus again.
    std::unique_ptr<MprisService> service(new MprisService(window, bus));
    if (!bus.isConnected()
        || !service->m_bus.registerObject(kObjectPath, service.get(), QDBusConnection::ExportAdaptors))
        return nullptr;
    // A second player with process id 4321 finds the plain name taken and becomes
    // "org.mpris.MediaPlayer2.discavo.instance4321". The object is registered before this, so
    // whoever sees the name appear finds it in place.
    for (const QString &name : {kBusName, kBusName + QStringLiteral(".instance%1").arg(::getpid())}) {
        if (claimName(service->m_bus, name)) {
            service->m_serviceName = name;
            break;
        }
    }
    if (service->m_serviceName.isEmpty())
        return nullptr;
    const media::PlayerState &player = window.playerState();
    // The baseline for the first announcement, which then sends only what has changed since.
    service->m_state = readMprisSnapshot(player, window.offeredCommands());
    service->describe(service->m_state.file);
    MprisService *s = service.get();
    connect(&player, &media::PlayerState::modeChanged, s, &MprisService::scheduleAnnouncement);
    connect(&player, &media::PlayerState::fileChanged, s, &MprisService::scheduleAnnouncement);
    connect(&window, &mainwindow::TDiscavo::offeredCommandsChanged, s, &MprisService::scheduleAnnouncement);
    connect(&player, &media::PlayerState::seeked, s, [s] {
        s->m_seeked = true;
        s->scheduleAnnouncement();
    });
    return service;
}

QString MprisService::trackId() const { return QStringLiteral("/io/github/discavo/Discavo/Track/%1").arg(m_track); }

MprisSnapshot MprisService::current() const
{
    MprisSnapshot state = readMprisSnapshot(m_window.playerState(), m_window.offeredCommands());
    // Until the reader is done, a new file goes without a description rather than with the one of
    // the file before.
    if (state.file == m_describedFile)
        state.description = m_description;
    // Has to come after the description is filled in, since it searches that description's disc
    // tracks.
    state.discTrack = discTrackAt(state.description.tags.discTracks, state.positionUs);
    return state;
}

void MprisService::describe(const QString &file)
{
    // Announcements call this each time, so a file already described or being read must not start
    // another read.
    if (file.isEmpty() || file == m_describedFile || file == m_describing)
        return;
    m_describing = file;
    // The arguments are worked out here on the calling thread; only describeTrack runs on the
    // worker.
    m_reader.setFuture(QtConcurrent::run(describeTrack, file, media::tags::sessionLocaleName(), coverCacheFolder()));
}

// Only the last file asked for is taken: an older read that ends later was for a file no
// longer chosen, and the watcher reports the newest future alone.
void MprisService::described()
{
    if (m_reader.isCanceled() || m_describing.isEmpty())
        return;
    // Moves the name over and clears m_describing in one step, so the description is filed under
    // the file it was read for.
    m_describedFile = std::exchange(m_describing, QString());
    m_description = m_reader.result();
    scheduleAnnouncement();
}

bool MprisService::acceptCommand()
{
    // An active modal widget is taken as an open dialog, during which commands from outside are
    // refused with an error.
    if (!QApplication::activeModalWidget())
        return true;
    sendErrorReply(QStringLiteral("io.github.discavo.Discavo.Error.DialogOpen"),
                   QStringLiteral("A dialog of the player is open"));
    return false;
}

// A command passes through states the caller never sees (a jump seeks, which stops, then
// resumes): what it changed is announced once it is over, when control is back in the loop.
void MprisService::scheduleAnnouncement()
{
    // Several signals from one command share one announcement: the first queues it, the others
    // find it pending.
    if (m_announcing)
        return;
    m_announcing = true;
    QMetaObject::invokeMethod(this, &MprisService::announce, Qt::QueuedConnection);
}

void MprisService::announce()
{
    // Cleared first, so that a change arriving from here on queues an announcement of its own.
    m_announcing = false;
    const bool seeked = std::exchange(m_seeked, false);
    const MprisSnapshot before = m_state;
    // Taken before m_track can move on, so that the old and new track ids can be compared below.
    const QString beforeTrack = trackId();
    const MprisSnapshot after = current();
    // Starts the read for a newly chosen file; its description follows in a later announcement.
    describe(after.file);
    // Each track of a disc image is a track of its own to the desktop.
    if (after.file != before.file || after.discTrack != before.discTrack)
        ++m_track;
    // Stored before anything is sent, and used by followDiscTracks() below.
    m_state = after;
    const QVariantMap changed = changedProperties(before, after, beforeTrack, trackId());
    if (!changed.isEmpty()) {
        // Built by hand, because QtDBus does not send PropertiesChanged for an adaptor's
        // properties. The empty list at the end says that no property was invalidated without its
        // new value.
        QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
        m_bus.send(signal);
    }
    if (seeked && after.lengthUs >= 0)
        Q_EMIT m_player->Seeked(after.positionUs);
    followDiscTracks();
}

void MprisService::followDiscTracks()
{
    // The old wait is void after any announcement, as the position, file or playing state may have
    // changed.
    m_nextDiscTrack.stop();
    const qint64 nextUs = nextDiscTrackStartUs(m_state);
    // A negative start means there is no later disc track to wait for, and a player that is not
    // playing will not reach one.
    if (m_state.playbackStatus != u"Playing" || nextUs < 0)
        return;
    // The timer may wake a little before the sound gets there; the next announcement then
    // finds the same track and waits again for the rest.
    constexpr qint64 kLeastWaitMs = 20;
    // The division rounds down and the 1 makes up for it: 3500000 microseconds to go give 3501 ms.
    // With 5000 to go the sum is 6, so the least wait of 20 applies and keeps early wake-ups from
    // following each other too fast.
    m_nextDiscTrack.start(int(std::max(kLeastWaitMs, (nextUs - m_state.positionUs) / 1000 + 1)));
}

} // namespace discavo::desktop
