#include "bad_input_fixture.h"

#include "mainwindow/command_pairs.h"
#include "media/player_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace discavo::testing {

namespace {

// Sanitized builds run several times slower (scripts/sanitizers/options.sh sets the factor);
// these bounds guard against hangs, not against slowness.
int timeScale()
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("DISCAVO_TEST_TIME_SCALE", &ok);
    return ok && scale > 1 ? scale : 1;
}

// Far beyond the device layer's open limit: only a hang reaches it.
std::chrono::milliseconds hangLimit() { return std::chrono::milliseconds(45000 * timeScale()); }
// A bound on "play comes back": the open limit (8 s) with room for a loaded machine.
int answerLimitMs() { return 20000 * timeScale(); }
// How long the open dialog may take to accept a typed name.
int dialogLimitMs() { return 10000 * timeScale(); }
// How long a damaged file that plays may run before the test stops it.
constexpr int kRunLimitMs = 6000;

// Where the device of a run stood when it first stopped after playing, as the media layer
// announced it: a run that reached its end stops at its length.
class FirstStop {
public:
    explicit FirstStop(const media::PlayerState &state) : state_(state)
    {
        connection_ = QObject::connect(&state, &media::PlayerState::modeChanged, [this] { follow(); });
    }
    ~FirstStop() { QObject::disconnect(connection_); }
    FirstStop(const FirstStop &) = delete;
    FirstStop &operator=(const FirstStop &) = delete;

    bool atTheEnd() const { return stopped_ && length_ > 0 && at_ == length_; }

private:
    void follow()
    {
        if (state_.mode() == media::TMPModes::mpPlaying)
            played_ = true;
        else if (played_ && !stopped_ && state_.mode() == media::TMPModes::mpStopped && state_.isOpen()) {
            stopped_ = true;
            at_ = state_.positionMs();
            length_ = state_.lengthMs();
        }
    }

    const media::PlayerState &state_;
    QMetaObject::Connection connection_;
    bool played_ = false;
    bool stopped_ = false;
    int32_t at_ = -1;
    int32_t length_ = -1;
};

QString shownText(const PlayOutcome &outcome)
{
    return QStringLiteral("错误|")
           + mainwindow::playErrorText(outcome.error, outcome.errorMessage)
                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

void BadInputTest::SetUp()
{
    PlaybackTest::SetUp();
    heartbeat = std::make_unique<GuiHeartbeat>(hangLimit());
}

void BadInputTest::TearDown()
{
    heartbeat.reset();
    PlaybackTest::TearDown();
}

QString BadInputTest::put(const QString &name, const QByteArray &bytes)
{
    QString file = folder.filePath(name);
    media::test::writeBytes(file, bytes);
    return file;
}

void BadInputTest::selectOrFail(const QString &file)
{
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stuck] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            stuck = true;
            modal->close();
        }
    });
    guard.start(dialogLimitMs());
    select(file);
    EXPECT_FALSE(stuck) << "the open dialog did not take the name";
}

PlayOutcome BadInputTest::playThroughWindow(const QString &file, const std::string &label,
                                            const std::function<void()> &beforePlay)
{
    heartbeat->setCase(label);
    selectOrFail(file);
    if (beforePlay)
        beforePlay();
    const FirstStop firstStop(window->MciPlayer1->state());
    QElapsedTimer clock;
    clock.start();
    PlayOutcome outcome;
    outcome.dialog = play();
    EXPECT_LT(clock.elapsed(), answerLimitMs()) << "play took too long to come back";
    outcome.error = window->MciPlayer1->error();
    outcome.errorMessage = window->MciPlayer1->errorMessage();
    // One line per case, so a failing run shows what each case came to.
    std::printf("[ case     ] %s: error %d %s\n", label.c_str(), outcome.error,
                outcome.errorMessage.toUtf8().constData());
    if (!outcome.played()) {
        EXPECT_EQ(outcome.dialog, shownText(outcome));
        EXPECT_NE(outcome.error, 0);
        EXPECT_FALSE(outcome.errorMessage.isEmpty());
        EXPECT_FALSE(window->MciPlayer1->isOpen());
        EXPECT_TRUE(waitForReady(1000));
    } else {
        EXPECT_EQ(mainwindow::unitState.PlayActive, 1);
        if (waitForReady(kRunLimitMs)) {
            outcome.ranToEnd = firstStop.atTheEnd() && window->MciPlayer1->error() == 0;
        } else {
            window->Control_stop->trigger();
            EXPECT_TRUE(waitForReady(1000)) << "stop did not return the window to Ready";
        }
    }
    expectReady();
    return outcome;
}

} // namespace discavo::testing
