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

// One second in nanoseconds, the unit of the places and lengths below.
constexpr int64_t kS = 1'000'000'000;

// The text has no newline after its last row, because documentTable() joins its rows without one
// and the two strings are compared whole.
std::string markdownTable()
{
    std::ostringstream out;
    out << "| state \\ event |";
    for (const char *name : kEventNames)
        out << ' ' << name << " |";
    out << "\n|---|";
    // One dash cell for each event, after the one already written for the state column.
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
    // The sentence returned here can never equal a table, so an unreadable document fails the
    // comparison and the message shows why.
    if (!doc.open(QIODevice::ReadOnly))
        return "(docs/ARCHITECTURE.md cannot be read)";
    QStringList rows;
    for (const QString &line : QString::fromUtf8(doc.readAll()).split(u'\n')) {
        // Lines before the heading row are skipped, other tables included. If the heading is
        // missing, no row is collected and the result is an empty string.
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
    // The comparison is exact to the character: a doubled space or a column realigned in the
    // document fails it, even with the same words.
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
    // -1 means prerolled nowhere. A playing pipeline has moved on from where it was prerolled, so
    // a seek to the same 2 s must be carried out there, while a stopped or paused one can skip it.
    s.prerolledAtNs = state == State::Playing ? -1 : 2 * kS;
    if (state == State::Faulted)
        s.fault = MciError{kErrDamagedFile, {}, {}, 90};
    // Messages numbered below 100 count as older than the last restart. The samples' 150 is newer
    // and is heeded, and their command number 200 is newer still.
    s.restartedAt = 100;
    return s;
}

// One event of each kind, in the table's order. The audio output plays at 3 s; the command
// began at message 200; the failure and the end are carried by message 150, made after the
// last restart; the exact length turns out to be 1 s.
Event sample(size_t kind)
{
    // The order has to match the columns of kTable and kEventNames, because callers pick by index:
    // sample(2) is the Play, sample(6) the Step and sample(9) the Failed.
    const std::array<Event, kEvents> events{
        Opened{10 * kS},
        Seek{5 * kS, 200},
        Play{5 * kS, -1, 3 * kS, 200},
        Stop{3 * kS},
        Pause{3 * kS},
        Resume{},
        Step{4 * kS, 200},
        Settled{150},
        Ended{150},
        Failed{MciError{kErrDriver, {}, {}, 150}, 3 * kS},
        Lacking{"H.264 decoder"},
        Measured{1 * kS},
        Closed{3 * kS},
    };
    return events[kind];
}

std::string effectNames(const Transition &t)
{
    std::string names;
    for (const Effect &effect : t.effects) {
        // Indexed by the variant's index, so the names must follow the order of Effect's
        // alternatives. A new alternative needs its name here, or the index would run past the
        // array.
        static const char *const kNames[] = {"seek", "pause", "run", "halt", "show", "hide", "refuse"};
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
    // Integer division drops parts of a second, which is why the samples use whole seconds.
    text += " @" + std::to_string(t.status.hereNs / kS);
    if (t.tell)
        text += " tell";
    return text;
}

TEST(DeviceStates, EachCellDoesWhatItSays)
{
    // clang-format off
    const std::array<std::array<const char *, kEvents>, kStates> expected{{
        //  Opened        Seek                Play                      Stop               Pause             Resume                Step              Settled       Ended                   Failed                   Lacking       Measured           Closed
        {{"Stopped @0", "Opening @2",        "Opening @2",              "Opening @2",      "Opening @2",     "Opening @2",         "Opening @2",     "Opening @2", "Opening @2",           "Opening @2",            "Opening @2", "Opening @2",      "Opening @2"}},
        {{"Stopped @2", "Stopped seek @5",   "Playing show,seek,run @5", "Stopped @2",     "Stopped @2",     "Stopped refuse @2",  "Paused seek @4", "Stopped @2", "Stopped @2",           "Faulted halt @2 tell",  "Stopped @2", "Stopped @1 tell", "Stopped @2"}},
        {{"Playing @2", "Stopped seek @5",   "Playing show,seek,run @5", "Stopped pause @3", "Paused pause @3", "Playing refuse @2", "Paused seek @4", "Playing @2", "Stopped @10 tell",     "Faulted halt @3 tell",  "Playing @2", "Playing @1 tell", "Stopped pause @3 tell"}},
        {{"Paused @2",  "Stopped seek @5",   "Playing show,seek,run @5", "Stopped pause @2", "Paused @2",     "Playing show,run @2", "Paused seek @4", "Paused @2",  "Stopped @10 tell",     "Faulted halt @2 tell",  "Paused @2",  "Paused @1 tell",  "Stopped pause @2 tell"}},
        {{"Faulted @2", "Faulted seek @5",   "Playing show,seek,run @5", "Faulted @2",     "Faulted @2",     "Faulted refuse @2",  "Paused seek @4", "Faulted @2", "Faulted @2",           "Faulted @2",            "Faulted @2", "Faulted @1 tell", "Faulted @2"}},
    }};
    // clang-format on
    for (size_t s = 0; s < kStates; ++s) {
        for (size_t e = 0; e < kEvents; ++e) {
            // Each cell starts from a fresh standing status, so no result depends on another cell.
            // Playing x Pause reads "Paused pause @3", the place heard replacing the 2 s of the
            // status; Playing x Measured reads "Playing @1 tell", since 2 s lies beyond the new
            // length of 1 s and is pulled back to it.
            const Transition t = next(standing(State(s)), sample(e));
            EXPECT_EQ(outcome(t), expected[s][e])
                << kStateNames[s] << " x " << kEventNames[e] << ": \"" << kTable[s][e].words << '"';
        }
    }
}

TEST(DeviceStates, AFaultIsTheFirstErrorAndTheCommandsThatStartAgainClearIt)
{
    // sample(9) is the failure numbered 150. It is newer than the restart at 100, so the playing
    // device takes it as its fault.
    Transition t = next(standing(State::Playing), sample(9));
    ASSERT_TRUE(t.status.fault);
    EXPECT_EQ(t.status.fault->message, 150u);
    EXPECT_EQ(t.status.prerolledAtNs, -1) << "a failed pipeline is prerolled nowhere";

    t = next(t.status, Failed{MciError{kErrDamagedFile, {}, {}, 151}, 0});
    EXPECT_EQ(t.status.fault->message, 150u) << "an echo replaced the fault";

    // Play and Step both leave Faulted; a Seek does not, as the table above shows. Both begin from
    // the same faulted status.
    for (const Event &restart : {sample(2), sample(6)}) {
        const Transition started = next(t.status, restart);
        EXPECT_FALSE(started.status.fault);
        // The restart mark moves from 100 to the command's 200. Failure 152 below is therefore old
        // and dropped, while 201 is new and faults the device again.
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
    // Counting on from 0xFFFFFFF0 reaches 5 after 21 steps through the wrap, so the large number
    // is the older one. A plain less-than would answer the opposite.
    EXPECT_TRUE(madeBefore(0xFFFF'FFF0u, 5)) << "a number just before the wrap is older";
    EXPECT_FALSE(madeBefore(5, 0xFFFF'FFF0u));
}

TEST(DeviceStates, APluginNamedMissingNamesOnlyTheErrorsBeforeTheNextCommand)
{
    // Lacking changes neither state nor place; the status just remembers the name until a failure
    // can use it.
    const Transition lacking = next(standing(State::Playing), Lacking{"H.264 decoder"});
    const Transition failed = next(lacking.status, Failed{MciError{kErrInvalidFile, {}, {}, 150}, 0});
    ASSERT_TRUE(failed.status.fault);
    EXPECT_EQ(failed.status.fault->code, kErrMissingDecoder);
    EXPECT_EQ(failed.status.fault->detail, "H.264 decoder");
    // The number must survive the renaming, because the age of a failure is judged by it.
    EXPECT_EQ(failed.status.fault->message, 150u) << "renamed, the error lost its identity";

    // The Pause forgets the remembered name but does not move the restart mark. Failure 150 is
    // thus still accepted, only with its own code.
    const Transition paused = next(lacking.status, Pause{3 * kS});
    const Transition later = next(paused.status, Failed{MciError{kErrInvalidFile, {}, {}, 150}, 0});
    EXPECT_EQ(later.status.fault->code, kErrInvalidFile) << "a stale missing plugin renamed a later error";

    const MciError other{kErrDriver, {}, {}, 7};
    EXPECT_EQ(nameFailure(other, "x").code, kErrDriver) << "only an unreadable file is a missing plugin's doing";
}

TEST(DeviceStates, PrerolledRightThereNoSecondSeek)
{
    // The standing status is prerolled at 2 s, and the commands ask for that same place, so the
    // state, the end or the kind of command decides whether a seek is needed. The fields of Play
    // are start, end (-1 for none), place heard and command number.
    const struct {
        const char *what;
        State state;
        Event event;
        bool seeks;
    } cases[] = {
        {"seek to the place prerolled", State::Stopped, Seek{2 * kS, 200}, false},
        {"seek to the place prerolled while paused", State::Paused, Seek{2 * kS, 200}, false},
        {"seek to where it plays: not prerolled", State::Playing, Seek{2 * kS, 200}, true},
        {"play from the place prerolled", State::Stopped, Play{2 * kS, -1, 2 * kS, 200}, false},
        {"play to an end: the end is armed by a seek", State::Stopped, Play{2 * kS, 8 * kS, 2 * kS, 200}, true},
        {"play after a fault: the flow restarts", State::Faulted, Play{2 * kS, -1, 2 * kS, 200}, true},
        {"a step always lands on its frame", State::Paused, Step{2 * kS, 200}, true},
    };
    for (const auto &c : cases) {
        const Transition t = next(standing(c.state), c.event);
        // Only the presence of a seek is compared, not the whole list of effects; no other
        // effect's name contains "seek".
        EXPECT_EQ(effectNames(t).find("seek") != std::string::npos, c.seeks) << c.what;
    }
}

TEST(DeviceStates, APlayWithNothingLeftStopsWhereItIs)
{
    for (const State state : {State::Stopped, State::Playing, State::Paused}) {
        // The start of 10 s equals the length, so nothing remains to play. A playing device stops
        // at the 3 s heard, while a stopped or paused one keeps its 2 s.
        const Transition t = next(standing(state), Play{10 * kS, -1, 3 * kS, 200});
        EXPECT_EQ(t.status.state, State::Stopped) << kStateNames[size_t(state)];
        EXPECT_EQ(t.status.hereNs, state == State::Playing ? 3 * kS : 2 * kS) << kStateNames[size_t(state)];
        EXPECT_EQ(effectNames(t).find("run"), std::string::npos);
    }
}

TEST(DeviceStates, AMeasuredLengthMovesOnlyAnEndAtTheOldLength)
{
    // An end equal to the old length of 10 s means "to the end" and follows the measurement to 12
    // s or 8 s. An end of 6 s was asked for as such and stays.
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
        EXPECT_EQ(next(t.status, Ended{150}).status.hereNs, c.wantEndNs) << c.what;
    }
    // Measuring the same 10 s brings no news, so the listener is not told, unlike the measured 1 s
    // in the table above.
    const Transition same = next(standing(State::Playing), Measured{10 * kS});
    EXPECT_FALSE(same.tell) << "the length open already gave was told again";
}

// An end of stream made before a command's flushing seek belongs to data the seek threw
// away: handled after a Play, a Step or a Seek, it changes nothing; one made after does.
TEST(DeviceStates, AnEndMadeBeforeTheLastSeekIsDropped)
{
    const struct {
        const char *what;
        Event command;
    } commands[] = {
        {"play from elsewhere", Play{5 * kS, -1, 3 * kS, 200}},
        {"play to an end", Play{2 * kS, 8 * kS, 3 * kS, 200}},
        {"step", Step{4 * kS, 200}},
        {"seek", Seek{5 * kS, 200}},
    };
    for (const auto &c : commands) {
        // Four commands from four states, each combination starting from its own standing status
        // with the restart mark at 100.
        for (const State state : {State::Stopped, State::Playing, State::Paused, State::Faulted}) {
            const std::string what = std::string(c.what) + " from " + kStateNames[size_t(state)];
            Status before = standing(state);
            before.restartedAt = 100;
            const Transition commanded = next(before, c.command);
            // The command moved the mark to 200, so 199 is one too old. The 200 further down
            // counts as new, because a number is not made before itself.
            const Transition stale = next(commanded.status, Ended{199});
            EXPECT_EQ(stale.status.state, commanded.status.state) << what << ": an old end stopped it";
            EXPECT_EQ(stale.status.hereNs, commanded.status.hereNs) << what;
            EXPECT_FALSE(stale.tell) << what;
            const Transition fresh = next(commanded.status, Ended{200});
            // A Seek leaves the device stopped or faulted, where an end has nothing to stop; Play
            // and Step lead to Playing and Paused, where it must.
            if (commanded.status.state == State::Playing || commanded.status.state == State::Paused) {
                EXPECT_EQ(fresh.status.state, State::Stopped) << what << ": its own end went unseen";
            }
        }
    }
}

// A command's wait, message by message: the wait's seek settles only on its own ASYNC_DONE;
// the first failure made since the command began is the command's, named by a plugin
// lacking before it.
TEST(DeviceStates, AWaitSettlesOnItsOwnSeekAndFailsOnItsOwnErrors)
{
    const struct {
        const char *what;
        // The number of the wait's own seek, or none for an open, which settles on a message made
        // since the command began.
        std::optional<MessageId> seek;
        std::vector<Event> popped;
        bool settled;
        int32_t failure; // 0: none
    } cases[] = {
        {"open: a settle made since it began", std::nullopt, {Settled{201}}, true, 0},
        {"open: a settle from before is not its", std::nullopt, {Settled{199}}, false, 0},
        {"seek: the pause's settle is not the seek's", 210, {Settled{205}}, false, 0},
        {"seek: its own settle, made after it", 210, {Settled{205}, Settled{212}}, true, 0},
        {"seek: an older seek's settle", 210, {Settled{190}}, false, 0},
        {"an end settles nothing", 210, {Ended{211}}, false, 0},
        {"an old failure is not the command's", 210, {Failed{MciError{kErrDriver, {}, {}, 150}, 0}}, false, 0},
        {"a new failure is", 210, {Failed{MciError{kErrDamagedFile, {}, {}, 202}, 0}}, false, kErrDamagedFile},
        {"only the first",
         210,
         {Failed{MciError{kErrDamagedFile, {}, {}, 202}, 0}, Failed{MciError{kErrDriver, {}, {}, 203}, 0}},
         false,
         kErrDamagedFile},
        {"a plugin lacking names it",
         std::nullopt,
         {Lacking{"x"}, Failed{MciError{kErrInvalidFile, {}, {}, 202}, 0}},
         false,
         kErrMissingDecoder},
    };
    for (const auto &c : cases) {
        // The command began at 200 and its seek, where there is one, is 210. A settle numbered 205
        // is newer than the command but older than the seek, so it must not end the wait; 212
        // does. A failure needs only to be newer than 200, so 202 counts and 150 does not.
        Waiting w{200, c.seek};
        // Each event is folded into the result of the one before it, which is how a Lacking can
        // name a failure popped later.
        for (const Event &event : c.popped)
            w = fold(std::move(w), event);
        EXPECT_EQ(w.settled, c.settled) << c.what;
        EXPECT_EQ(w.failure ? w.failure->code : 0, c.failure) << c.what;
    }
}

// Effects that failed partway are undone: the pipeline goes back to where the status still
// says it is, and a window the command brought up goes again.
TEST(DeviceStates, AFailedTransitionIsUndone)
{
    const struct {
        const char *what;
        State state;
        // These flags tell what was tried, not what succeeded: moved is true where the seek itself
        // failed, and ran where the run did.
        bool moved, ran, shown;
        const char *effects;
        int64_t seekTo; // -1: no seek
    } cases[] = {
        {"a play's run failed after its seek, from stopped", State::Stopped, true, true, true, "seek,pause,hide",
         2 * kS},
        {"a play's seek failed, from paused", State::Paused, true, false, false, "seek", 2 * kS},
        {"a play's seek failed while playing: back where heard, running", State::Playing, true, false, true,
         "seek,run,hide", 3 * kS},
        {"a pause failed while playing: running again", State::Playing, false, false, false, "run", -1},
        {"a resume's run failed: paused again", State::Paused, false, true, false, "pause", -1},
        {"a refusal touched nothing", State::Stopped, false, false, false, "", -1},
    };
    for (const auto &c : cases) {
        // The 3 s are the place last heard. Only the playing device is sent back there; a stopped
        // or paused one returns to the 2 s its status holds.
        const std::vector<Effect> effects = undo(standing(c.state), 3 * kS, c.moved, c.ran, c.shown);
        std::string names;
        for (const Effect &effect : effects) {
            // undo() returns a bare list of effects and no Transition, so the names are joined
            // here. This array has to keep the same order as the one in effectNames().
            static const char *const kNames[] = {"seek", "pause", "run", "halt", "show", "hide", "refuse"};
            names += (names.empty() ? "" : ",") + std::string(kNames[effect.index()]);
        }
        EXPECT_EQ(names, c.effects) << c.what;
        if (c.seekTo >= 0 && !effects.empty()) {
            // Stops the test before std::get, which would throw if the first effect were of
            // another kind.
            ASSERT_TRUE(std::holds_alternative<SeekPaused>(effects.front())) << c.what;
            EXPECT_EQ(std::get<SeekPaused>(effects.front()).start, c.seekTo) << c.what;
        }
    }
}

} // namespace
} // namespace discavo::mci::states
