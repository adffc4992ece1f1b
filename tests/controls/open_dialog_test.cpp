#include "controls/open_dialog.h"

#include "media/file_names/byte_names.h"
#include "media/file_names/shown_names.h"

#include <QAbstractItemView>
#include <QApplication>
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
#include <QTimer>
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

    // Next time it starts on that entry and name, the name box holding the whole path;
    // cancelling keeps both.
    QString startName;
    QStringList boxTexts;
    QObject::disconnect(&dialog, nullptr, nullptr, nullptr);
    QObject::connect(&dialog, &OpenDialog::dialogShown, [&](QWidget *shown) {
        auto *fileDialog = qobject_cast<QFileDialog *>(shown);
        selectedFilter = fileDialog->selectedNameFilter();
        startName = fileDialog->directory().filePath(QStringLiteral("not there yet.avi"));
        for (const QLineEdit *box : fileDialog->findChildren<QLineEdit *>())
            boxTexts.append(box->text());
        static_cast<QDialog *>(fileDialog)->reject();
    });
    EXPECT_FALSE(dialog.execute(nullptr));
    EXPECT_TRUE(selectedFilter.startsWith(QStringLiteral("视频文件")));
    EXPECT_EQ(startName, typed);
    EXPECT_TRUE(boxTexts.contains(typed)) << boxTexts.join(u'|').toStdString();
    EXPECT_EQ(dialog.fileName(), typed);
    EXPECT_EQ(dialog.filterIndex(), 2);
}

// Runs the dialog once, answering it with `answer`; returns whether a name was accepted.
bool runDialog(OpenDialog &dialog, const std::function<void(QFileDialog *)> &answer)
{
    const auto connection = QObject::connect(&dialog, &OpenDialog::dialogShown,
                                             [&](QWidget *shown) { answer(qobject_cast<QFileDialog *>(shown)); });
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

// The name field's completer pops up; a key goes where a user's key goes: to the shown popup,
// else to the field.
void press(QWidget *field, Qt::Key key)
{
    QWidget *popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : field, key);
}

// The names the name field's completer offers once it shows `awaited` (Qt reads folders and
// ours lists them in threads of their own, so the offer grows as they come in).
QStringList offered(QLineEdit *field, const QStringList &awaited)
{
    QStringList names;
    const bool seen = QTest::qWaitFor([&] {
        names.clear();
        const QAbstractItemView *popup = field->completer() ? field->completer()->popup() : nullptr;
        if (!popup || !popup->isVisible() || QApplication::activePopupWidget() != popup)
            return false; // keys go to the popup once it is the active one
        for (int row = 0; row < popup->model()->rowCount(); ++row)
            names.append(popup->model()->index(row, 0).data().toString());
        return std::all_of(awaited.cbegin(), awaited.cend(), [&](const QString &name) { return names.contains(name); });
    });
    return seen ? names : QStringList{QStringLiteral("(not offered) ") + names.join(u',')};
}

// The Open button, as the end-to-end test's second Return presses it (on Qt's offscreen
// platform a key sent to the field does not reach the dialog's default button).
void open(QFileDialog *fileDialog)
{
    fileDialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
}

QLineEdit *nameField(QFileDialog *fileDialog)
{
    auto *field = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QApplication::setActiveWindow(fileDialog); // as a user's click on it does
    field->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
    return field;
}

// A folder as archives from Chinese Windows leave it: names in GBK bytes beside UTF-8 ones, and
// one that is neither. Qt's dialog lists the UTF-8 ones; the name field offers all of them, so
// typing the folder and choosing from the offer hands back the shown path of any of them.
class UnlistedNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QByteArray &name : {kGbkSong, QByteArray("utf8 \xe6\x9b\xb2.wav"), QByteArray("caf\xe9.wav"),
                                       QByteArray("\xce\xc4.txt"), QByteArray(".\xce\xc4.wav")}) {
            const int fd = ::open((root + name).constData(), O_CREAT | O_WRONLY, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        dialog.setTitle(QStringLiteral("打开媒体文件"));
        dialog.setFilter(kMediaFilter);
        dialog.setUnlistedFileLister([](const QString &path) {
            QList<UnlistedFile> files;
            for (const media::UnlistedFile &file : media::unlistedFiles(path))
                files.append({file.shownName, file.fileName});
            return files;
        });
    }
    void TearDown() override { std::filesystem::remove_all(root.toStdString()); } // Qt cannot name them

    static inline const QByteArray kGbkSong{"\xce\xd2\xb5\xc4\xb8\xe8.wav"}; // "我的歌.wav"
    QTemporaryDir folder;
    QByteArray root = QFile::encodeName(folder.path()) + '/';
    OpenDialog dialog{nullptr};
};

// Typed as a user types a folder: its path and "/"; then Down as often as needed, Return to take
// the offer and Return to open it.
TEST_F(UnlistedNames, TypedFolderOffersEveryFileUnderTheFilterAndTheChosenOneIsHandedBack)
{
    const QStringList audio = {QStringLiteral("utf8 曲.wav"), QStringLiteral("caf\\xe9.wav"),
                               QStringLiteral("我的歌.wav")};
    for (int down = 1; down <= int(audio.size()); ++down) {
        dialog.setFileName(QDir::tempPath() + QStringLiteral("/x")); // starts elsewhere
        QStringList offer;
        QString taken;
        const bool accepted = runDialog(dialog, [&](QFileDialog *fileDialog) {
            QLineEdit *field = nameField(fileDialog);
            field->clear();
            QTest::keyClicks(field, folder.path() + QLatin1Char('/'));
            offer = offered(field, audio);
            for (int i = 0; i < down; ++i)
                press(field, Qt::Key_Down);
            press(field, Qt::Key_Return); // takes the offer
            taken = field->text();
            open(fileDialog);
            if (fileDialog->isVisible())
                static_cast<QDialog *>(fileDialog)->reject();
        });
        // Qt's rows first, as its own completer offers them, then the names it skips.
        EXPECT_EQ(offer, audio);
        ASSERT_TRUE(accepted) << down << " " << taken.toStdString();
        const QString chosen = folder.filePath(audio.at(down - 1));
        EXPECT_EQ(dialog.fileName().toStdString(), chosen.toStdString()) << taken.toStdString();
        if (down == 3) {
            EXPECT_EQ(media::fileNameToBytes(media::fileNameForShownPath(dialog.fileName())), root + kGbkSong);
        }
        // A skipped name comes with the bytes the lister gave for it: finding it lists nothing.
        const QByteArray bytes[] = {root + "utf8 \xe6\x9b\xb2.wav", root + "caf\xe9.wav", root + kGbkSong};
        EXPECT_EQ(media::fileNameToBytes(dialog.chosenFile()), bytes[down - 1]);
    }
}

TEST_F(UnlistedNames, OfferFollowsTheFilterHiddenFilesAndTheTypedLetters)
{
    dialog.setFileName(folder.filePath(QStringLiteral("x")));
    QStringList all;
    QStringList withHidden;
    QStringList firstLetter;
    runDialog(dialog, [&](QFileDialog *fileDialog) {
        QLineEdit *field = nameField(fileDialog);
        fileDialog->selectNameFilter(fileDialog->nameFilters().at(2));
        field->clear();
        QTest::keyClicks(field, folder.path() + QLatin1Char('/'));
        all = offered(field, {QStringLiteral("utf8 曲.wav"), QStringLiteral("文.txt")});
        press(field, Qt::Key_Escape);
        fileDialog->setFilter(fileDialog->filter() | QDir::Hidden);
        field->clear();
        QTest::keyClicks(field, folder.path() + QLatin1Char('/'));
        withHidden = offered(field, {QStringLiteral(".文.wav")});
        press(field, Qt::Key_Escape);
        // Typed as an input method commits Chinese text, in the folder the dialog shows.
        field->clear();
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("我"));
        QCoreApplication::sendEvent(field, &typed);
        firstLetter = offered(field, {QStringLiteral("我的歌.wav")});
        static_cast<QDialog *>(fileDialog)->reject();
    });
    EXPECT_EQ(all, QStringList({QStringLiteral("utf8 曲.wav"), QStringLiteral("caf\\xe9.wav"),
                                QStringLiteral("我的歌.wav"), QStringLiteral("文.txt")}));
    EXPECT_TRUE(withHidden.contains(QStringLiteral(".文.wav"))) << withHidden.join(u',').toStdString();
    EXPECT_EQ(firstLetter, QStringList({QStringLiteral("我的歌.wav")}));
}

// In a folder of UTF-8 names only, the field is Qt's own: the same offers, keys and answer
// as a bare QFileDialog of the same settings gives, with typed paths completed on the way.
TEST(OpenDialogWithoutUnlistedNames, BehavesAsQtsOwnDialog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    for (const char *name : {"b.wav", "a.WAV", "c.txt", "sub/d.wav"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Outcome {
        QStringList offer;
        QStringList partial;
        QString taken; // the name field once the offer is taken
    };
    const auto steps = [&folder](QFileDialog *fileDialog, Outcome &out) {
        QLineEdit *field = nameField(fileDialog);
        field->clear();
        QTest::keyClicks(field, folder.path() + QStringLiteral("/s"));
        out.partial = offered(field, {QStringLiteral("sub")});
        press(field, Qt::Key_Escape);
        field->clear();
        QTest::keyClicks(field, folder.path() + QLatin1Char('/'));
        out.offer = offered(field, {QStringLiteral("a.WAV"), QStringLiteral("b.wav")});
        press(field, Qt::Key_Down);
        press(field, Qt::Key_Down);
        press(field, Qt::Key_Return);
        out.taken = field->text();
        static_cast<QDialog *>(fileDialog)->reject();
    };
    Outcome ours;
    OpenDialog dialog(nullptr);
    dialog.setFilter(kMediaFilter);
    dialog.setFileName(QDir::tempPath() + QStringLiteral("/x"));
    dialog.setUnlistedFileLister([](const QString &path) {
        QList<UnlistedFile> files;
        for (const media::UnlistedFile &file : media::unlistedFiles(path))
            files.append({file.shownName, file.fileName});
        return files;
    });
    runDialog(dialog, [&](QFileDialog *fileDialog) { steps(fileDialog, ours); });

    Outcome plain;
    QFileDialog bare(nullptr);
    bare.setOption(QFileDialog::DontUseNativeDialog);
    bare.setFileMode(QFileDialog::AnyFile);
    bare.setNameFilters({toNameFilter(parseFilter(kMediaFilter).constFirst())});
    bare.selectFile(QDir::tempPath() + QStringLiteral("/x"));
    QTimer::singleShot(0, &bare, [&] { steps(&bare, plain); });
    bare.exec();

    // Qt's completer offers rows in the order its model holds them, which depends on when its
    // listing thread came in: the same names, and Down twice takes the second one offered.
    for (Outcome *outcome : {&ours, &plain}) {
        std::sort(outcome->partial.begin(), outcome->partial.end());
        ASSERT_EQ(outcome->offer.size(), 3) << outcome->offer.join(u',').toStdString();
        EXPECT_TRUE(outcome->taken.endsWith(QLatin1Char('/') + outcome->offer.at(1))) << outcome->taken.toStdString();
        std::sort(outcome->offer.begin(), outcome->offer.end());
    }
    EXPECT_EQ(ours.offer, plain.offer);
    EXPECT_EQ(ours.offer, QStringList({QStringLiteral("a.WAV"), QStringLiteral("b.wav"), QStringLiteral("sub")}));
    EXPECT_EQ(ours.partial, plain.partial);
}

} // namespace
} // namespace discavo::controls
