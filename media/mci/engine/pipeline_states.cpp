#include "media/mci/engine/pipeline_states.h"

#include "media/mci/error_table.h"

#include <algorithm>

namespace discavo::mci::states {

namespace {

constexpr Cell kNone{Rule::Nothing, "–"};
constexpr Cell kStays{Rule::Nothing, "stays"};
constexpr Cell kEndsWait{Rule::Nothing, "ends a command's wait"};
constexpr Cell kNotes{Rule::Note, "names the next error"};
constexpr Cell kMeasures{Rule::Measure, "the new length; an end at the old one follows; the place capped"};

} // namespace

const std::array<const char *, kStates> kStateNames{"Opening", "Stopped", "Playing", "Paused", "Faulted"};
// clang-format off
const std::array<const char *, kEvents> kEventNames{
    "Opened", "Seek", "Play", "Stop", "Pause", "Resume", "Step",
    "Settled (ASYNC_DONE)", "Ended (EOS)", "Failed (ERROR)", "Lacking (missing plugin)",
    "Measured (exact length)"};

const std::array<std::array<Cell, kEvents>, kStates> kTable{{
    // Opening
    {{{Rule::Start, "Stopped at the start, prerolled there"},
      kNone, kNone, kNone, kNone, kNone, kNone,
      {Rule::Nothing, "ends open's wait"}, kNone, {Rule::Nothing, "open fails with it"}, kNotes, kNone}},
    // Stopped
    {{kNone, {Rule::Move, "Stopped, prerolled there"}, {Rule::Run, "Playing"}, kStays, kStays,
      {Rule::Refused, "refused (not paused)"}, {Rule::StepTo, "Paused on the frame"},
      kEndsWait, kNone, {Rule::Fault, "Faulted"}, kNotes, kMeasures}},
    // Playing
    {{kNone, {Rule::Move, "Stopped, prerolled there"}, {Rule::Run, "Playing from the new place"},
      {Rule::Halt, "Stopped where heard"}, {Rule::Hold, "Paused where heard"}, {Rule::Refused, "refused"},
      {Rule::StepTo, "Paused on the frame"}, kEndsWait, {Rule::Finish, "Stopped at the end of the request"},
      {Rule::Fault, "Faulted where heard"}, kNotes, kMeasures}},
    // Paused
    {{kNone, {Rule::Move, "Stopped, prerolled there"}, {Rule::Run, "Playing"}, {Rule::Halt, "Stopped"}, kStays,
      {Rule::Go, "Playing"}, {Rule::StepTo, "Paused on the frame"}, kEndsWait,
      {Rule::Finish, "Stopped at the end of the request"}, {Rule::Fault, "Faulted"}, kNotes, kMeasures}},
    // Faulted
    {{kNone, {Rule::Move, "Faulted, moved there"}, {Rule::Run, "Playing, fault cleared"}, kStays, kStays,
      {Rule::Refused, "refused"}, {Rule::StepTo, "Paused, fault cleared"}, kEndsWait, kNone,
      {Rule::Nothing, "stays (an echo of the same failure)"}, kNotes, kMeasures}},
}};
// clang-format on

bool madeBefore(MessageId id, MessageId fence)
{
    return int32_t(id - fence) < 0; // as GStreamer compares its sequence numbers
}

namespace {

bool isCommand(const Event &event)
{
    return std::holds_alternative<Seek>(event) || std::holds_alternative<Play>(event)
           || std::holds_alternative<Stop>(event) || std::holds_alternative<Pause>(event)
           || std::holds_alternative<Resume>(event) || std::holds_alternative<Step>(event);
}

// A missing plugin named before the error is what made the file unreadable.
MciError named(const MciError &error, const std::string &lackingPlugin)
{
    if (lackingPlugin.empty() || (error.code != kErrMissingDecoder && error.code != kErrInvalidFile))
        return error;
    return MciError{kErrMissingDecoder, lackingPlugin, error.debug, error.message};
}

void start(Transition &t, const Opened &opened)
{
    t.status.lengthNs = opened.lengthNs;
    t.status.endNs = opened.lengthNs;
    t.status.hereNs = 0;
    t.status.prerolledAtNs = 0;
    t.status.state = State::Stopped;
}

void move(Transition &t, const Seek &seek)
{
    Status &s = t.status;
    const bool faulted = s.state == State::Faulted;
    const bool alreadyThere = s.state != State::Playing && s.prerolledAtNs == seek.at;
    s.state = faulted ? State::Faulted : State::Stopped;
    if (alreadyThere)
        return; // prerolled right here (after open, a seek or a step)
    t.effects.emplace_back(SeekPaused{seek.at, -1, faulted});
    s.prerolledAtNs = seek.at;
    s.hereNs = seek.at;
    s.endNs = s.lengthNs;
}

void halt(Transition &t, int64_t heard)
{
    Status &s = t.status;
    if (s.state != State::Playing && s.state != State::Paused)
        return;
    if (s.state == State::Playing)
        s.hereNs = heard;
    t.effects.emplace_back(PausePipeline{});
    s.state = State::Stopped;
}

void run(Transition &t, const Play &play)
{
    Status &s = t.status;
    t.effects.emplace_back(ShowWindow{});
    if (play.from >= (play.to >= 0 ? play.to : s.lengthNs)) {
        halt(t, play.heard); // nothing left to play: stopped where it is
        return;
    }
    const bool faulted = s.state == State::Faulted;
    // Prerolled right here with no end armed (after open, a seek or a step): no second seek.
    // A fault needs the flushing seek to restart the flow.
    if (s.prerolledAtNs != play.from || play.to >= 0 || faulted)
        t.effects.emplace_back(SeekPaused{play.from, play.to, faulted});
    t.effects.emplace_back(RunPipeline{});
    if (faulted)
        s.restartedAt = play.since;
    s.prerolledAtNs = -1;
    s.endNs = play.to >= 0 ? play.to : s.lengthNs;
    s.hereNs = play.from;
    s.state = State::Playing;
    s.fault.reset();
}

void stepTo(Transition &t, const Step &step)
{
    Status &s = t.status;
    const bool faulted = s.state == State::Faulted;
    t.effects.emplace_back(SeekPaused{step.at, -1, faulted});
    if (faulted)
        s.restartedAt = step.since;
    s.prerolledAtNs = step.at;
    s.hereNs = step.at;
    s.endNs = s.lengthNs;
    s.state = State::Paused;
    s.fault.reset();
}

void fault(Transition &t, const Failed &failed)
{
    Status &s = t.status;
    if (madeBefore(failed.error.message, s.restartedAt))
        return; // an echo of a failure the device started again after
    if (s.state == State::Playing)
        s.hereNs = failed.heard;
    s.state = State::Faulted;
    s.prerolledAtNs = -1;
    s.fault = named(failed.error, s.lackingPlugin);
    t.effects.emplace_back(HaltPipeline{});
    t.tell = true;
}

// The state stays: a request that ran to the end of the medium runs to its exact end, and
// the place never lies beyond it. The media control hears of the new length.
void measure(Transition &t, const Measured &measured)
{
    Status &s = t.status;
    if (s.endNs == s.lengthNs)
        s.endNs = measured.lengthNs;
    s.lengthNs = measured.lengthNs;
    s.hereNs = std::min(s.hereNs, s.lengthNs);
    t.tell = true;
}

void apply(Transition &t, Rule rule, const Event &event)
{
    Status &s = t.status;
    switch (rule) {
    case Rule::Nothing:
        return;
    case Rule::Refused:
        t.effects.emplace_back(Refuse{kErrNotPaused});
        return;
    case Rule::Start:
        return start(t, std::get<Opened>(event));
    case Rule::Move:
        return move(t, std::get<Seek>(event));
    case Rule::Run:
        return run(t, std::get<Play>(event));
    case Rule::Halt:
        return halt(t, std::get<Stop>(event).heard);
    case Rule::Hold:
        s.hereNs = std::get<Pause>(event).heard;
        t.effects.emplace_back(PausePipeline{});
        s.state = State::Paused;
        return;
    case Rule::Go:
        t.effects.emplace_back(ShowWindow{});
        t.effects.emplace_back(RunPipeline{});
        s.prerolledAtNs = -1;
        s.state = State::Playing;
        return;
    case Rule::StepTo:
        return stepTo(t, std::get<Step>(event));
    case Rule::Finish:
        s.state = State::Stopped;
        s.hereNs = s.endNs;
        t.tell = true;
        return;
    case Rule::Fault:
        return fault(t, std::get<Failed>(event));
    case Rule::Note:
        s.lackingPlugin = std::get<Lacking>(event).plugin;
        return;
    case Rule::Measure:
        return measure(t, std::get<Measured>(event));
    }
}

} // namespace

MciError nameFailure(const MciError &error, const std::string &lackingPlugin) { return named(error, lackingPlugin); }

Transition next(const Status &status, const Event &event)
{
    Transition t{status, {}, false};
    // A missing plugin names only the errors that follow it within one open or command.
    if (isCommand(event) || std::holds_alternative<Opened>(event))
        t.status.lackingPlugin.clear();
    apply(t, kTable[size_t(status.state)][event.index()].rule, event);
    return t;
}

} // namespace discavo::mci::states
