/*
 * Runs fuzzed text line by line through a single command interpreter, so state left by one line
 * carries over to the next, and checks after each line the result and how far the tray counter
 * rose.
 */
#include "fuzz_targets.h"

#include "media/mci/cd/command_strings.h"

namespace discavo::fuzz {

namespace {

// A tray that always moves; the interpreter must only move it for an alias it opened.
class CountingTray final : public mci::CdTray {
public:
    int32_t findDrive() override { return 0; }
    int32_t openDoor() override { return ++moves, 0; }
    int32_t closeDoor() override { return ++moves, 0; }
    int moves = 0;
};

} // namespace

int commandStrings(const uint8_t *data, size_t size)
{
    auto tray = std::make_unique<CountingTray>();
    // Taken before the move, which leaves tray null, so the counter can still be read while the
    // interpreter owns the object.
    const CountingTray &counted = *tray;
    mci::CommandStringInterpreter interpreter(std::move(tray));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const int movesBefore = counted.moves;
        const mci::MciStringResult result = interpreter.execute(line);
        require(result.ok() == result.text.isEmpty(), "an error always has a text");
        require(counted.moves - movesBefore <= 1, "one string moves the tray at most once");
    }
    return 0;
}

} // namespace discavo::fuzz
