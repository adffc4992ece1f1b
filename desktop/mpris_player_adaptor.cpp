#include "desktop/mpris_player_adaptor.h"

#include "controls/application_shell.h"
#include "desktop/mpris_service.h"
#include "mainwindow/t_discavo.h"
#include "media/file_names/file_url.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

#include <algorithm>

namespace discavo::desktop {

namespace {

bool is(const PlayerState &state, const char *status)
{
    return state.playbackStatus == QLatin1String(status);
}

} // namespace

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service)
    , m_service(*service)
{
}

QString MprisPlayerAdaptor::playbackStatus() const { return m_service.current().playbackStatus; }
QVariantMap MprisPlayerAdaptor::metadata() const { return metadataMap(m_service.current(), m_service.trackId()); }
qlonglong MprisPlayerAdaptor::position() const { return m_service.current().positionUs; }
bool MprisPlayerAdaptor::canPlay() const { return m_service.current().canPlay; }
bool MprisPlayerAdaptor::canPause() const { return m_service.current().canPause; }
bool MprisPlayerAdaptor::canSeek() const { return m_service.current().canSeek; }
bool MprisPlayerAdaptor::canGoNext() const { return m_service.current().canGoNext; }
bool MprisPlayerAdaptor::canGoPrevious() const { return m_service.current().canGoPrevious; }

bool MprisPlayerAdaptor::begin()
{
    if (!m_service.acceptCommand())
        return false;
    // The caller has its answer before the command runs: a command may bring up a dialog
    // (the play command's error), and the caller must not wait behind it.
    if (m_service.calledFromDBus()) {
        m_service.setDelayedReply(true);
        m_service.connection().send(m_service.message().createReply());
    }
    return true;
}

void MprisPlayerAdaptor::run(void (mainwindow::TDiscavo::*handler)())
{
    mainwindow::TDiscavo &window = m_service.window();
    controls::runGuarded([&window, handler] { (window.*handler)(); });
}

void MprisPlayerAdaptor::Play()
{
    if (!begin())
        return;
    const PlayerState state = m_service.current();
    mainwindow::TDiscavo &window = m_service.window();
    if (is(state, "Paused") && window.Control_resume->isEnabled())
        run(&mainwindow::TDiscavo::Control_resumeClick);
    else if (is(state, "Stopped") && window.Control_play->isEnabled())
        run(&mainwindow::TDiscavo::Control_playClick);
    m_service.commandDone(false);
}

void MprisPlayerAdaptor::Pause()
{
    if (!begin())
        return;
    if (is(m_service.current(), "Playing") && m_service.window().Control_pause->isEnabled())
        run(&mainwindow::TDiscavo::Control_pauseClick);
    m_service.commandDone(false);
}

void MprisPlayerAdaptor::PlayPause()
{
    if (is(m_service.current(), "Playing"))
        Pause();
    else
        Play();
}

void MprisPlayerAdaptor::Stop()
{
    if (!begin())
        return;
    if (m_service.window().Control_stop->isEnabled())
        run(&mainwindow::TDiscavo::Control_stopClick);
    m_service.commandDone(false);
}

void MprisPlayerAdaptor::Next()
{
    if (!begin())
        return;
    const bool enabled = m_service.window().Control_next->isEnabled();
    if (enabled)
        run(&mainwindow::TDiscavo::Control_nextClick);
    m_service.commandDone(enabled);
}

void MprisPlayerAdaptor::Previous()
{
    if (!begin())
        return;
    const bool enabled = m_service.window().Control_back->isEnabled();
    if (enabled)
        run(&mainwindow::TDiscavo::Control_backClick);
    m_service.commandDone(enabled);
}

void MprisPlayerAdaptor::seekTo(qint64 positionUs)
{
    m_service.window().seekTo(int32_t(positionUs / 1000));
    m_service.commandDone(true);
}

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    if (!begin())
        return;
    const PlayerState state = m_service.current();
    if (!state.canSeek || state.lengthUs < 0) {
        m_service.commandDone(false);
        return;
    }
    // Before the start means the start; past the end means the end, which ends the run.
    const qint64 room = state.lengthUs - state.positionUs;
    const qint64 offset = std::clamp<qint64>(Offset, -state.positionUs, room);
    seekTo(state.positionUs + offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    if (!begin())
        return;
    const PlayerState state = m_service.current();
    // A stale track id or a place outside the medium is ignored, as MPRIS asks.
    if (!state.canSeek || state.lengthUs < 0 || TrackId.path() != m_service.trackId() || Position < 0
        || Position > state.lengthUs) {
        m_service.commandDone(false);
        return;
    }
    seekTo(Position);
}

void MprisPlayerAdaptor::OpenUri(const QString &Uri)
{
    const QString path = media::localFileName(QUrl(Uri));
    if (path.isEmpty()) {
        m_service.sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not a local file URI: %1").arg(Uri));
        return;
    }
    if (!begin())
        return;
    m_service.window().selectAndPlay(path);
    m_service.commandDone(false);
}

} // namespace discavo::desktop
