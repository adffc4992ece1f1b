#include "media_fixtures.h"

#include "media/media_control.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace discavo::media {
namespace {

// Used to fail at open with "no length": the length of an MP3 without a header frame is
// only an estimate from its bit rate, which came a moment after the device prerolled.
TEST(Mp3WithoutHeaderFrame, OpensWithItsLengthEstimatedFromTheBitRate)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("plain.mp3"));
    test::writeEncoded(file, QStringLiteral("mp3-no-header"), 3);
    MediaControl control;
    control.setFileName(file);
    control.open();
    EXPECT_NEAR(control.length(), 3000, 150);
    control.play();
    EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
}

} // namespace
} // namespace discavo::media
