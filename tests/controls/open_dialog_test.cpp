#include "controls/open_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace
} // namespace discavo::controls
