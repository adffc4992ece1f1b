#pragma once

// The stand-in for MCI's command-string interface, for the strings the CD tray command
// sends: "open cdaudio alias <name> [shareable]", "set <name> door open",
// "set <name> door closed" and "close <name>". Words are separated by blanks; keywords and
// aliases ignore case. A failed string shows nothing itself: the caller shows the result.

#include "media/mci/cd/cd_tray.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <map>
#include <memory>

namespace discavo::mci {

struct MciStringResult {
    int32_t error = 0; // 0 = success
    QString text;      // Chinese text for error; empty on success
    bool ok() const { return error == 0; }
};

class CommandStringInterpreter {
public:
    CommandStringInterpreter(); // the system's default CD drive
    explicit CommandStringInterpreter(std::unique_ptr<CdTray> tray);

    MciStringResult execute(QStringView command);

private:
    int32_t open(const QList<QStringView> &words);
    int32_t set(const QList<QStringView> &words);
    int32_t close(const QList<QStringView> &words);

    std::unique_ptr<CdTray> tray_;
    // Open aliases, folded to lower case, and whether each was opened shareable.
    std::map<QString, bool> aliases_;
};

} // namespace discavo::mci
