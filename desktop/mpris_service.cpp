#include "desktop/mpris_service.h"

#include "desktop/mpris_player_adaptor.h"
#include "desktop/mpris_root_adaptor.h"
#include "mainwindow/t_discavo.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QTimer>

#include <unistd.h>

namespace discavo::desktop {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.discavo");

// A jump of the position by more than this, against where playing on would have taken it,
// is a seek (the 10-second jumps, a restart); smaller differences are the clocks' drift.
constexpr qint64 kSeekThresholdUs = 1000 * 1000;

bool claimName(QDBusConnection &bus, const QString &name)
{
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

} // namespace

bool sessionBusAvailable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

MprisService::MprisService(mainwindow::TDiscavo &window, const QDBusConnection &bus)
    : m_window(window)
    , m_bus(bus)
{
    new MprisRootAdaptor(this);
    m_player = new MprisPlayerAdaptor(this);
}

MprisService::~MprisService()
{
    if (!m_serviceName.isEmpty())
        m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(kObjectPath);
}

std::unique_ptr<MprisService> MprisService::start(mainwindow::TDiscavo &window, const QDBusConnection &bus)
{
    std::unique_ptr<MprisService> service(new MprisService(window, bus));
    if (!bus.isConnected() || !service->m_bus.registerObject(kObjectPath, service.get(), QDBusConnection::ExportAdaptors))
        return nullptr;
    for (const QString &name : {kBusName, kBusName + QStringLiteral(".instance%1").arg(::getpid())}) {
        if (claimName(service->m_bus, name)) {
            service->m_serviceName = name;
            break;
        }
    }
    if (service->m_serviceName.isEmpty())
        return nullptr;
    service->m_state = readPlayerState(window);
    service->m_sinceLook.start();
    // After the window's own handler on the same tick, so the state read is the tick's result.
    connect(window.Timer1, &QTimer::timeout, service.get(), [s = service.get()] { s->refresh(false); });
    return service;
}

QString MprisService::trackId() const
{
    return QStringLiteral("/io/github/discavo/Discavo/Track/%1").arg(m_track);
}

const PlayerState &MprisService::current()
{
    refresh(false);
    return m_state;
}

bool MprisService::acceptCommand()
{
    if (!QApplication::activeModalWidget())
        return true;
    sendErrorReply(QStringLiteral("io.github.discavo.Discavo.Error.DialogOpen"),
                        QStringLiteral("A dialog of the player is open"));
    return false;
}

void MprisService::commandDone(bool seeked)
{
    refresh(seeked);
}

bool MprisService::jumped(const PlayerState &before, const PlayerState &after) const
{
    if (after.lengthUs < 0 || before.file != after.file || after.playbackStatus == QLatin1String("Stopped"))
        return false;
    const qint64 expected = before.positionUs
                            + (before.playbackStatus == QLatin1String("Playing") ? m_sinceLook.elapsed() * 1000 : 0);
    return qAbs(after.positionUs - expected) > kSeekThresholdUs;
}

void MprisService::refresh(bool seeked)
{
    const PlayerState before = m_state;
    const QString beforeTrack = trackId();
    PlayerState after = readPlayerState(m_window);
    if (after.file != before.file)
        ++m_track;
    const bool moved = seeked || jumped(before, after);
    m_state = after;
    m_sinceLook.restart();

    const QVariantMap changed = changedProperties(before, after, beforeTrack, trackId());
    if (!changed.isEmpty()) {
        QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
        m_bus.send(signal);
    }
    if (moved)
        Q_EMIT m_player->Seeked(after.positionUs);
}

} // namespace discavo::desktop
