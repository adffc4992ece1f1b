#include "controls/open_dialog.h"

#include "controls/listed_file_name.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QListView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace discavo::controls {
namespace {

const QString kMediaFilter = QStringLiteral(
    "音频文件(*.WAV,*.MID,*.RMI,*.CDA,*.MP3)|*.WAV;*.MID;*.RMI;*.CDA|视频文件(*.AVI,*.DAT)|*.AVI;*.DAT|所有文件(*.*)|*.*");

TEST(FilterString, SplitsIntoTextAndPatternEntries)
{
    const QList<FilterEntry> entries = parseFilter(kMediaFilter);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].text, QStringLiteral("音频文件(*.WAV,*.MID,*.RMI,*.CDA,*.MP3)"));
    EXPECT_EQ(entries[0].patterns, QStringList({"*.WAV", "*.MID", "*.RMI", "*.CDA"})); // MP3 only in the text
    EXPECT_EQ(entries[1].patterns, QStringList({"*.AVI", "*.DAT"}));
    EXPECT_EQ(entries[2].text, QStringLiteral("所有文件(*.*)"));
    EXPECT_EQ(entries[2].patterns, QStringList({"*.*"}));
    EXPECT_EQ(parseFilter(QStringLiteral("lonely text")).size(), 0);
}

TEST(FilterString, PatternsMatchRegardlessOfCase)
{
    EXPECT_EQ(toNameFilter({QStringLiteral("视频"), {QStringLiteral("*.AVI"), QStringLiteral("*.DAT")}}),
              QStringLiteral("视频 (*.[aA][vV][iI] *.[dD][aA][tT])"));
    EXPECT_EQ(toNameFilter({QStringLiteral("所有"), {QStringLiteral("*.*")}}), QStringLiteral("所有 (*.*)"));
}

// Which names of a folder the real dialog lists under each entry of the filter.
TEST(OpenDialog, ListsFilesOfEveryCaseUnderTheirEntry)
{
    QTemporaryDir folder;
    for (const char *name : {"song.wav", "LOUD.WAV", "tune.Mid", "clip.avi", "track.mp3", "notes.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QList<FilterEntry> entries = parseFilter(kMediaFilter);
    const QList<QStringList> expected = {
        {"LOUD.WAV", "song.wav", "tune.Mid"},
        {"clip.avi"},
        {"LOUD.WAV", "clip.avi", "notes.txt", "song.wav", "track.mp3", "tune.Mid"},
    };
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QStringList patterns;
        for (const QString &pattern : entries[i].patterns)
            patterns.append(toNameFilter({QString(), {pattern}}).section(QLatin1Char('('), 1).chopped(1));
        QStringList listed = QDir(folder.path()).entryList(patterns, QDir::Files, QDir::Name);
        EXPECT_EQ(listed, expected[i]) << "entry " << i;
    }
}

TEST(OpenDialog, RemembersTheAcceptedNameAndFilterEntry)
{
    QTemporaryDir folder;
    const QString typed = folder.filePath(QStringLiteral("not there yet.avi"));
    OpenDialog dialog(nullptr);
    dialog.setTitle(QStringLiteral("打开媒体文件"));
    dialog.setFilter(kMediaFilter);
    QString title;
    QString selectedFilter;
    QObject::connect(&dialog, &OpenDialog::dialogShown, [&](QWidget *shown) {
        auto *fileDialog = qobject_cast<QFileDialog *>(shown);
        title = fileDialog->windowTitle();
        selectedFilter = fileDialog->selectedNameFilter();
        fileDialog->selectNameFilter(fileDialog->nameFilters().at(1));
        fileDialog->selectFile(typed); // a name that does not exist is accepted
        static_cast<QDialog *>(fileDialog)->accept();
    });
    ASSERT_TRUE(dialog.execute(nullptr));
    EXPECT_EQ(title, QStringLiteral("打开媒体文件"));
    EXPECT_TRUE(selectedFilter.startsWith(QStringLiteral("音频文件"))); // the first entry the first time
    EXPECT_EQ(dialog.fileName(), typed);
    EXPECT_EQ(dialog.filterIndex(), 2);

    // Next time it starts on that entry and name; cancelling keeps both.
    QString startName;
    QObject::disconnect(&dialog, nullptr, nullptr, nullptr);
    QObject::connect(&dialog, &OpenDialog::dialogShown, [&](QWidget *shown) {
        auto *fileDialog = qobject_cast<QFileDialog *>(shown);
        selectedFilter = fileDialog->selectedNameFilter();
        startName = fileDialog->directory().filePath(QStringLiteral("not there yet.avi"));
        static_cast<QDialog *>(fileDialog)->reject();
    });
    EXPECT_FALSE(dialog.execute(nullptr));
    EXPECT_TRUE(selectedFilter.startsWith(QStringLiteral("视频文件")));
    EXPECT_EQ(startName, typed);
    EXPECT_EQ(dialog.fileName(), typed);
    EXPECT_EQ(dialog.filterIndex(), 2);
}

// Creates an empty file, or a folder when the name ends in "/", under the exact bytes given.
void makeEntry(const QByteArray &path)
{
    if (path.endsWith('/')) {
        ASSERT_EQ(::mkdir(path.constData(), 0700), 0) << path.constData();
        return;
    }
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0) << path.constData();
    ::close(fd);
}

struct ListedCase {
    const char *what;
    QList<QByteArray> onDisk; // made in a fresh folder, in order
    QByteArray chosen;        // the entry chosen, shown as Qt decodes it
    QByteArray expected;      // the bytes given back
};

TEST(ListedFileName, FindsTheBytesOfNamesQtShowsWithAReplacementCharacter)
{
    const ListedCase cases[] = {
        {"plain UTF-8 name", {"短曲.wav"}, "短曲.wav", "短曲.wav"},
        {"Latin-1 bytes in the file name", {"b\xe9zier \xff.wav"}, "b\xe9zier \xff.wav", "b\xe9zier \xff.wav"},
        {"Latin-1 byte in the folder name", {"caf\xe9/", "caf\xe9/x\xe9.wav"}, "caf\xe9/x\xe9.wav", "caf\xe9/x\xe9.wav"},
        {"a missing name keeps its UTF-8 encoding", {"other.wav"}, "gone\xe9.wav", "gone\xef\xbf\xbd.wav"},
        {"two entries shown alike are not guessed between", {"a\xe9.wav", "a\xe8.wav"}, "a\xe8.wav", "a\xef\xbf\xbd.wav"},
    };
    for (const ListedCase &c : cases) {
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + '/';
        for (const QByteArray &entry : c.onDisk)
            makeEntry(root + entry);
        const QString shown = QFile::decodeName(root + c.chosen);
        EXPECT_EQ(listedFileName(shown), root + c.expected) << c.what;
        // Qt cannot name these entries to remove them.
        std::filesystem::remove_all(root.toStdString());
    }
}

TEST(ListedFileName, RelativeAndRootPaths)
{
    EXPECT_EQ(listedFileName(QStringLiteral("/")), QByteArray("/"));
    EXPECT_EQ(listedFileName(QStringLiteral("x\uFFFD")), QByteArray("x\xef\xbf\xbd"));
}

// Runs the dialog once, answering it with `answer`; returns whether a name was accepted.
bool runDialog(OpenDialog &dialog, const std::function<void(QFileDialog *)> &answer)
{
    const auto connection = QObject::connect(&dialog, &OpenDialog::dialogShown, [&](QWidget *shown) {
        answer(qobject_cast<QFileDialog *>(shown));
    });
    const bool accepted = dialog.execute(nullptr);
    QObject::disconnect(connection);
    return accepted;
}

TEST(OpenDialog, IsQtsOwnDialogCentredOneThirdDownWithTheEntriesTextsInFull)
{
    OpenDialog dialog(nullptr);
    dialog.setTitle(QStringLiteral("打开媒体文件"));
    dialog.setFilter(kMediaFilter);
    QRect frame;
    QStringList shownEntries;
    bool ownDialog = false;
    runDialog(dialog, [&](QFileDialog *fileDialog) {
        ownDialog = fileDialog->testOption(QFileDialog::DontUseNativeDialog) && fileDialog->isVisible();
        frame = fileDialog->frameGeometry();
        const auto *types = fileDialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i)
            shownEntries.append(types->itemText(i));
        static_cast<QDialog *>(fileDialog)->reject();
    });
    EXPECT_TRUE(ownDialog);
    EXPECT_EQ(shownEntries, QStringList({QStringLiteral("音频文件(*.WAV,*.MID,*.RMI,*.CDA,*.MP3)"),
                                         QStringLiteral("视频文件(*.AVI,*.DAT)"), QStringLiteral("所有文件(*.*)")}));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(frame.left(), (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), (screen.height() - frame.height()) / 3);
}

} // namespace
} // namespace discavo::controls
