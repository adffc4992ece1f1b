#include "controls/application_shell.h"

#include "support/font_configuration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Tests of the program's windows run inside the program's own application object, so
// the default exception box and the application title behave as in the program.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A machine without any sound still plays files in tests, into the fake output kept for
    // them; the program itself refuses to play sound into nothing.
    if (!qEnvironmentVariableIsSet("DISCAVO_TEST_AUDIO_SINK"))
        qputenv("DISCAVO_TEST_AUDIO_SINK", "fakesink");
    ::testing::InitGoogleMock(&argc, argv);
    discavo::controls::ApplicationShell app(argc, argv);
    const int status = RUN_ALL_TESTS();
    discavo::test::dropFontConfiguration();
    return status;
}
