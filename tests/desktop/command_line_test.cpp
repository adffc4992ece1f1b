// The command line: at most one file, as a path or a file:// URI, every byte of its name kept;
// help, version and errors as command-line programs give them.

#include "desktop/command_line.h"
#include "media/file_names/byte_names.h"
#include "media/file_names/file_url.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace discavo::testing {
namespace {

using desktop::CommandLine;
using Verdict = desktop::CommandLine::Verdict;

// Relative names are resolved against this folder. Its non-ASCII parts check that joining keeps
// such characters.
const QString kFolder = QStringLiteral("/home/用户/音乐");

// Goes through the program's own byte conversion, because QString::fromUtf8 would replace bytes
// such as 0xff and lose the name. The array ends at the first NUL, so a raw argument cannot
// contain one.
QString bytes(const char *raw) { return media::fileNameFromBytes(QByteArray(raw)); }

struct Case {
    const char *what;
    std::vector<const char *> arguments; // after the program name, as raw bytes
    Verdict verdict;
    // The expected absolute name; empty for errors, help and version, and for a start without a
    // file.
    QString file;
};

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, GiveTheirVerdictAndFile)
{
    const Case &c = GetParam();
    QStringList arguments{QStringLiteral("discavo")};
    for (const char *argument : c.arguments)
        arguments.append(bytes(argument));
    // The folder is passed in, so the results do not depend on where the tests are run.
    const CommandLine result = desktop::parseCommandLine(arguments, kFolder);
    EXPECT_EQ(result.verdict, c.verdict) << result.error.toStdString();
    EXPECT_EQ(result.file, c.file);
    if (result.verdict == Verdict::Error) {
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("discavo: "))) << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(QLatin1Char('\n'))) << "one line: " << result.error.toStdString();
    } else {
        EXPECT_TRUE(result.error.isEmpty());
    }
}

// Up to "--", a leading dash marks an option, except for a lone "-", and unknown options are
// errors even if Qt has them. A URI must use the file scheme with no host or localhost, and its
// escapes turn into raw bytes, so %FF equals a typed 0xff. Other names are joined to the folder
// and cleaned: "../a/./b.mid" climbs out of 音乐 and loses its dots.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineCases,
    ::testing::Values(
        Case{"nothing", {}, Verdict::Start, {}},
        Case{"absolute path", {"/tmp/tone.wav"}, Verdict::Start, QStringLiteral("/tmp/tone.wav")},
        Case{"relative to the folder", {"tone.wav"}, Verdict::Start, kFolder + QStringLiteral("/tone.wav")},
        Case{"relative with dots", {"../a/./b.mid"}, Verdict::Start, QStringLiteral("/home/用户/a/b.mid")},
        Case{"not UTF-8", {"/tmp/bad\xff\xfe name.wav"}, Verdict::Start, bytes("/tmp/bad\xff\xfe name.wav")},
        Case{"not UTF-8, relative",
             {"\xb2\xe2\xca\xd4.wav"},
             Verdict::Start,
             kFolder + QLatin1Char('/') + bytes("\xb2\xe2\xca\xd4.wav")},
        Case{"file URI", {"file:///tmp/a%20b.wav"}, Verdict::Start, QStringLiteral("/tmp/a b.wav")},
        Case{"file URI, upper-case scheme", {"FILE:///tmp/x.avi"}, Verdict::Start, QStringLiteral("/tmp/x.avi")},
        Case{"file URI with localhost", {"file://localhost/tmp/x.wav"}, Verdict::Start, QStringLiteral("/tmp/x.wav")},
        Case{"file URI, one slash", {"file:/tmp/x.wav"}, Verdict::Start, QStringLiteral("/tmp/x.wav")},
        Case{"file URI of UTF-8",
             {"file:///tmp/%E4%B8%AD%E6%96%87.mid"},
             Verdict::Start,
             QStringLiteral("/tmp/中文.mid")},
        Case{"file URI of bytes that are not UTF-8",
             {"file:///tmp/bad%FF.wav"},
             Verdict::Start,
             bytes("/tmp/bad\xff.wav")},
        Case{"file URI of another host", {"file://server/x.wav"}, Verdict::Error, {}},
        Case{"file URI with a NUL", {"file:///tmp/a%00.wav"}, Verdict::Error, {}},
        Case{"file URI without a path", {"file://"}, Verdict::Error, {}},
        Case{"another scheme", {"http://example.com/x.mp3"}, Verdict::Error, {}},
        Case{"a name after --", {"--", "-x.wav"}, Verdict::Start, kFolder + QStringLiteral("/-x.wav")},
        Case{"a lone dash is a name", {"-"}, Verdict::Start, kFolder + QStringLiteral("/-")},
        Case{"empty name", {""}, Verdict::Error, {}}, Case{"two files", {"a.wav", "b.wav"}, Verdict::Error, {}},
        Case{"unknown long option", {"--fullscreen"}, Verdict::Error, {}},
        Case{"unknown short option", {"-x"}, Verdict::Error, {}},
        Case{"unknown option before a file", {"--loop", "a.wav"}, Verdict::Error, {}},
        Case{"Qt's own option", {"-platform", "offscreen"}, Verdict::Error, {}},
        Case{"--help", {"--help"}, Verdict::Help, {}}, Case{"-h", {"-h"}, Verdict::Help, {}},
        Case{"--help-all would list options it does not take", {"--help-all"}, Verdict::Error, {}},
        Case{"--version", {"--version"}, Verdict::Version, {}}, Case{"-v", {"-v"}, Verdict::Version, {}},
        Case{"help wins over a file", {"a.wav", "--help"}, Verdict::Help, {}}),
    [](const ::testing::TestParamInfo<Case> &info) {
        std::string name = info.param.what;
        // GoogleTest accepts letters, digits and underscores in test names, and they must be
        // unique: "-h" becomes "_h", and two cases that differ in punctuation alone would clash.
        // The cast is needed because isalnum is undefined for negative char values.
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// A URL of a file is the same name as the file's bytes, whichever way the URL was written.
TEST(LocalFileName, KeepsTheBytesOfTheName)
{
    const QString name = bytes("/tmp/\xe9t\xe9 \xff.wav");
    // Here %E9 and %FF are not valid UTF-8, so decoding the path as text would lose them.
    const QUrl url = QUrl::fromEncoded("file:///tmp/%E9t%E9%20%FF.wav");
    EXPECT_EQ(media::localFileName(url), name);
    // The way back to bytes must give exactly the name on disk, or the file could not be opened.
    EXPECT_EQ(media::fileNameToBytes(media::localFileName(url)), QByteArray("/tmp/\xe9t\xe9 \xff.wav"));
    // Qt's own URL of a UTF-8 name comes back as that name.
    EXPECT_EQ(media::localFileName(QUrl::fromLocalFile(QStringLiteral("/tmp/中文 #1?.wav"))),
              QStringLiteral("/tmp/中文 #1?.wav"));
}

TEST(LocalFileName, RefusesWhatIsNoLocalFile)
{
    // An empty result means refusal. A bare "a.wav" is refused too, as it has no scheme, whereas
    // parseCommandLine takes the same word as a relative name.
    for (const char *url : {"http://host/a.wav", "file://host/a.wav", "a.wav", "", "smb://x/y.wav"})
        EXPECT_TRUE(media::localFileName(QUrl(QString::fromUtf8(url))).isEmpty()) << url;
}

} // namespace
} // namespace discavo::testing
