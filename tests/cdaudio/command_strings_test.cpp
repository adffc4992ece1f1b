/*
 * Feeds command strings to CommandStringInterpreter and checks both the result and the calls that
 * reach the tray. The interpreter remembers open aliases from one string to the next, so a test's
 * strings work as a sequence: open, then set, then close. A fake tray logs its calls and returns
 * results chosen by the test. One table holds sequences that must succeed and another holds
 * strings that must fail before the tray is touched. The rest covers a missing drive, a stuck tray
 * and the system's own tray on a machine without a drive.
 */
#include "media/mci/error_table.h"
#include "media/mci/cd/cdio_handles.h"
#include "media/mci/cd/command_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace discavo::mci {
namespace {

// A tray that moves, for a machine without a drive. It logs what the interpreter asked of it.
struct TrayLog {
    // In call order, with failed calls included.
    std::vector<std::string> calls;
    // What the fake returns from now on: 0 means success, and a test sets an error code before the
    // command that should fail.
    int32_t findResult = 0;
    int32_t doorResult = 0;
};

// The interpreter owns the tray, so the log lives outside it, where a test can still read it and
// change the results.
class FakeTray final : public CdTray {
public:
    explicit FakeTray(TrayLog &log) : log_(log) {}
    int32_t findDrive() override { return record("find", log_.findResult); }
    int32_t openDoor() override { return record("open door", log_.doorResult); }
    int32_t closeDoor() override { return record("close door", log_.doorResult); }

private:
    int32_t record(const char *call, int32_t result)
    {
        // Logged before the result is returned, so the log shows what was attempted and not just
        // what worked.
        log_.calls.emplace_back(call);
        return result;
    }
    // A reference, so the log must outlive the tray.
    TrayLog &log_;
};

class CommandStrings : public ::testing::Test {
protected:
    MciStringResult run(const char16_t *command) { return interpreter.execute(command); }

    // Must stay declared before the interpreter: its tray refers to this log, and members are
    // destroyed in reverse order.
    TrayLog tray;
    CommandStringInterpreter interpreter{std::make_unique<FakeTray>(tray)};
};

struct TraySequence {
    const char *name;
    std::vector<const char16_t *> commands;
    std::vector<std::string> trayCalls;
    friend void PrintTo(const TraySequence &s, std::ostream *os) { *os << s.name; }
};

class TrayCommandStrings : public CommandStrings, public ::testing::WithParamInterface<TraySequence> {};

TEST_P(TrayCommandStrings, SucceedAndMoveTheTray)
{
    // The strings share one interpreter, so an alias opened by the first is there for the next.
    for (const char16_t *command : GetParam().commands) {
        const MciStringResult r = run(command);
        EXPECT_TRUE(r.ok()) << QString::fromUtf16(command).toStdString() << " -> " << r.error;
        EXPECT_TRUE(r.text.isEmpty());
    }
    // Compares the whole log, so an extra, missing or reordered call fails. An open looks for the
    // drive once, a door command moves the tray once, and a close adds nothing.
    EXPECT_EQ(tray.calls, GetParam().trayCalls);
}

// Opening twice looks for the drive twice even when the first alias is still open, as the two
// shareable aliases show. An alias can be opened again after its close, and without an alias the
// device name takes its place.
INSTANTIATE_TEST_SUITE_P(
    Table, TrayCommandStrings,
    ::testing::Values(TraySequence{"EjectAsTheTrayCommandSendsIt",
                                   {u"open cdaudio alias cd shareable ", u"set cd door open", u"close cd"},
                                   {"find", "open door"}},
                      TraySequence{"CloseAsTheTrayCommandSendsIt",
                                   {u"open cdaudio alias cd shareable ", u"set cd door closed", u"close cd"},
                                   {"find", "close door"}},
                      TraySequence{"KeywordsAndAliasInAnyCase",
                                   {u"OPEN CDAUDIO ALIAS Cd SHAREABLE", u"Set cD Door Open", u"CLOSE cd"},
                                   {"find", "open door"}},
                      TraySequence{
                          "ExtraBlanksAndTabs",
                          {u"  open\tcdaudio   alias cd   shareable  ", u" set  cd door  closed ", u"close   cd\t"},
                          {"find", "close door"}},
                      TraySequence{"NotShareableAndFlagsInAnyOrder",
                                   {u"open cdaudio shareable alias tray", u"set tray door open", u"close tray",
                                    u"open cdaudio alias tray", u"set tray door closed", u"close tray"},
                                   {"find", "open door", "find", "close door"}},
                      TraySequence{"DeviceNameAsAliasWhenNoneIsGiven",
                                   {u"open cdaudio", u"set cdaudio door open", u"close cdaudio"},
                                   {"find", "open door"}},
                      TraySequence{"TwoShareableAliases",
                                   {u"open cdaudio alias a shareable", u"open cdaudio alias b shareable",
                                    u"set b door open", u"close a", u"close b"},
                                   {"find", "find", "open door"}}),
    [](const auto &info) { return std::string(info.param.name); });

// One string that must fail, with the strings that bring the interpreter to the state it needs.
struct BadString {
    const char *name;
    std::vector<const char16_t *> before; // each must succeed
    const char16_t *command;
    int32_t error;
    friend void PrintTo(const BadString &s, std::ostream *os) { *os << s.name; }
};

class BadCommandStrings : public CommandStrings, public ::testing::WithParamInterface<BadString> {};

TEST_P(BadCommandStrings, FailWithTheirNumberAndText)
{
    // Must be an ASSERT: if the setup failed, the command could still fail, but for another reason
    // than the one under test.
    for (const char16_t *command : GetParam().before)
        ASSERT_TRUE(run(command).ok()) << QString::fromUtf16(command).toStdString();
    // Taken after the setup, whose opens have already logged "find".
    const std::size_t trayCallsBefore = tray.calls.size();

    const MciStringResult r = run(GetParam().command);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, GetParam().error);
    // A failed command returns its error's text in the field that is empty on success.
    EXPECT_EQ(r.text, errorText(GetParam().error));
    EXPECT_NE(r.text, errorText(-1)) << "every failure has a text of its own";
    EXPECT_EQ(tray.calls.size(), trayCallsBefore) << "a bad string must not reach the tray";
}

// Shareable, so a second open that lacks the word is refused for that lack alone.
const std::vector<const char16_t *> kOpened{u"open cdaudio alias cd shareable"};

// In AliasOpenTwice both opens are shareable, so only the alias can clash, and CD matches cd. The
// two busy cases show that sharing needs the word in both opens: leaving it out of either one is
// enough to be refused.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandStrings,
    ::testing::Values(BadString{"Empty", {}, u"", kErrUnrecognizedCommand},
                      BadString{"OnlyBlanks", {}, u"   ", kErrUnrecognizedCommand},
                      BadString{"UnknownCommand", kOpened, u"play cd", kErrUnrecognizedCommand},
                      BadString{"OtherDeviceType", {}, u"open waveaudio alias cd", kErrInvalidDevice},
                      BadString{"OpenWithoutDevice", {}, u"open", kErrInvalidDevice},
                      BadString{"AliasWithoutName", {}, u"open cdaudio alias", kErrUnrecognizedKeyword},
                      BadString{"MisspelledShareable", {}, u"open cdaudio alias cd sharable", kErrUnrecognizedKeyword},
                      BadString{"TwoAliases", {}, u"open cdaudio alias a alias b", kErrUnrecognizedKeyword},
                      BadString{"SetBeforeOpen", {}, u"set cd door open", kErrNoOpenDevice},
                      BadString{"CloseBeforeOpen", {}, u"close cd", kErrNoOpenDevice},
                      BadString{"UnknownAlias", kOpened, u"set dc door open", kErrNoOpenDevice},
                      BadString{"SetWithoutAlias", kOpened, u"set", kErrNoOpenDevice},
                      BadString{
                          "AliasGoneAfterClose", {kOpened[0], u"close cd"}, u"set cd door open", kErrNoOpenDevice},
                      BadString{"DoorAjar", kOpened, u"set cd door ajar", kErrUnrecognizedKeyword},
                      BadString{"DoorWithoutState", kOpened, u"set cd door", kErrUnrecognizedKeyword},
                      BadString{"NotTheDoor", kOpened, u"set cd window open", kErrUnrecognizedKeyword},
                      BadString{"WordAfterDoorState", kOpened, u"set cd door open now", kErrUnrecognizedKeyword},
                      BadString{"WordAfterClose", kOpened, u"close cd now", kErrUnrecognizedKeyword},
                      BadString{"AliasOpenTwice", kOpened, u"OPEN cdaudio alias CD shareable", kErrDuplicateAlias},
                      BadString{"SecondOpenNotShareable", kOpened, u"open cdaudio alias other", kErrDeviceBusy},
                      BadString{"FirstOpenNotShareable",
                                {u"open cdaudio alias cd"},
                                u"open cdaudio alias other shareable",
                                kErrDeviceBusy}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommandStrings, NoDriveFailsTheOpenAndLeavesNoAlias)
{
    tray.findResult = kErrNoCdDrive;
    const MciStringResult r = run(u"open cdaudio alias cd shareable ");
    EXPECT_EQ(r.error, kErrNoCdDrive);
    EXPECT_EQ(r.text, QStringLiteral("找不到 CD-ROM 驱动器。"));
    // The door would work, since doorResult is still 0, so a leftover alias would make this
    // command succeed.
    EXPECT_EQ(run(u"set cd door open").error, kErrNoOpenDevice);
    EXPECT_EQ(run(u"close cd").error, kErrNoOpenDevice);
}

TEST_F(CommandStrings, TrayThatWillNotMoveFailsTheSetButKeepsTheAlias)
{
    ASSERT_TRUE(run(u"open cdaudio alias cd shareable ").ok());
    // Both door commands return this result. The open above needed only findDrive.
    tray.doorResult = kErrTrayFailed;
    // The second command also shows that the first failure kept the alias; otherwise the error
    // would be kErrNoOpenDevice.
    for (const char16_t *command : {u"set cd door open", u"set cd door closed"}) {
        const MciStringResult r = run(command);
        EXPECT_EQ(r.error, kErrTrayFailed);
        EXPECT_EQ(r.text, QStringLiteral("无法打开或关闭 CD-ROM 托盘。"));
    }
    EXPECT_TRUE(run(u"close cd").ok());
}

// The real libcdio path. Tests never move a real tray: on a machine with a drive they skip.
class SystemTray : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running at all, so no tray call is made.
        if (!defaultCdDrive().empty())
            GTEST_SKIP() << "this machine has a CD drive: " << defaultCdDrive();
    }
};

TEST_F(SystemTray, WithoutADriveEveryTrayCallFailsAsNoDrive)
{
    const std::unique_ptr<CdTray> tray = makeSystemCdTray();
    EXPECT_EQ(tray->findDrive(), kErrNoCdDrive);
    // Asked even though findDrive has failed: the door calls must report the missing drive
    // themselves and not rely on the caller to stop.
    EXPECT_EQ(tray->openDoor(), kErrNoCdDrive);
    EXPECT_EQ(tray->closeDoor(), kErrNoCdDrive);
}

TEST_F(SystemTray, WithoutADriveTheTrayCommandStringsFailCleanly)
{
    // Built without a tray of the test's own, unlike the fixture's interpreter.
    CommandStringInterpreter interpreter;
    const MciStringResult open = interpreter.execute(u"open cdaudio alias cd shareable ");
    EXPECT_EQ(open.error, kErrNoCdDrive);
    EXPECT_FALSE(open.text.isEmpty());
    // The failed open left no alias, so these fail on the name and not with kErrNoCdDrive.
    for (const char16_t *command : {u"set cd door open", u"set cd door closed", u"close cd"})
        EXPECT_EQ(interpreter.execute(command).error, kErrNoOpenDevice);
}

} // namespace
} // namespace discavo::mci
