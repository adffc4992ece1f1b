// The CD tray command: three command strings, a believed door state, boxes on failure.

#include "playback_fixture.h"

#include "media/mci/cd/cd_tray.h"

namespace discavo::testing {
namespace {

// A tray that moves, for machines without a drive; it records what it was asked.
struct RecordingTray : mci::CdTray {
    explicit RecordingTray(std::vector<std::string> *log) : log(log) {}
    int32_t findDrive() override
    {
        log->push_back("find");
        return 0;
    }
    int32_t openDoor() override
    {
        log->push_back("open door");
        return 0;
    }
    int32_t closeDoor() override
    {
        log->push_back("close door");
        return 0;
    }
    std::vector<std::string> *log;
};

class TrayCommandTest : public PlaybackTest {
protected:
    // The window's CD drive now has a tray that moves and records what it was asked.
    void useRecordingTray(std::vector<std::string> *log)
    {
        auto environment = std::make_shared<mci::DeviceEnvironment>();
        environment->cdTray = [log] { return std::make_unique<RecordingTray>(log); };
        createWindow(environment);
    }
};

TEST_F(TrayCommandTest, OpensThenClosesTheDoorAndTogglesTheBelief)
{
    std::vector<std::string> log;
    useRecordingTray(&log);
    ASSERT_EQ(mainwindow::unitState.DoorClosed, 1);

    window->Control_ejectCD->trigger();
    EXPECT_EQ(mainwindow::unitState.DoorClosed, 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "open door");

    window->Control_ejectCD->trigger();
    EXPECT_EQ(mainwindow::unitState.DoorClosed, 1);
    EXPECT_EQ(log.back(), "close door");
}

TEST_F(TrayCommandTest, WithoutADriveEachFailingStringShowsItsBoxAndTheBeliefStillToggles)
{
    // The system's default drive: there is none on the test machines.
    int boxes = 0;
    std::function<void(QWidget *)> answer = [&](QWidget *modal) {
        ++boxes;
        modal->close();
        whenModalShown(answer, 500);
    };
    whenModalShown(answer, 2000);
    window->Control_ejectCD->trigger();
    EXPECT_GE(boxes, 1);
    EXPECT_EQ(mainwindow::unitState.DoorClosed, 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TrayCommandTest, LeavesAPlayingFileAlone)
{
    std::vector<std::string> log;
    useRecordingTray(&log);
    select(wav("tune.wav", 3000));
    play();
    window->Control_ejectCD->trigger();
    EXPECT_EQ(window->MciPlayer1->mode(), media::TMPModes::mpPlaying);
}

} // namespace
} // namespace discavo::testing
