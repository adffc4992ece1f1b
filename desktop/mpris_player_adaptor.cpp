/*
 * Carries out MPRIS player calls through the window's own commands. Property reads take a fresh
 * snapshot from the service. A command first goes through begin(), which refuses it or answers the
 * caller at once, and only then looks at the state and acts. One that does not fit the state is
 * therefore dropped without an error, as the reply has already gone.
 */
#include "desktop/mpris_player_adaptor.h"

#include "controls/application_shell.h"
#include "desktop/mpris_service.h"
#include "mainwindow/t_discavo.h"
#include "media/file_names/file_url.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

#include <algorithm>

namespace discavo::desktop {

namespace {

bool is(const MprisSnapshot &state, const char *status) { return state.playbackStatus == QLatin1String(status); }

} // namespace

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(*service) {}

QString MprisPlayerAdaptor::playbackStatus() const { return m_service.current().playbackStatus; }
QVariantMap MprisPlayerAdaptor::metadata() const { return metadataMap(m_service.current(), m_service.trackId()); }
qlonglong MprisPlayerAdaptor::position() const { return m_service.current().positionUs; }
bool MprisPlayerAdaptor::canPlay() const { return m_service.current().canPlay; }
bool MprisPlayerAdaptor::canPause() const { return m_service.current().canPause; }
bool MprisPlayerAdaptor::canSeek() const { return m_service.current().canSeek; }
bool MprisPlayerAdaptor::canGoNext() const { return m_service.current().canGoNext; }
bool MprisPlayerAdaptor::canGoPrevious() const { return m_service.current().canGoPrevious; }

// Call it once per command and before anything else: the reply sent here is the only one the
// caller gets.
bool MprisPlayerAdaptor::begin()
{
    if (!m_service.acceptCommand())
        return false;
    // The caller has its answer before the command runs: a command may bring up a dialog
    // (the play command's error), and the caller must not wait behind it.
    if (m_service.calledFromDBus()) {
        // Keeps Qt from sending a second reply of its own when the slot returns.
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
    const MprisSnapshot state = m_service.current();
    // Paused resumes and Stopped starts anew. While playing neither branch applies, so a repeated
    // Play changes nothing.
    if (is(state, "Paused") && state.canPlay)
        run(&mainwindow::TDiscavo::Control_resumeClick);
    else if (is(state, "Stopped") && state.canPlay)
        run(&mainwindow::TDiscavo::Control_playClick);
}

void MprisPlayerAdaptor::Pause()
{
    if (!begin())
        return;
    const MprisSnapshot state = m_service.current();
    if (is(state, "Playing") && state.canPause)
        run(&mainwindow::TDiscavo::Control_pauseClick);
}

void MprisPlayerAdaptor::PlayPause()
{
    // begin() is left to Pause() and Play(); calling it here too would answer the same call twice.
    if (is(m_service.current(), "Playing"))
        Pause();
    else
        Play();
}

void MprisPlayerAdaptor::Stop()
{
    if (!begin())
        return;
    // Asked of the window directly, since MPRIS has no CanStop property for the snapshot to serve.
    if (m_service.window().offeredCommands().stop)
        run(&mainwindow::TDiscavo::Control_stopClick);
}

void MprisPlayerAdaptor::Next()
{
    if (!begin())
        return;
    if (m_service.current().canGoNext)
        run(&mainwindow::TDiscavo::Control_nextClick);
}

void MprisPlayerAdaptor::Previous()
{
    if (!begin())
        return;
    if (m_service.current().canGoPrevious)
        run(&mainwindow::TDiscavo::Control_backClick);
}

// MPRIS counts in microseconds and the window in milliseconds; the division drops the rest, so
// 1999999 becomes 1999.
void MprisPlayerAdaptor::seekTo(qint64 positionUs) { m_service.window().seekTo(int32_t(positionUs / 1000)); }

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    if (!begin())
        return;
    const MprisSnapshot state = m_service.current();
    // A negative length stands for an unknown one, which would leave the clamp below without a
    // valid upper bound.
    if (!state.canSeek || state.lengthUs < 0)
        return;
    // Before the start means the start; past the end means the end, which ends the run.
    const qint64 room = state.lengthUs - state.positionUs;
    // At 5 s of a 60 s file, an offset of -10 s becomes -5 s and one of 70 s becomes 55 s.
    // Clamping before adding also keeps a huge offset from overflowing the sum.
    const qint64 offset = std::clamp<qint64>(Offset, -state.positionUs, room);
    seekTo(state.positionUs + offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    if (!begin())
        return;
    const MprisSnapshot state = m_service.current();
    // A stale track id or a place outside the medium is ignored, as MPRIS asks.
    if (!state.canSeek || state.lengthUs < 0 || TrackId.path() != m_service.trackId() || Position < 0
        || Position > state.lengthUs)
        return;
    seekTo(Position);
}

void MprisPlayerAdaptor::OpenUri(const QString &Uri)
{
    // The URI is checked before begin(), while the call is still unanswered and an error can be
    // its reply.
    const QString path = media::localFileName(QUrl(Uri));
    if (path.isEmpty()) {
        m_service.sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not a local file URI: %1").arg(Uri));
        return;
    }
    if (!begin())
        return;
    m_service.window().selectAndPlay(path);
}

} // namespace discavo::desktop
