#pragma once

// The pipeline device's states and its one transition function, kept apart from GStreamer
// and from every call that waits or reads: next() takes where the device stands and what
// happened, and gives where it stands then and what the device must do to get there. The
// device does those things and only then takes the new status, so a step that throws leaves
// the status it had. docs/ARCHITECTURE.md shows kTable, the table of cells below; a test
// holds the two to the same words.

#include "media/mci/device.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace discavo::mci::states {

// Stopped, Paused and Faulted hold the pipeline paused; Playing runs it. Faulted is stopped
// by an error of the pipeline, kept until a command starts the device again (play, step).
enum class State { Opening, Stopped, Playing, Paused, Faulted };

// Identity of a bus message: GStreamer's sequence number, which grows by one for every
// message made and wraps around.
using MessageId = uint32_t;
// Whether `id` was made before `fence` (a number drawn at a moment).
bool madeBefore(MessageId id, MessageId fence);

// Everything that changes as the device runs. Places are nanoseconds of the medium.
struct Status {
    State state = State::Opening;
    int64_t lengthNs = 0;
    int64_t hereNs = 0;            // the place while not playing
    int64_t endNs = 0;             // where the current play request ends
    int64_t prerolledAtNs = -1;    // prerolled exactly here with no end armed, else -1
    std::optional<MciError> fault; // Faulted's error
    std::string lackingPlugin;     // a plugin decodebin lacked since the last command
    // Failures carried by messages made before the device last started again are echoes of
    // one already dealt with.
    MessageId restartedAt = 0;
    // The number of the last flushing seek: an end of stream made before it belongs to data
    // the seek threw away.
    MessageId flushedAt = 0;
};

// Commands of the GUI thread. `heard` is the place the audio output plays while Playing;
// `since` is a message number drawn as the command began, which its seek also carries.
// clang-format off
struct Opened { int64_t lengthNs; };
struct Seek { int64_t at; MessageId since; };
struct Play { int64_t from; int64_t to; int64_t heard; MessageId since; }; // to = -1: the end
struct Stop { int64_t heard; };
struct Pause { int64_t heard; };
struct Resume {};
struct Step { int64_t at; MessageId since; };
// Messages of the pipeline, in the order the bus delivers them, with the message's number.
struct Settled { MessageId message; }; // ASYNC_DONE: a state change or seek has prerolled
struct Ended { MessageId message; };   // EOS
struct Failed { MciError error; int64_t heard; }; // error.message is the message's id
struct Lacking { std::string plugin; };            // decodebin names a plugin it lacks
// The exact length, measured on a thread of its own; it comes between commands.
struct Measured { int64_t lengthNs; };
// The film's window closed by its user.
struct Closed { int64_t heard; };
using Event = std::variant<Opened, Seek, Play, Stop, Pause, Resume, Step, Settled, Ended, Failed, Lacking, Measured,
                           Closed>;

// What the device does for a transition, in this order.
struct SeekPaused { int64_t start; int64_t stop; bool afterFault; }; // prerolls there; stop = -1: the end
struct PausePipeline {};  // and waits until it is paused
struct RunPipeline {};    // returns at once
struct HaltPipeline {};   // the branches that still run stop too; no wait
struct ShowWindow {};     // a film's window comes to the front
struct HideWindow {};     // and goes again (only to undo a show)
struct Refuse { int32_t code; };
// clang-format on
using Effect = std::variant<SeekPaused, PausePipeline, RunPipeline, HaltPipeline, ShowWindow, HideWindow, Refuse>;

struct Transition {
    Status status;
    std::vector<Effect> effects;
    bool tell = false; // the device changed on its own: its listener hears of it
};

Transition next(const Status &status, const Event &event);

// A transition whose effects failed partway leaves the status as it was; these effects put
// the pipeline back there. `heard` is where it played as the command began; `moved`, a seek
// ran (it may have flushed even when it failed); `ran`, the pipeline was set running;
// `shown`, the window came up and was hidden before.
std::vector<Effect> undo(const Status &kept, int64_t heard, bool moved, bool ran, bool shown);

// What a command's wait learns from the messages it pops, one at a time: the same messages
// are kept and handled after the command, so this decides only when the wait ends and with
// which failure.
struct Waiting {
    MessageId since;                 // messages made before the command are not its doing
    std::optional<MessageId> seek{}; // drawn as the seek was sent: only what is made after settles
    bool settled = false;
    std::optional<MciError> failure{}; // the first one made since the command began
    std::string lackingPlugin{};       // named during the wait
};
Waiting fold(Waiting waiting, const Event &event);

// An error as the device tells it: a missing plugin named before it is what made the file
// unreadable.
MciError nameFailure(const MciError &error, const std::string &lackingPlugin);

// The table, one row per state and one column per kind of event, in the order of State and
// Event; each cell names the rule next() applies and says it in words.
enum class Rule {
    Nothing, // no change
    Refused, // not paused
    Start,   // opened: stopped at the start
    Move,    // seek: prerolled at the new place; a fault stays
    Run,     // play: from the place asked for to the end asked for
    StopAt,  // stop where heard
    Hold,    // pause where heard
    Go,      // resume
    StepTo,  // step: paused on the frame
    Finish,  // the end of the request reached
    Fault,   // an error of the pipeline
    Note,    // a plugin is lacking
    Measure, // the exact length known
    Close,   // the window closed: stopped where heard, told
};
struct Cell {
    Rule rule;
    const char *words;
};
inline constexpr size_t kStates = 5;
inline constexpr size_t kEvents = std::variant_size_v<Event>;
extern const std::array<std::array<Cell, kEvents>, kStates> kTable;
extern const std::array<const char *, kStates> kStateNames;
extern const std::array<const char *, kEvents> kEventNames;

} // namespace discavo::mci::states
