#include "controls/open_dialog.h"

#include "media/file_names/byte_names.h"
#include "media/file_names/shown_names.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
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

// A folder as archives from Chinese Windows leave it: names in GBK bytes beside UTF-8 ones, and
// one that is neither. The dialog lists them through the files' own lister (the one the
// window gives it), and every way of choosing one hands back the shown path.
class UnlistedNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QByteArray &name : {kGbkSong, QByteArray("utf8 \xe6\x9b\xb2.wav"), QByteArray("caf\xe9.wav"),
                                       QByteArray("\xce\xc4.txt")}) {
            const int fd = ::open((root + name).constData(), O_CREAT | O_WRONLY, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        dialog.setTitle(QStringLiteral("打开媒体文件"));
        dialog.setFilter(kMediaFilter);
        dialog.setFileName(folder.filePath(QStringLiteral("x")));
        dialog.setUnlistedFileLister([](const QString &path) {
            QList<UnlistedFile> files;
            for (const media::UnlistedFile &file : media::unlistedFiles(path))
                files.append({file.shownName, file.size, file.modified});
            return files;
        });
    }
    void TearDown() override { std::filesystem::remove_all(root.toStdString()); } // Qt cannot name them

    // The names the list view shows for the folder, once the GBK one is among them.
    // The names shown once every awaited one is there (Qt lists a folder in a thread of its own,
    // so its rows may come after the added ones).
    static QStringList shownNames(QFileDialog *fileDialog, const QStringList &awaited = {QStringLiteral("我的歌.wav")})
    {
        auto *list = fileDialog->findChild<QListView *>(QStringLiteral("listView"));
        QStringList names;
        const bool allShown = QTest::qWaitFor([&] {
            names.clear();
            const QModelIndex root = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(root); ++row)
                names.append(list->model()->index(row, 0, root).data().toString());
            return std::all_of(awaited.cbegin(), awaited.cend(), [&](const QString &name) { return names.contains(name); });
        });
        EXPECT_TRUE(allShown) << "waited in vain for " << awaited.join(u", ").toStdString() << " among "
                              << names.join(u", ").toStdString();
        names.sort();
        return names;
    }
    static QModelIndex shownRow(QFileDialog *fileDialog, const QString &name)
    {
        auto *list = fileDialog->findChild<QListView *>(QStringLiteral("listView"));
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            if (list->model()->index(row, 0, root).data().toString() == name)
                return list->model()->index(row, 0, root);
        }
        return {};
    }

    static inline const QByteArray kGbkSong{"\xce\xd2\xb5\xc4\xb8\xe8.wav"}; // "我的歌.wav"
    QTemporaryDir folder;
    QByteArray root = QFile::encodeName(folder.path()) + '/';
    OpenDialog dialog{nullptr};
};

TEST_F(UnlistedNames, AreListedReadablyUnderTheFilterAndOfferedByTheCompleter)
{
    QStringList audio;
    QStringList all;
    QStringList completions;
    runDialog(dialog, [&](QFileDialog *fileDialog) {
        audio = shownNames(fileDialog, {QStringLiteral("我的歌.wav"), QStringLiteral("utf8 曲.wav")});
        fileDialog->selectNameFilter(fileDialog->nameFilters().at(2));
        all = shownNames(fileDialog, {QStringLiteral("文.txt"), QStringLiteral("utf8 曲.wav")});
        auto *edit = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Typed as an input method commits Chinese text, so the completer completes it.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("我"));
        QCoreApplication::sendEvent(edit, &typed);
        QCompleter *completer = edit->completer();
        for (int i = 0; completer && completer->setCurrentRow(i); ++i)
            completions.append(completer->currentCompletion());
        static_cast<QDialog *>(fileDialog)->reject();
    });
    EXPECT_EQ(audio, QStringList({QStringLiteral("caf\\xe9.wav"), QStringLiteral("utf8 曲.wav"), QStringLiteral("我的歌.wav")}));
    EXPECT_EQ(all, QStringList({QStringLiteral("caf\\xe9.wav"), QStringLiteral("utf8 曲.wav"), QStringLiteral("我的歌.wav"),
                                QStringLiteral("文.txt")}));
    EXPECT_EQ(completions, QStringList({QStringLiteral("我的歌.wav")}));
}

TEST_F(UnlistedNames, StaySelectedWhenTheFolderIsSortedAgain)
{
    QStringList selected;
    QString nameField;
    runDialog(dialog, [&](QFileDialog *fileDialog) {
        shownNames(fileDialog);
        auto *list = fileDialog->findChild<QListView *>(QStringLiteral("listView"));
        auto *tree = fileDialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        list->setFocus();
        list->selectionModel()->setCurrentIndex(shownRow(fileDialog, QStringLiteral("我的歌.wav")),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        tree->sortByColumn(0, Qt::DescendingOrder); // as a click on the name column's header does
        QTest::qWait(50);
        for (const QModelIndex &row : list->selectionModel()->selectedRows())
            selected.append(row.data().toString());
        if (list->currentIndex().isValid())
            selected.append(QStringLiteral("current ") + list->currentIndex().data().toString());
        nameField = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        static_cast<QDialog *>(fileDialog)->reject();
    });
    EXPECT_EQ(selected, QStringList({QStringLiteral("我的歌.wav"), QStringLiteral("current 我的歌.wav")}));
    EXPECT_EQ(nameField.toStdString(), "我的歌.wav");
}

enum class Choice { DoubleClick, EnterKey, SelectAndOpen, DetailViewDoubleClick, TypedName };

// Each choice is made as soon as the added file shows, often before Qt's own rows come in; the
// dialog's name completion then selected a neighbour, and the neighbour was opened.

TEST_F(UnlistedNames, EveryWayOfChoosingOneGivesItsShownPath)
{
    const std::pair<Choice, const char *> choices[] = {{Choice::DoubleClick, "double click"},
                                                       {Choice::EnterKey, "Enter key"},
                                                       {Choice::SelectAndOpen, "selected, then Open"},
                                                       {Choice::DetailViewDoubleClick, "double click in details"},
                                                       {Choice::TypedName, "typed"}};
    for (const auto &[choice, what] : choices) {
        dialog.setFileName(folder.filePath(QStringLiteral("x")));
        QString nameField;
        const bool accepted = runDialog(dialog, [&, choice = choice](QFileDialog *fileDialog) {
            shownNames(fileDialog);
            auto *edit = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *list = fileDialog->findChild<QListView *>(QStringLiteral("listView"));
            auto *tree = fileDialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            const QModelIndex row = shownRow(fileDialog, QStringLiteral("我的歌.wav"));
            switch (choice) {
            case Choice::DoubleClick:
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
                break;
            case Choice::EnterKey:
                list->setFocus();
                list->setCurrentIndex(row);
                QTest::keyClick(list, Qt::Key_Return);
                break;
            case Choice::SelectAndOpen:
                list->setFocus(); // the name field fills from a selection made away from it
                list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                nameField = edit->text();
                fileDialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
                break;
            case Choice::DetailViewDoubleClick:
                fileDialog->setViewMode(QFileDialog::Detail);
                QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
                break;
            case Choice::TypedName:
                edit->setText(QStringLiteral("我的歌.wav"));
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            }
            if (fileDialog->isVisible())
                static_cast<QDialog *>(fileDialog)->reject();
        });
        EXPECT_TRUE(accepted) << what;
        EXPECT_EQ(dialog.fileName().toStdString(), folder.filePath(QStringLiteral("我的歌.wav")).toStdString()) << what;
        EXPECT_EQ(media::fileNameToBytes(media::fileNameForShownPath(dialog.fileName())), root + kGbkSong) << what;
        if (choice == Choice::SelectAndOpen)
            EXPECT_EQ(nameField.toStdString(), "我的歌.wav");
    }
}

} // namespace
} // namespace discavo::controls
