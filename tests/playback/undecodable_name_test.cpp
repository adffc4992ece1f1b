// Files whose names are not UTF-8, as archives and discs from Chinese Windows leave them (GBK
// bytes), chosen in the real open dialog as a user does: offered by its name field under a
// readable name, they open under their own bytes and play, and the window's captions read
// that name.

#include "playback_fixture.h"

#include "media/file_names/byte_names.h"
#include "media/file_names/readable_names.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace discavo::testing {
namespace {

class UnlistedNamePlaybackTest : public PlaybackTest {
protected:
    // A short tone stored under these exact bytes in the test folder.
    QByteArray toneAt(const QByteArray &name)
    {
        QByteArray bytes = QFile::encodeName(folder.path()) + '/' + name;
        EXPECT_EQ(std::rename(QFile::encodeName(wav("plain.wav", 500)).constData(), bytes.constData()), 0);
        made.append(bytes);
        return bytes;
    }

    // Opens "选定媒体文件", types the folder and "/" into the name field, takes the offer
    // shown as `shown` with the keys and opens it.
    bool chooseOffered(const QString &shown)
    {
        window->FileOpenDialog->setFileName(folder.filePath(QStringLiteral("x")));
        bool found = false;
        auto connection = QObject::connect(
            window->FileOpenDialog, &controls::OpenDialog::dialogShown, [&](QWidget *dialog) {
                auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QApplication::setActiveWindow(dialog);
                field->setFocus();
                field->clear();
                QTest::keyClicks(field, folder.path() + QLatin1Char('/'));
                int row = -1;
                const bool offered = QTest::qWaitFor([&] {
                    const QAbstractItemView *popup = field->completer()->popup();
                    row = -1;
                    for (int i = 0; popup->isVisible() && i < popup->model()->rowCount(); ++i) {
                        if (popup->model()->index(i, 0).data().toString() == shown)
                            row = i;
                    }
                    return row >= 0 && QApplication::activePopupWidget() == popup;
                });
                found = offered;
                for (int i = 0; i <= row; ++i)
                    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
                if (found)
                    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
                if (found) // the Open button, as a second Return presses it
                    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
                if (dialog->isVisible())
                    static_cast<QDialog *>(dialog)->reject();
            });
        window->Control_SeleteFile->trigger();
        QObject::disconnect(connection);
        return found;
    }

    void TearDown() override
    {
        for (const QByteArray &bytes : made)
            std::remove(bytes.constData()); // the temporary folder cannot name them to remove them
        PlaybackTest::TearDown();
    }

    QList<QByteArray> made;
};

struct NameCase {
    const char *what;
    QByteArray bytes;
    QString shown;
};

TEST_F(UnlistedNamePlaybackTest, OfferedByTheDialogUnderItsReadableNameItPlaysUnderThatCaption)
{
    const NameCase cases[] = {
        {"GBK", "\xce\xd2\xb5\xc4\xb8\xe8.wav", QStringLiteral("我的歌.wav")},
        {"UTF-8", "\xe4\xb9\x90\xe6\x9b\xb2.wav", QStringLiteral("乐曲.wav")},
        {"neither", "caf\xe9 \xff.wav", QStringLiteral("caf\\xe9 \\xff.wav")},
    };
    for (const NameCase &c : cases)
        toneAt(c.bytes);
    for (const NameCase &c : cases) {
        ASSERT_TRUE(chooseOffered(c.shown)) << c.what;
        EXPECT_EQ(window->windowTitle().toStdString(), ("已打开文件:" + c.shown).toStdString()) << c.what;
        EXPECT_EQ(window->MciPlayer1->fileName(),
                  media::fileNameFromBytes(QFile::encodeName(folder.path()) + '/' + c.bytes))
            << c.what;
        EXPECT_EQ(play(), QString()) << c.what;
        const QString playing = QStringLiteral("正在播放文件:") + c.shown + QStringLiteral("...");
        EXPECT_EQ(window->windowTitle().toStdString(), playing.toStdString()) << c.what;
        EXPECT_EQ(shell()->title().toStdString(), playing.toStdString()) << c.what;
        EXPECT_EQ(window->MciPlayer1->mode(), media::TMPModes::mpPlaying) << c.what;
        window->Control_stop->trigger();
    }
}

// The name box starts with the whole readable path of the last choice; taken as it stands,
// it is the same file again.
TEST_F(UnlistedNamePlaybackTest, TheNameBoxOffersTheReadablePathAndTakesItBackToTheFile)
{
    const QByteArray bytes = toneAt("\xce\xd2\xb5\xc4\xb8\xe8.wav");
    ASSERT_TRUE(chooseOffered(QStringLiteral("我的歌.wav")));
    QString nameBox;
    auto connection = QObject::connect(
        window->FileOpenDialog, &controls::OpenDialog::dialogShown, [&](QWidget *dialog) {
            nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            static_cast<QDialog *>(dialog)->accept();
        });
    window->MciPlayer1->setFileName(QString());
    window->Control_SeleteFile->trigger();
    QObject::disconnect(connection);
    EXPECT_EQ(nameBox, folder.filePath(QStringLiteral("我的歌.wav")));
    EXPECT_EQ(window->MciPlayer1->fileName(), media::fileNameFromBytes(bytes));
    EXPECT_EQ(play(), QString());
    EXPECT_TRUE(window->MciPlayer1->isOpen());
    window->Control_stop->trigger();
}

TEST_F(UnlistedNamePlaybackTest, ANameTypedAsQtShowsItOpensTheFileItself)
{
    // Qt's own text for a name that is not UTF-8 puts U+FFFD for each such byte.
    const QByteArray bytes = toneAt("b\xe9zier.wav");
    const QString typed = QFile::decodeName(bytes);
    ASSERT_TRUE(typed.contains(QChar::ReplacementCharacter));

    select(typed);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("已打开文件:") + media::readableName("b\xe9zier.wav"));
    EXPECT_EQ(window->MciPlayer1->fileName(), media::fileNameFromBytes(bytes));
    EXPECT_EQ(play(), QString());
    EXPECT_TRUE(window->MciPlayer1->isOpen());
    window->Control_stop->trigger();
}

} // namespace
} // namespace discavo::testing
