/*
 * Turns the process's arguments into one file path, or into a printed answer and an exit.
 * readCommandLine decodes argv and the working folder the same way and passes them to
 * parseCommandLine, which only decides and returns a verdict; printing and exiting are left to the
 * switch on that verdict. The options are described in one place for two parsers, the one that
 * decides and the one that prints, so the help text matches what is accepted.
 */
#include "desktop/command_line.h"

#include "mainwindow/version_texts.h"
#include "media/file_names/byte_names.h"
#include "media/file_names/file_url.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace discavo::desktop {

namespace {

const QString kProgram = QStringLiteral("discavo");

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Velumo: 可播放各种媒体格式文件。"));
    // Not addHelpOption(): its --help-all lists Qt's own options, which this program does not take.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays help on commandline options.")));
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Media file or file:// URI to play."),
                                 QStringLiteral("[file]"));
}

// file: in any of its spellings, or any scheme://; everything else names a path.
bool isUri(const QString &argument)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return argument.startsWith(u"file:", Qt::CaseInsensitive) || scheme.match(argument).hasMatch();
}

CommandLine failure(const QString &text)
{
    return {CommandLine::Verdict::Error, {}, kProgram + QStringLiteral(": ") + text};
}

CommandLine fileToPlay(const QString &argument, const QString &currentFolder)
{
    if (argument.isEmpty())
        return failure(QStringLiteral("the file name is empty"));
    if (isUri(argument)) {
        // The argument goes back to its bytes because fromEncoded takes the URI in its encoded
        // form, with percent escapes still in place.
        const QString path = media::localFileName(QUrl::fromEncoded(media::fileNameToBytes(argument)));
        if (path.isEmpty())
            return failure(QStringLiteral("not a local file: %1").arg(argument));
        return {CommandLine::Verdict::Start, path, {}};
    }
    // Made absolute here, since the open dialog, whose choice this stands for, gives full paths.
    // cleanPath works on the text alone, so escaped bytes pass through it unchanged.
    const QString path = QDir::isAbsolutePath(argument) ? argument : currentFolder + QLatin1Char('/') + argument;
    // For example, "../b.wav" given in "/music/a" is joined to "/music/a/../b.wav" and becomes
    // "/music/b.wav". The disk is not consulted, so a missing file still gives Start.
    return {CommandLine::Verdict::Start, QDir::cleanPath(path), {}};
}

QStringList decodedArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(media::fileNameFromBytes(QByteArray(argv[i])));
    return arguments;
}

// Read as bytes from the system, so that the folder gets the same decoding as the arguments it is
// joined with.
QString currentFolder()
{
    QByteArray buffer(4096, Qt::Uninitialized);
    // ERANGE means the path did not fit, so the buffer doubles, from 4096 to 8192 and on. Any
    // other failure, such as a deleted folder, is left to Qt's answer.
    while (::getcwd(buffer.data(), size_t(buffer.size())) == nullptr) {
        if (errno != ERANGE)
            return QDir::currentPath();
        buffer.resize(buffer.size() * 2);
    }
    // Built from the C string, so the copy ends at the terminating null and leaves out the unused
    // rest of the buffer.
    return media::fileNameFromBytes(QByteArray(buffer.constData()));
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, const QString &currentFolder)
{
    QCommandLineParser parser;
    describe(parser);
    // parse() reports a problem and returns, where process() would print and exit by itself. An
    // unknown option is an error even beside --help.
    if (!parser.parse(arguments))
        return failure(parser.errorText());
    // Help is tested before version, and both before the files are counted: "--help a b" shows the
    // help and is no error.
    if (parser.isSet(QStringLiteral("help")))
        return {CommandLine::Verdict::Help, {}, {}};
    if (parser.isSet(QStringLiteral("version")))
        return {CommandLine::Verdict::Version, {}, {}};
    const QStringList files = parser.positionalArguments();
    // The default value is Start with an empty file, which means running without one.
    if (files.isEmpty())
        return {};
    if (files.size() > 1)
        return failure(QStringLiteral("one file at a time; %1 were given").arg(files.size()));
    return fileToPlay(files.constFirst(), currentFolder);
}

QString readCommandLine(int argc, char **argv)
{
    const QStringList arguments = decodedArguments(argc, argv);
    const CommandLine request = parseCommandLine(arguments, currentFolder());
    switch (request.verdict) {
    case CommandLine::Verdict::Start:
        return request.file;
    case CommandLine::Verdict::Error:
        // Encoded back to bytes, so that a file name quoted in the message comes out as it was
        // typed.
        std::fprintf(stderr, "%s\n", media::fileNameToBytes(request.error).constData());
        std::exit(2);
    case CommandLine::Verdict::Help:
    case CommandLine::Verdict::Version: {
        // Qt's texts need an application object; a core one needs no display.
        QCoreApplication application(argc, argv);
        // showVersion() prints the application's name and version, so both have to be set before
        // it.
        QCoreApplication::setApplicationName(kProgram);
        QCoreApplication::setApplicationVersion(mainwindow::kFileVersion);
        QCommandLineParser parser;
        describe(parser);
        // showHelp() and showVersion() end the process themselves, so a help request does not run
        // on into the version.
        if (request.verdict == CommandLine::Verdict::Help)
            parser.showHelp(0);
        parser.showVersion();
    }
    }
    return {};
}

} // namespace discavo::desktop
