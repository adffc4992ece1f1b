#include "media_fixtures.h"
#include "media_test_support.h"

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

// Two MP3 decoders tie on rank; libav's, which would load libavcodec and every codec library
// it links, must not be the one picked.
TEST(Mp3Decoding, PlaysWithoutLoadingLibav)
{
    if (test::libraryMapped("libavcodec"))
        GTEST_SKIP() << "an earlier test in this process loaded libav";
    QTemporaryDir folder; // not the shared fixtures: making them encodes with libav
    const QString file = folder.filePath(QStringLiteral("clip.mp3"));
    test::writeEncoded(file, QStringLiteral("mp3"));
    ASSERT_FALSE(test::libraryMapped("libavcodec"));
    MediaControl control(test::testEnvironment());
    control.setFileName(file);
    control.open();
    control.play();
    EXPECT_TRUE(test::waitUntil([&] { return control.position() > 200; }, std::chrono::seconds(10)));
    EXPECT_FALSE(test::libraryMapped("libavcodec"));
}

} // namespace
} // namespace discavo::media
