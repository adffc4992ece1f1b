#pragma once

// The device layer's command-string interface, as the CD tray command uses it. One object
// serves one run of strings, so an alias that one string opens is known to the next.

#include <QString>
#include <QStringView>

#include <memory>

namespace discavo::mci {
class CommandStringInterpreter;
}

namespace discavo::media {

class MediaControl;

class CommandStrings {
public:
    // Talks to the CD drive of `control`'s device layer.
    explicit CommandStrings(const MediaControl &control);
    ~CommandStrings();
    CommandStrings(const CommandStrings &) = delete;
    CommandStrings &operator=(const CommandStrings &) = delete;

    // Sends one string. Returns its error text, or an empty text when it succeeded; the
    // caller decides how to show a failure.
    QString execute(QStringView command);

private:
    std::unique_ptr<mci::CommandStringInterpreter> interpreter_;
};

} // namespace discavo::media
