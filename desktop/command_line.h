#pragma once

#include <QString>
#include <QStringList>

namespace discavo::desktop {

// What the command line asks for. The program takes at most one file: a path, absolute or
// relative to the current folder, or a file:// URI, as file managers pass them.
struct CommandLine {
    enum class Verdict { Start, Help, Version, Error };
    Verdict verdict = Verdict::Start;
    QString file;  // Start: full path of the file to play, empty for none
    QString error; // Error: one line for standard error
};

// `arguments` as decoded by media::fileNameFromBytes (program name first), so every byte of a name
// survives; `currentFolder` the same for the working folder.
CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder);

// Reads the process's own command line. Prints help or the version and exits with 0, or
// prints the error and exits with 2, as command-line programs do; otherwise returns the file
// to play, empty for none. Runs before the application object exists and needs no display.
QString readCommandLine(int argc, char **argv);

} // namespace discavo::desktop
