/*
 * Computes, without touching the pipeline, how the device's status changes on an event and which
 * effects bring the pipeline there. An event's kind and the current state pick a cell of the
 * table; apply runs that cell's rule on a copy of the status, appending effects in the order they
 * are to be carried out. Message numbers drawn at seeks and restarts are kept in the status, so
 * that late messages about discarded data or an old failure can be told apart. Beside this, undo
 * builds the effects that return to a kept status, and fold gathers what a waiting command learns
 * from messages.
 */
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
    "Measured (exact length)", "Closed (window closed)"};

// Rows follow the order of State and columns the order of the Event variant, because next()
// indexes with both numbers. A rule must also suit its column: apply() takes the event out with
// std::get, which throws when the cell sits under another kind of event.
const std::array<std::array<Cell, kEvents>, kStates> kTable{{
    // Opening
    {{{Rule::Start, "Stopped at the start, prerolled there"},
      kNone, kNone, kNone, kNone, kNone, kNone,
      {Rule::Nothing, "ends open's wait"}, kNone, {Rule::Nothing, "open fails with it"}, kNotes, kNone, kNone}},
    // Stopped
    {{kNone, {Rule::Move, "Stopped, prerolled there"}, {Rule::Run, "Playing"}, kStays, kStays,
      {Rule::Refused, "refused (not paused)"}, {Rule::StepTo, "Paused on the frame"},
      kEndsWait, kNone, {Rule::Fault, "Faulted"}, kNotes, kMeasures, kNone}},
    // Playing
    {{kNone, {Rule::Move, "Stopped, prerolled there"}, {Rule::Run, "Playing from the new place"},
      {Rule::StopAt, "Stopped where heard"}, {Rule::Hold, "Paused where heard"}, {Rule::Refused, "refused"},
      {Rule::StepTo, "Paused on the frame"}, kEndsWait, {Rule::Finish, "Stopped at the end of the request, unless made before the last seek"},
      {Rule::Fault, "Faulted where heard"}, kNotes, kMeasures, {Rule::Close, "Stopped where heard"}}},
    // Paused
    {{kNone, {Rule::Move, "Stopped, prerolled there"}, {Rule::Run, "Playing"}, {Rule::StopAt, "Stopped"}, kStays,
      {Rule::Go, "Playing"}, {Rule::StepTo, "Paused on the frame"}, kEndsWait,
      {Rule::Finish, "Stopped at the end of the request, unless made before the last seek"}, {Rule::Fault, "Faulted"},
      kNotes, kMeasures, {Rule::Close, "Stopped"}}},
    // Faulted
    {{kNone, {Rule::Move, "Faulted, moved there"}, {Rule::Run, "Playing, fault cleared"}, kStays, kStays,
      {Rule::Refused, "refused"}, {Rule::StepTo, "Paused, fault cleared"}, kEndsWait, kNone,
      {Rule::Nothing, "stays (an echo of the same failure)"}, kNotes, kMeasures, kNone}},
}};
// clang-format on

bool madeBefore(MessageId id, MessageId fence)
{
    // The unsigned difference wraps, so the order holds across the overflow: id 0xFFFFFFFF against
    // fence 1 gives 0xFFFFFFFE, read as -2, hence before. Equal numbers are not before. The answer
    // holds only while the two lie less than 2^31 apart.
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
    // The message number is carried over, since fault() and fold() compare it with their fences.
    return MciError{kErrMissingDecoder, lackingPlugin, error.debug, error.message};
}

// Marking place 0 as prerolled lets a first play from 0 to the end run without a seek.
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
    // Paused by a step at 2 s, a seek to 2 s only turns the state to Stopped and emits no effect.
    // While Playing the pipeline has moved on, so a seek is needed.
    const bool alreadyThere = s.state != State::Playing && s.prerolledAtNs == seek.at;
    s.state = faulted ? State::Faulted : State::Stopped;
    if (alreadyThere)
        return; // prerolled right here (after open, a seek or a step)
    t.effects.emplace_back(SeekPaused{seek.at, -1, faulted});
    s.flushedAt = seek.since;
    s.prerolledAtNs = seek.at;
    s.hereNs = seek.at;
    s.endNs = s.lengthNs;
}

void stopAt(Transition &t, int64_t heard)
{
    Status &s = t.status;
    // run() also comes here from Stopped or Faulted; then neither the state nor the pipeline
    // changes, and a fault is kept.
    if (s.state != State::Playing && s.state != State::Paused)
        return;
    // When Paused, the place was already recorded as the pause or step took effect.
    if (s.state == State::Playing)
        s.hereNs = heard;
    t.effects.emplace_back(PausePipeline{});
    s.state = State::Stopped;
}

void run(Transition &t, const Play &play)
{
    Status &s = t.status;
    t.effects.emplace_back(ShowWindow{});
    // With no end given the length is the limit: from 60 s in a medium of 60 s leaves nothing, and
    // so does a start at or past the requested end.
    if (play.from >= (play.to >= 0 ? play.to : s.lengthNs)) {
        stopAt(t, play.heard); // nothing left to play: stopped where it is
        return;
    }
    const bool faulted = s.state == State::Faulted;
    // Prerolled right here with no end armed (after open, a seek or a step): no second seek.
    // A fault needs the flushing seek to restart the flow.
    if (s.prerolledAtNs != play.from || play.to >= 0 || faulted) {
        t.effects.emplace_back(SeekPaused{play.from, play.to, faulted});
        s.flushedAt = play.since;
    }
    t.effects.emplace_back(RunPipeline{});
    if (faulted)
        s.restartedAt = play.since;
    // Once running, the pipeline leaves its prerolled place, so a later seek or play must really
    // seek, even to the same position.
    s.prerolledAtNs = -1;
    s.endNs = play.to >= 0 ? play.to : s.lengthNs;
    s.hereNs = play.from;
    s.state = State::Playing;
    s.fault.reset();
}

// Unlike move(), this seeks even when the place is already prerolled, and it clears a fault.
void stepTo(Transition &t, const Step &step)
{
    Status &s = t.status;
    const bool faulted = s.state == State::Faulted;
    t.effects.emplace_back(SeekPaused{step.at, -1, faulted});
    s.flushedAt = step.since;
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
    // Checked before anything is changed, so that a late error from before the restart cannot
    // fault the device again.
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
    if (measured.lengthNs == s.lengthNs)
        return; // the length open already gave
    // Must come before the length is overwritten, as the old length tells a request to the end
    // from a shorter one. With 60 s corrected to 58 s, an end at 60 s becomes 58 s, while an end
    // at 30 s stays.
    if (s.endNs == s.lengthNs)
        s.endNs = measured.lengthNs;
    s.lengthNs = measured.lengthNs;
    s.hereNs = std::min(s.hereNs, s.lengthNs);
    t.tell = true;
}

void finish(Transition &t, const Ended &ended)
{
    Status &s = t.status;
    if (madeBefore(ended.message, s.flushedAt))
        return; // the end of data a seek threw away
    s.state = State::Stopped;
    // The place becomes the requested end, not the last position heard: a play to 30 s stops at
    // exactly 30 s.
    s.hereNs = s.endNs;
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
    case Rule::StopAt:
        return stopAt(t, std::get<Stop>(event).heard);
    case Rule::Hold:
        s.hereNs = std::get<Pause>(event).heard;
        t.effects.emplace_back(PausePipeline{});
        s.state = State::Paused;
        return;
    // The end set by the interrupted play is left alone, so resuming still finishes where that
    // request asked.
    case Rule::Go:
        t.effects.emplace_back(ShowWindow{});
        t.effects.emplace_back(RunPipeline{});
        s.prerolledAtNs = -1;
        s.state = State::Playing;
        return;
    case Rule::StepTo:
        return stepTo(t, std::get<Step>(event));
    case Rule::Finish:
        return finish(t, std::get<Ended>(event));
    case Rule::Fault:
        return fault(t, std::get<Failed>(event));
    case Rule::Note:
        s.lackingPlugin = std::get<Lacking>(event).plugin;
        return;
    case Rule::Measure:
        return measure(t, std::get<Measured>(event));
    case Rule::Close:
        stopAt(t, std::get<Closed>(event).heard);
        // No command asked for this stop, so the listener has to be told.
        t.tell = true;
        return;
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
    // The row comes from the status passed in, and the rule works on the copy, so the caller's
    // status stays intact if an effect later fails.
    apply(t, kTable[size_t(status.state)][event.index()].rule, event);
    return t;
}

std::vector<Effect> undo(const Status &kept, int64_t heard, bool moved, bool ran, bool shown)
{
    std::vector<Effect> effects;
    const bool playing = kept.state == State::Playing;
    if (moved) {
        const int64_t place = playing ? heard : kept.hereNs;
        // An end is armed again only for a play that was to stop early. Playing to 30 s of 60 s
        // and heard at 12 s, a failed command that moved gives a seek from 12 s to 30 s, then a
        // run.
        const int64_t end = playing && kept.endNs < kept.lengthNs ? kept.endNs : -1;
        effects.emplace_back(SeekPaused{place, end, kept.state == State::Faulted});
    }
    // The seek leaves the pipeline paused, so a device that was playing must be run again after
    // it. Without a seek, it is run unless the command already did so.
    if (playing && (moved || !ran))
        effects.emplace_back(RunPipeline{});
    else if (!playing && ran)
        effects.emplace_back(PausePipeline{});
    if (shown)
        effects.emplace_back(HideWindow{});
    return effects;
}

Waiting fold(Waiting w, const Event &event)
{
    // With a command begun at 100 and its seek sent at 105, an ASYNC_DONE numbered 103 is passed
    // over and one numbered 106 ends the wait.
    if (const auto *settled = std::get_if<Settled>(&event)) {
        // A seek settles with the first ASYNC_DONE made after it was sent (the pause's and an
        // older seek's were made before); without a seek, with any made since the command began.
        if (!madeBefore(settled->message, w.seek.value_or(w.since)))
            w.settled = true;
    } else if (const auto *lacking = std::get_if<Lacking>(&event)) {
        w.lackingPlugin = lacking->plugin;
    } else if (const auto *failed = std::get_if<Failed>(&event)) {
        // A plugin counts only if it was named before this failure arrives; later failures do not
        // replace the first.
        if (!w.failure && !madeBefore(failed->error.message, w.since))
            w.failure = named(failed->error, w.lackingPlugin);
    }
    return w;
}

} // namespace discavo::mci::states
