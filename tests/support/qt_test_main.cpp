#include <QApplication>
#include "support/font_configuration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Widget tests need a QApplication; they run without a display unless told otherwise.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A machine without any sound still plays files in tests, into the fake output kept for
    // them; the program itself refuses to play sound into nothing.
    if (!qEnvironmentVariableIsSet("DISCAVO_TEST_AUDIO_SINK"))
        qputenv("DISCAVO_TEST_AUDIO_SINK", "fakesink");
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    discavo::test::dropFontConfiguration();
    return status;
}
