// Names that are not UTF-8 as the user sees them, and the way back from that text to the file.

#include "media/file_names/byte_names.h"
#include "media/file_names/readable_names.h"
#include "media/file_names/shown_names.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace discavo::media::test {
namespace {

const QByteArray kGbkSong("\xce\xd2\xb5\xc4\xb8\xe8.wav"); // "我的歌.wav" written by Chinese Windows

struct ReadableCase {
    const char *what;
    QByteArray bytes;
    QString shown;
};

TEST(ReadableName, Utf8AsItIsGbkDecodedAnythingElseEscaped)
{
    const ReadableCase cases[] = {
        {"UTF-8", "\xe6\x88\x91\xe7\x9a\x84\xe6\xad\x8c.wav", QStringLiteral("我的歌.wav")},
        {"GBK", kGbkSong, QStringLiteral("我的歌.wav")},
        {"GB18030 four-byte character", "\x81\x30\x84\x36.wav", QStringLiteral("\u00a5.wav")},
        {"Latin-1 (no GB18030 either)", "caf\xe9.wav", QStringLiteral("caf\\xe9.wav")},
        {"a byte no encoding has", "a\xff\xfe.wav", QStringLiteral("a\\xff\\xfe.wav")},
        // Escapes only where UTF-8 fails: here "\xd2\xb5" happens to be UTF-8 for U+04B5.
        {"GBK cut off in a character", "\xce\xd2\xb5", QStringLiteral("\\xce\u04b5")},
        {"GB18030 that decodes to a control character", "\x81\x30\x81\x30", QStringLiteral("\\x810\\x810")},
        {"UTF-8 kept beside a bad byte", "\xe4\xb8\xad\xff", QStringLiteral("中\\xff")},
    };
    for (const ReadableCase &c : cases)
        EXPECT_EQ(readableName(c.bytes).toStdString(), c.shown.toStdString()) << c.what;
}

TEST(ReadableName, APathIsReadComponentByComponent)
{
    const QString kept = fileNameFromBytes("/tmp/\xb8\xe8/" + kGbkSong);
    EXPECT_EQ(readableFileName(kept), QStringLiteral("/tmp/歌/我的歌.wav"));
    EXPECT_EQ(readableFileName(QStringLiteral("/tmp/中文.wav")), QStringLiteral("/tmp/中文.wav"));
}

// A fresh folder with entries made under their exact bytes ("name/" makes a folder).
class ShownNames : public ::testing::Test {
protected:
    void make(const QList<QByteArray> &entries)
    {
        for (const QByteArray &entry : entries) {
            const QByteArray path = root + entry;
            if (path.endsWith('/')) {
                ASSERT_EQ(::mkdir(path.constData(), 0700), 0) << path.constData();
                continue;
            }
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
            ASSERT_GE(fd, 0) << path.constData();
            ASSERT_EQ(::write(fd, path.constData(), size_t(path.size())), path.size());
            ::close(fd);
        }
    }
    QString shown(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }

    void TearDown() override { std::filesystem::remove_all(root.toStdString()); } // Qt cannot name them

    QTemporaryDir folder;
    QByteArray root = QFile::encodeName(folder.path()) + '/';
};

TEST_F(ShownNames, ListsTheFilesQtLeavesOutEachUnderATextOfItsOwn)
{
    make(
        {kGbkSong, "utf8.wav", "caf\xe9.wav", "\xb8\xe8/", "\xe6\x88\x91.wav", "\xce\xd2.wav", "\xe6\x88\x91\xff.wav"});
    QStringList names;
    QList<QByteArray> bytes;
    for (const UnlistedFile &file : unlistedFiles(folder.path())) {
        names.append(file.shownName);
        bytes.append(fileNameToBytes(file.fileName));
        EXPECT_GT(file.size, 0) << file.shownName.toStdString();
        EXPECT_TRUE(file.modified.isValid());
    }
    names.sort();
    std::sort(bytes.begin(), bytes.end());
    // Each comes with its own name's bytes, for the file to be opened without a listing.
    EXPECT_EQ(bytes, QList<QByteArray>({"caf\xe9.wav", "\xce\xd2.wav", kGbkSong, "\xe6\x88\x91\xff.wav"}));
    // "\xce\xd2.wav" reads as "我.wav", which the UTF-8 entry already is: it is shown escaped.
    // The GBK folder is no file to open.
    EXPECT_EQ(names, QStringList({QStringLiteral("\\xce\\xd2.wav"), QStringLiteral("caf\\xe9.wav"),
                                  QStringLiteral("我\\xff.wav"), QStringLiteral("我的歌.wav")}));
    EXPECT_TRUE(unlistedFiles(folder.path() + QStringLiteral("/missing")).isEmpty());
}

struct ShownCase {
    const char *what;
    QList<QByteArray> onDisk;
    QString shown;       // under the folder
    QByteArray expected; // under the folder, the bytes of the kept name given back
};

TEST_F(ShownNames, FindsTheFileAShownPathStandsFor)
{
    const ShownCase cases[] = {
        {"GBK name shown readably", {kGbkSong}, QStringLiteral("我的歌.wav"), kGbkSong},
        {"escaped name", {"caf\xe9.wav"}, QStringLiteral("caf\\xe9.wav"), "caf\xe9.wav"},
        {"Qt's text with U+FFFD",
         {"b\xe9zier \xff.wav"},
         QStringLiteral("b\uFFFDzier \uFFFD.wav"),
         "b\xe9zier \xff.wav"},
        {"UTF-8 name as it is", {"utf8.wav"}, QStringLiteral("utf8.wav"), "utf8.wav"},
        {"inside a GBK folder",
         {"\xb8\xe8/", "\xb8\xe8/" + kGbkSong},
         QStringLiteral("歌/我的歌.wav"),
         "\xb8\xe8/" + kGbkSong},
        {"a UTF-8 entry wins over a GBK name read alike",
         {"\xe6\x88\x91.wav", "\xce\xd2.wav"},
         QStringLiteral("我.wav"),
         "\xe6\x88\x91.wav"},
        {"the GBK one of those by its escapes",
         {"\xe6\x88\x91.wav", "\xce\xd2.wav"},
         QStringLiteral("\\xce\\xd2.wav"),
         "\xce\xd2.wav"},
        {"a missing name is given back as typed", {"other.wav"}, QStringLiteral("gone.wav"), "gone.wav"},
        {"two entries Qt shows alike are not guessed between",
         {"a\xe9.wav", "a\xe8.wav"},
         QStringLiteral("a\uFFFD.wav"),
         "a\xef\xbf\xbd.wav"},
    };
    for (const ShownCase &c : cases) {
        make(c.onDisk);
        EXPECT_EQ(fileNameToBytes(fileNameForShownPath(shown(c.shown))), root + c.expected) << c.what;
        // A kept name already names its file.
        const QString kept = fileNameFromBytes(root + c.expected);
        EXPECT_EQ(fileNameForShownPath(kept), kept) << c.what;
        std::filesystem::remove_all(root.toStdString());
        ASSERT_EQ(::mkdir(root.constData(), 0700), 0);
    }
}

TEST(ShownPath, RootAndRelativePaths)
{
    EXPECT_EQ(fileNameForShownPath(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(fileNameForShownPath(QString()), QString());
    EXPECT_EQ(fileNameForShownPath(QStringLiteral("no such/x\uFFFD")), QStringLiteral("no such/x\uFFFD"));
}

} // namespace
} // namespace discavo::media::test
