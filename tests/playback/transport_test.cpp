// Stop, pause, resume, the 10-second jumps and the segment commands on a real device.

#include "playback_fixture.h"

#include "mainwindow/command_table.h"

#include <algorithm>

namespace discavo::testing {
namespace {

using media::TMPModes;

class TransportTest : public PlaybackTest {
protected:
    // A 15 s file playing from its start.
    void startLongFile()
    {
        select(wav("long.wav", 15000));
        ASSERT_EQ(play(), QString());
        ASSERT_EQ(window->MciPlayer1->mode(), TMPModes::mpPlaying);
    }
    int32_t position() { return window->MciPlayer1->position(); }
    // Runs a command on the playing device and checks that it left the place as it was.
    void expectStays(QAction *command)
    {
        QElapsedTimer since;
        since.start();
        const int32_t before = position();
        command->trigger();
        expectPlace(before, since);
        EXPECT_EQ(window->MciPlayer1->mode(), TMPModes::mpPlaying);
    }
    // Waits for the icon's next frame, which the monitor's next tick shows while a run lasts.
    bool nextIconFrame()
    {
        const int32_t frame = mainwindow::unitState.IconFrame;
        return waitUntil([&] { return mainwindow::unitState.IconFrame != frame; }, 3000);
    }
    // Runs a command that moves a WAV's device to the end of the medium and resumes: stopped
    // there, not paused, the device refuses to resume, and the media control's fallback, play,
    // starts the file again from its beginning (a play at the end with nothing armed rewinds).
    void expectRestartedBy(QAction *command)
    {
        QElapsedTimer since;
        since.start();
        command->trigger();
        EXPECT_EQ(window->MciPlayer1->mode(), TMPModes::mpPlaying);
        expectPlace(0, since);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("正在播放文件:long.wav..."));
    }
    // Puts the playing device at `ms` as the user would find it there.
    void playFrom(int32_t ms)
    {
        window->MciPlayer1->setPosition(ms);
        window->MciPlayer1->resume();
    }
};

TEST_F(TransportTest, StopEndsTheRunAndPlayStartsFromTheBeginning)
{
    startLongFile();
    ASSERT_TRUE(waitUntil([&] { return position() >= 600; }, 3000));
    window->Control_stop->trigger();
    ASSERT_TRUE(waitForReady(1000));
    expectReady();
    QElapsedTimer since;
    since.start();
    play();
    expectPlace(0, since);
    EXPECT_EQ(window->MciPlayer1->mode(), TMPModes::mpPlaying);
}

TEST_F(TransportTest, PauseHoldsTheGaugeWhileTheIconKeepsCyclingAndResumeGoesOnFromThere)
{
    startLongFile();
    ASSERT_TRUE(waitUntil([&] { return window->Gauge1->progress() >= 600; }, 3000));
    window->Control_pause->trigger();
    EXPECT_FALSE(window->Control_pause->isEnabled());
    EXPECT_FALSE(window->ToolButton_pause->isEnabled());
    EXPECT_EQ(window->MciPlayer1->mode(), TMPModes::mpPaused);
    const int32_t pausedAt = position();
    ASSERT_TRUE(nextIconFrame()); // the gauge follows the pause
    const int progress = window->Gauge1->progress();
    // Two more ticks: the icon moves on, the gauge does not.
    ASSERT_TRUE(nextIconFrame());
    ASSERT_TRUE(nextIconFrame());
    EXPECT_EQ(window->Gauge1->progress(), progress);
    EXPECT_TRUE(window->Gauge1->isVisible());

    QElapsedTimer since;
    since.start();
    window->Control_resume->trigger();
    EXPECT_TRUE(window->Control_pause->isEnabled());
    EXPECT_TRUE(window->ToolButton_pause->isEnabled());
    EXPECT_EQ(window->MciPlayer1->mode(), TMPModes::mpPlaying);
    expectPlace(pausedAt, since);
}

TEST_F(TransportTest, JumpsThatWouldLeaveTheMediumLeaveThePositionAndPlayOn)
{
    startLongFile();
    // 3 s in, ten seconds back would be before the start: refused.
    playFrom(3000);
    expectStays(window->Control_back);

    // 5 s before the end, ten seconds on would be past it: refused.
    playFrom(10000);
    expectStays(window->Control_next);
}

TEST_F(TransportTest, JumpsInsideTheMediumMoveByTenSeconds)
{
    startLongFile();
    // Each jump starts from wherever playback has got to since the move to 1 s.
    QElapsedTimer since;
    since.start();
    playFrom(1000);
    window->Control_next->trigger();
    expectPlace(11000, since);
    window->Control_back->trigger();
    expectPlace(1000, since);
    EXPECT_EQ(window->MciPlayer1->mode(), TMPModes::mpPlaying);
}

TEST_F(TransportTest, ForwardFromExactlyTenSecondsBeforeTheEndBehavesAsNextSegment)
{
    startLongFile();
    window->MciPlayer1->setPosition(5000);
    expectRestartedBy(window->Control_next);
}

TEST_F(TransportTest, NextSegmentGoesToTheEndAndPreviousSegmentLeavesAudioAlone)
{
    startLongFile();
    playFrom(4000);
    expectStays(window->control_prev); // no frames to step on an audio device

    expectRestartedBy(window->control_last);
}

// The order in which the transport items and buttons change between enabled and disabled.
class EnabledChanges : public QObject {
public:
    explicit EnabledChanges(const std::vector<std::pair<QAction *, controls::BoundToolButton *>> &pairs)
    {
        for (const auto &pair : pairs) {
            QAction *item = pair.first; // a named variable: clang 14 cannot capture a structured binding
            controls::BoundToolButton *button = pair.second;
            connect(item, &QAction::changed, this, [this, item, was = item->isEnabled()]() mutable {
                if (item->isEnabled() != was)
                    names.append(item->objectName());
                was = item->isEnabled();
            });
            button->installEventFilter(this);
        }
    }
    QStringList take() { return std::exchange(names, {}); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            names.append(watched->objectName());
        return false;
    }

private:
    QStringList names;
};

TEST_F(TransportTest, AStartEnablesAndTheReturnToIdleDisablesThePairsEachInItsOwnOrder)
{
    EnabledChanges changes(transportPairs());
    startLongFile();
    EXPECT_EQ(changes.take(),
              QStringList({"Control_stop", "ToolButton_stop", "Control_pause", "ToolButton_pause", "Control_resume",
                           "ToolButton_resume", "Control_back", "ToolButton_back", "Control_next", "ToolButton_next",
                           "control_prev", "ToolButton_prev", "control_last", "ToolButton_last"}));
    window->Control_stop->trigger();
    ASSERT_TRUE(waitForReady(1000));
    EXPECT_EQ(changes.take(),
              QStringList({"Control_pause", "ToolButton_pause", "Control_resume", "ToolButton_resume", "Control_stop",
                           "ToolButton_stop", "Control_back", "ToolButton_back", "Control_next", "ToolButton_next",
                           "control_prev", "ToolButton_prev", "control_last", "ToolButton_last"}));
}

// A transport command added to the table is enabled and disabled only once it has its place
// in both orders.
TEST(TransportOrders, EachNamesEveryTransportCommandOnce)
{
    std::vector<mainwindow::CommandItem> transport;
    for (const mainwindow::Command &command : mainwindow::commands())
        if (command.group == mainwindow::CommandGroup::Transport)
            transport.push_back(command.item);
    for (const auto order : {mainwindow::transportEnableOrder(), mainwindow::transportDisableOrder()}) {
        EXPECT_EQ(order.size(), transport.size());
        for (const mainwindow::CommandItem item : transport)
            EXPECT_EQ(std::ranges::count(order, item), 1);
    }
}

TEST_F(TransportTest, ExitWhilePlayingClosesTheDeviceAtOnce)
{
    startLongFile();
    window->Control_exit->trigger();
    EXPECT_FALSE(window->MciPlayer1->isOpen());
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace discavo::testing
