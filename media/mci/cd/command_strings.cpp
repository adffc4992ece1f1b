/*
 * Splits one command string into words, picks a handler by the first word and turns the number it
 * returns into a result with text. The handlers share the alias map and the one tray: open adds a
 * name, set and close accept only a name already in the map, and close takes it out again. A
 * string that fails leaves the map as it was, since open adds its name only after the last check
 * has passed.
 */
#include "media/mci/cd/command_strings.h"

#include "media/mci/error_table.h"

#include <algorithm>

namespace discavo::mci {

namespace {

// The words are views into the command's own text, so they are valid only while that text lives.
QList<QStringView> splitWords(QStringView command)
{
    QList<QStringView> words;
    qsizetype start = -1;
    // Runs one step past the last character so that the end closes a word just as a blank does;
    // the size test comes first, so command[i] is never read there.
    for (qsizetype i = 0; i <= command.size(); ++i) {
        const bool blank = i == command.size() || command[i].isSpace();
        if (blank && start >= 0) {
            words.append(command.sliced(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return words;
}

bool is(QStringView word, QStringView keyword) { return word.compare(keyword, Qt::CaseInsensitive) == 0; }

} // namespace

CommandStringInterpreter::CommandStringInterpreter() : CommandStringInterpreter(makeSystemCdTray()) {}

CommandStringInterpreter::CommandStringInterpreter(std::unique_ptr<CdTray> tray) : tray_(std::move(tray)) {}

MciStringResult CommandStringInterpreter::execute(QStringView command)
{
    const QList<QStringView> words = splitWords(command);
    // Stands for an empty string and for an unknown first word alike.
    int32_t error = kErrUnrecognizedCommand;
    if (!words.isEmpty() && is(words[0], u"open"))
        error = open(words);
    else if (!words.isEmpty() && is(words[0], u"set"))
        error = set(words);
    else if (!words.isEmpty() && is(words[0], u"close"))
        error = close(words);
    if (error == 0)
        return {};
    return {error, errorText(error)};
}

// open cdaudio [alias <name>] [shareable], flags in any order; without an alias the
// device is known by its type name, as in MCI.
int32_t CommandStringInterpreter::open(const QList<QStringView> &words)
{
    if (words.size() < 2 || !is(words[1], u"cdaudio"))
        return kErrInvalidDevice;
    QString alias;
    bool shareable = false;
    for (qsizetype i = 2; i < words.size(); ++i) {
        if (is(words[i], u"shareable") && !shareable) {
            shareable = true;
        } else if (is(words[i], u"alias") && alias.isEmpty() && i + 1 < words.size()) {
            // Takes the next word as the name whatever it is: "open cdaudio alias shareable" opens
            // a device called "shareable" and leaves the flag unset.
            alias = words[++i].toString().toLower();
        } else {
            return kErrUnrecognizedKeyword;
        }
    }
    if (alias.isEmpty())
        alias = QStringLiteral("cdaudio");
    if (aliases_.contains(alias))
        return kErrDuplicateAlias;
    // One drive: a second open needs every opener to share it.
    const bool exclusive = std::any_of(aliases_.begin(), aliases_.end(), [](const auto &open) { return !open.second; });
    // The first open passes with or without the flag. After "alias a shareable", "alias b" is busy
    // for lack of the flag; after a plain "alias a", even "alias b shareable" is.
    if (!aliases_.empty() && (exclusive || !shareable))
        return kErrDeviceBusy;
    if (const int32_t error = tray_->findDrive())
        return error;
    aliases_.emplace(alias, shareable);
    return 0;
}

// set <name> door open | set <name> door closed
int32_t CommandStringInterpreter::set(const QList<QStringView> &words)
{
    // The name is checked before the rest, so an unknown name gives this error even when the words
    // after it are wrong too.
    if (words.size() < 2 || !aliases_.contains(words[1].toString().toLower()))
        return kErrNoOpenDevice;
    if (words.size() != 4 || !is(words[2], u"door"))
        return kErrUnrecognizedKeyword;
    if (is(words[3], u"open"))
        return tray_->openDoor();
    if (is(words[3], u"closed"))
        return tray_->closeDoor();
    return kErrUnrecognizedKeyword;
}

// close <name>
int32_t CommandStringInterpreter::close(const QList<QStringView> &words)
{
    if (words.size() < 2 || !aliases_.contains(words[1].toString().toLower()))
        return kErrNoOpenDevice;
    if (words.size() != 2)
        return kErrUnrecognizedKeyword;
    aliases_.erase(words[1].toString().toLower());
    return 0;
}

} // namespace discavo::mci
