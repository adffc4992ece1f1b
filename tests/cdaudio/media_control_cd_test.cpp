/*
 * Plays track stubs through MediaControl, with a disc image as the CD drive. The fixture writes
 * the image and hands its path to the control in a DeviceEnvironment; a test then sets a stub as
 * the file name and opens it. One test jumps close to the end during playback and lets the track
 * finish, and the other opens a track that the disc lacks.
 */
#include "cd_image.h"
#include "cda_stub_bytes.h"

#include "media/media_control.h"
#include "media/mci/error_table.h"
#include "media/mci/device_environment.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace discavo::media {
namespace {

using mci::cdtest::ImageTrack;

// At 75 sectors a second, the 225 sectors of track 2 last 3000 ms.
const std::vector<ImageTrack> kDisc{{true, 150, 440}, {true, 225, 880}};

// The media control plays a ".cda" file the way the playback handlers drive any file.
class MediaControlCd : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto env = std::make_shared<mci::DeviceEnvironment>();
        env->cdDrive = mci::cdtest::writeCdImage(dir.path(), QStringLiteral("disc"), kDisc).toStdString();
        control = std::make_unique<MediaControl>(env);
    }
    QString stub(int track)
    {
        // No zero padding here, so track 2 is Track2.cda; the track number is read from the stub's
        // bytes.
        QString path = dir.filePath(QStringLiteral("Track%1.cda").arg(track));
        mci::cdtest::writeFile(path, mci::cdtest::cdaStubBytes(mci::cdtest::cdaStubForTrack(uint16_t(track))));
        return path;
    }
    void waitWhilePlaying()
    {
        for (int i = 0; i < 600 && control->mode() == TMPModes::mpPlaying; ++i)
            QTest::qWait(50);
    }

    QTemporaryDir dir;
    // Declared after the folder, so the control is destroyed before its files are deleted.
    std::unique_ptr<MediaControl> control;
};

TEST_F(MediaControlCd, JumpThenResumePlaysOnToTheTracksEnd)
{
    control->setFileName(stub(2));
    control->open();
    control->setPosition(0);
    control->setTimeFormat(TMPTimeFormats::tfMilliseconds);
    const int32_t length = control->length();
    EXPECT_EQ(length, 3000);
    control->setEndPos(length);
    control->play();
    EXPECT_EQ(control->mode(), TMPModes::mpPlaying);

    control->setTimeFormat(TMPTimeFormats::tfMilliseconds);
    // Jumps to 2600 ms while playing, leaving 400 ms. The end position set before play must still
    // hold after the resume.
    control->setPosition(length - 400);
    control->resume();
    EXPECT_EQ(control->mode(), TMPModes::mpPlaying);
    waitWhilePlaying();
    EXPECT_EQ(control->mode(), TMPModes::mpStopped);
    EXPECT_EQ(control->position(), length);
    EXPECT_EQ(control->error(), 0);
}

TEST_F(MediaControlCd, MissingTrackFailsTheOpenWithItsText)
{
    control->setFileName(stub(3));
    try {
        control->open();
        ADD_FAILURE() << "a stub for a track the disc lacks opened";
    } catch (const EMCIDeviceError &e) {
        // Only the start is compared, so the message may go on after the error's text.
        EXPECT_TRUE(e.text().startsWith(mci::errorText(mci::kErrNoSuchTrack))) << e.text().toStdString();
    }
    EXPECT_EQ(control->error(), mci::kErrNoSuchTrack);
    EXPECT_FALSE(control->isOpen());
}

} // namespace
} // namespace discavo::media
