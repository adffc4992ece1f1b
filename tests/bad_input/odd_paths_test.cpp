// Names that are not plain readable files: a folder, a FIFO, an unreadable file, names
// beyond the system's limits, a name that is not valid UTF-8.

#include "bad_input_fixture.h"

#include "media/mci/error_table.h"
#include "media/file_names/byte_names.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace discavo::testing {
namespace {

class OddPathTest : public BadInputTest {};

TEST_F(OddPathTest, AFolderOrAFifoUnderAMediaNameIsRefusedAsNotAFile)
{
    // The name is typed in the dialog, then the folder or FIFO appears under it.
    for (const char *extension : {"wav", "mid", "cda", "avi", "mp3"}) {
        const std::string folderName = std::string("folder.") + extension;
        SCOPED_TRACE(folderName);
        const QString folderPath = path(folderName.c_str());
        const PlayOutcome inFolder = playThroughWindow(folderPath, folderName,
                                                       [&] { ASSERT_TRUE(QDir().mkdir(folderPath)); });
        EXPECT_EQ(inFolder.error, mci::kErrNotAFile);

        // A FIFO with no writer would block a reader that opens it for good.
        const std::string pipeName = std::string("pipe.") + extension;
        SCOPED_TRACE(pipeName);
        const QString pipePath = path(pipeName.c_str());
        const PlayOutcome inPipe = playThroughWindow(
            pipePath, pipeName, [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0); });
        EXPECT_EQ(inPipe.error, mci::kErrNotAFile);
    }
}

TEST_F(OddPathTest, NamesBeyondTheSystemsLimitsAreNotFound)
{
    // A folder component over NAME_MAX (the dialog itself refuses a file name that long),
    // and a whole path over PATH_MAX made of short components.
    const QString longComponent = path("") + QString(NAME_MAX + 10, QLatin1Char('a')) + QStringLiteral("/tone.wav");
    QString longPath = path("");
    while (longPath.size() <= PATH_MAX)
        longPath += QString(200, QLatin1Char('b')) + QLatin1Char('/');
    longPath += QStringLiteral("tone.wav");
    for (const QString &name : {longComponent, longPath}) {
        SCOPED_TRACE(name.size());
        EXPECT_EQ(playThroughWindow(name, "long name").error, mci::kErrFileNotFound);
    }
}

TEST_F(OddPathTest, AFileNamedInBytesThatAreNotUtf8PlaysUnderItsExactName)
{
    const QByteArray bytes = QFile::encodeName(folder.path()) + "/b\xe9zier \xff.wav";
    ASSERT_EQ(::rename(QFile::encodeName(wav("plain.wav", 500)).constData(), bytes.constData()), 0);
    EXPECT_TRUE(playThroughWindow(media::fileNameFromBytes(bytes), "not UTF-8").played());
    ::unlink(bytes.constData()); // the temporary folder cannot name it to remove it
}

TEST_F(OddPathTest, AFileWithoutReadPermissionIsRefusedAsUnreadable)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file; the unprivileged run of this test (bad_input_unreadable) covers it";
    const QString file = wav("locked.wav", 500);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
    EXPECT_EQ(playThroughWindow(file, "unreadable").error, mci::kErrFileRead);
}

} // namespace
} // namespace discavo::testing
