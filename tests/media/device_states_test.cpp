// The pipeline device's table of states, read as a function: every cell of the table in
// docs/ARCHITECTURE.md is the code's own (the document shows the code's words, and this
// test prints the table to paste when they differ), and each cell does what it says.

#include "media/mci/engine/pipeline_states.h"
#include "media/mci/error_table.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sstream>

namespace discavo::mci::states {
namespace {

constexpr int64_t kS = 1'000'000'000;

std::string markdownTable()
{
    std::ostringstream out;
    out << "| state \\ event |";
    for (const char *name : kEventNames)
        out << ' ' << name << " |";
    out << "\n|---|";
    for (size_t e = 0; e < kEvents; ++e)
        out << "---|";
    for (size_t s = 0; s < kStates; ++s) {
        out << "\n| " << kStateNames[s] << " |";
        for (const Cell &cell : kTable[s])
            out << ' ' << cell.words << " |";
    }
    return out.str();
}

// The table as the document has it: the lines from its heading row to the first line that
// is no table row.
std::string documentTable()
{
    QFile doc(QDir::cleanPath(QStringLiteral(DISCAVO_TEST_DATA_DIR "/../../docs/ARCHITECTURE.md")));
    if (!doc.open(QIODevice::ReadOnly))
        return "(docs/ARCHITECTURE.md cannot be read)";
    QStringList rows;
    for (const QString &line : QString::fromUtf8(doc.readAll()).split(u'\n')) {
        if (rows.isEmpty() && !line.startsWith(QStringLiteral("| state \\ event |")))
            continue;
        if (!line.startsWith(u'|'))
            break;
        rows << line;
    }
    return rows.join(u'\n').toStdString();
}

TEST(DeviceStates, TheDocumentShowsTheCodesTable)
{
    EXPECT_EQ(documentTable(), markdownTable())
        << "docs/ARCHITECTURE.md's table differs from the code's; the code's is:\n"
        << markdownTable();
}

// Where a device stands in each state before the event: prerolled at 2 s of a 10 s medium.
Status standing(State state)
{
    Status s;
    s.state = state;
    s.lengthNs = 10 * kS;
    s.hereNs = 2 * kS;
    s.endNs = 10 * kS;
    s.prerolledAtNs = state == State::Playing ? -1 : 2 * kS;
    if (state == State::Faulted)
        s.fault = MciError{kErrDamagedFile, {}, {}, 90};
    s.restartedAt = 100;
    return s;
}

// One event of each kind, in the table's order. The audio output plays at 3 s; the command
// began at message 200; the failure is carried by message 150, made after the last restart;
// the exact length turns out to be 1 s.
Event sample(size_t kind)
{
    const std::array<Event, kEvents> events{
        Opened{10 * kS},
        Seek{5 * kS},
        Play{5 * kS, -1, 3 * kS, 200},
        Stop{3 * kS},
        Pause{3 * kS},
        Resume{},
        Step{4 * kS, 200},
        Settled{},
        Ended{},
        Failed{MciError{kErrDriver, {}, {}, 150}, 3 * kS},
        Lacking{"H.264 decoder"},
        Measured{1 * kS},
    };
    return events[kind];
}

std::string effectNames(const Transition &t)
{
    std::string names;
    for (const Effect &effect : t.effects) {
        static const char *const kNames[] = {"seek", "pause", "run", "halt", "show", "refuse"};
        names += (names.empty() ? "" : ",") + std::string(kNames[effect.index()]);
    }
    return names;
}

// What the cell does, written "NextState effects @here" (seconds), "tell" when the
// listener hears of it.
std::string outcome(const Transition &t)
{
    std::string text = kStateNames[size_t(t.status.state)];
    if (const std::string effects = effectNames(t); !effects.empty())
        text += ' ' + effects;
    text += " @" + std::to_string(t.status.hereNs / kS);
    if (t.tell)
        text += " tell";
    return text;
}

TEST(DeviceStates, EachCellDoesWhatItSays)
{
    // clang-format off
    const std::array<std::array<const char *, kEvents>, kStates> expected{{
        //  Opened        Seek                Play                      Stop               Pause             Resume                Step              Settled       Ended                   Failed                   Lacking       Measured
        {{"Stopped @0", "Opening @2",        "Opening @2",              "Opening @2",      "Opening @2",     "Opening @2",         "Opening @2",     "Opening @2", "Opening @2",           "Opening @2",            "Opening @2", "Opening @2"}},
        {{"Stopped @2", "Stopped seek @5",   "Playing show,seek,run @5", "Stopped @2",     "Stopped @2",     "Stopped refuse @2",  "Paused seek @4", "Stopped @2", "Stopped @2",           "Faulted halt @2 tell",  "Stopped @2", "Stopped @1 tell"}},
        {{"Playing @2", "Stopped seek @5",   "Playing show,seek,run @5", "Stopped pause @3", "Paused pause @3", "Playing refuse @2", "Paused seek @4", "Playing @2", "Stopped @10 tell",     "Faulted halt @3 tell",  "Playing @2", "Playing @1 tell"}},
        {{"Paused @2",  "Stopped seek @5",   "Playing show,seek,run @5", "Stopped pause @2", "Paused @2",     "Playing show,run @2", "Paused seek @4", "Paused @2",  "Stopped @10 tell",     "Faulted halt @2 tell",  "Paused @2",  "Paused @1 tell"}},
        {{"Faulted @2", "Faulted seek @5",   "Playing show,seek,run @5", "Faulted @2",     "Faulted @2",     "Faulted refuse @2",  "Paused seek @4", "Faulted @2", "Faulted @2",           "Faulted @2",            "Faulted @2", "Faulted @1 tell"}},
    }};
    // clang-format on
    for (size_t s = 0; s < kStates; ++s) {
        for (size_t e = 0; e < kEvents; ++e) {
            const Transition t = next(standing(State(s)), sample(e));
            EXPECT_EQ(outcome(t), expected[s][e])
                << kStateNames[s] << " x " << kEventNames[e] << ": \"" << kTable[s][e].words << '"';
        }
    }
}

TEST(DeviceStates, AFaultIsTheFirstErrorAndTheCommandsThatStartAgainClearIt)
{
    Transition t = next(standing(State::Playing), sample(9));
    ASSERT_TRUE(t.status.fault);
    EXPECT_EQ(t.status.fault->message, 150u);
    EXPECT_EQ(t.status.prerolledAtNs, -1) << "a failed pipeline is prerolled nowhere";

    t = next(t.status, Failed{MciError{kErrDamagedFile, {}, {}, 151}, 0});
    EXPECT_EQ(t.status.fault->message, 150u) << "an echo replaced the fault";

    for (const Event &restart : {sample(2), sample(6)}) {
        const Transition started = next(t.status, restart);
        EXPECT_FALSE(started.status.fault);
        EXPECT_EQ(started.status.restartedAt, 200u);
        // An echo of the old failure made before the command, handled after it.
        const Transition echo = next(started.status, Failed{MciError{kErrDamagedFile, {}, {}, 152}, 0});
        EXPECT_EQ(echo.status.state, started.status.state) << "an echo of an old failure stopped the device";
        EXPECT_TRUE(echo.effects.empty());
        const Transition fresh = next(started.status, Failed{MciError{kErrDamagedFile, {}, {}, 201}, 0});
        EXPECT_EQ(fresh.status.state, State::Faulted) << "a new failure after the restart went unseen";
    }
}

TEST(DeviceStates, MessageNumbersCompareAcrossTheirWrap)
{
    EXPECT_TRUE(madeBefore(1, 2));
    EXPECT_FALSE(madeBefore(2, 2));
    EXPECT_FALSE(madeBefore(3, 2));
    EXPECT_TRUE(madeBefore(0xFFFF'FFF0u, 5)) << "a number just before the wrap is older";
    EXPECT_FALSE(madeBefore(5, 0xFFFF'FFF0u));
}

TEST(DeviceStates, APluginNamedMissingNamesOnlyTheErrorsBeforeTheNextCommand)
{
    const Transition lacking = next(standing(State::Playing), Lacking{"H.264 decoder"});
    const Transition failed = next(lacking.status, Failed{MciError{kErrInvalidFile, {}, {}, 150}, 0});
    ASSERT_TRUE(failed.status.fault);
    EXPECT_EQ(failed.status.fault->code, kErrMissingDecoder);
    EXPECT_EQ(failed.status.fault->detail, "H.264 decoder");
    EXPECT_EQ(failed.status.fault->message, 150u) << "renamed, the error lost its identity";

    const Transition paused = next(lacking.status, Pause{3 * kS});
    const Transition later = next(paused.status, Failed{MciError{kErrInvalidFile, {}, {}, 150}, 0});
    EXPECT_EQ(later.status.fault->code, kErrInvalidFile) << "a stale missing plugin renamed a later error";

    const MciError other{kErrDriver, {}, {}, 7};
    EXPECT_EQ(nameFailure(other, "x").code, kErrDriver) << "only an unreadable file is a missing plugin's doing";
}

TEST(DeviceStates, PrerolledRightThereNoSecondSeek)
{
    const struct {
        const char *what;
        State state;
        Event event;
        bool seeks;
    } cases[] = {
        {"seek to the place prerolled", State::Stopped, Seek{2 * kS}, false},
        {"seek to the place prerolled while paused", State::Paused, Seek{2 * kS}, false},
        {"seek to where it plays: not prerolled", State::Playing, Seek{2 * kS}, true},
        {"play from the place prerolled", State::Stopped, Play{2 * kS, -1, 2 * kS, 200}, false},
        {"play to an end: the end is armed by a seek", State::Stopped, Play{2 * kS, 8 * kS, 2 * kS, 200}, true},
        {"play after a fault: the flow restarts", State::Faulted, Play{2 * kS, -1, 2 * kS, 200}, true},
        {"a step always lands on its frame", State::Paused, Step{2 * kS, 200}, true},
    };
    for (const auto &c : cases) {
        const Transition t = next(standing(c.state), c.event);
        EXPECT_EQ(effectNames(t).find("seek") != std::string::npos, c.seeks) << c.what;
    }
}

TEST(DeviceStates, APlayWithNothingLeftStopsWhereItIs)
{
    for (const State state : {State::Stopped, State::Playing, State::Paused}) {
        const Transition t = next(standing(state), Play{10 * kS, -1, 3 * kS, 200});
        EXPECT_EQ(t.status.state, State::Stopped) << kStateNames[size_t(state)];
        EXPECT_EQ(t.status.hereNs, state == State::Playing ? 3 * kS : 2 * kS) << kStateNames[size_t(state)];
        EXPECT_EQ(effectNames(t).find("run"), std::string::npos);
    }
}

TEST(DeviceStates, AMeasuredLengthMovesOnlyAnEndAtTheOldLength)
{
    const struct {
        const char *what;
        int64_t endNs;
        int64_t measuredNs;
        int64_t wantEndNs;
    } cases[] = {
        {"a request to the end runs to the longer exact end", 10 * kS, 12 * kS, 12 * kS},
        {"a request to the end runs to the shorter exact end", 10 * kS, 8 * kS, 8 * kS},
        {"a request to a place of its own keeps it", 6 * kS, 12 * kS, 6 * kS},
    };
    for (const auto &c : cases) {
        Status s = standing(State::Playing);
        s.endNs = c.endNs;
        const Transition t = next(s, Measured{c.measuredNs});
        EXPECT_EQ(t.status.lengthNs, c.measuredNs) << c.what;
        EXPECT_EQ(t.status.endNs, c.wantEndNs) << c.what;
        EXPECT_TRUE(t.effects.empty()) << c.what << ": the pipeline runs on as it is";
        // The end reached afterwards is the new one.
        EXPECT_EQ(next(t.status, Ended{}).status.hereNs, c.wantEndNs) << c.what;
    }
}

} // namespace
} // namespace discavo::mci::states
