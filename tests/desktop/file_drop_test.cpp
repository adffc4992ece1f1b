// A file dropped on the main window is chosen and played as if taken from the open dialog;
// anything else is refused, and a modal dialog is never interrupted. The drag events go
// through the window's platform window, as a drag from another program arrives.

#include "../playback/playback_fixture.h"

#include "about/t_discavo_about.h"
#include "media/file_names/byte_names.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace discavo::testing {
namespace {

// What a file manager offers: a text/uri-list, written out as bytes.
std::unique_ptr<QMimeData> uriList(const QByteArray &lines)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/uri-list"), lines);
    return data;
}

QByteArray uriOf(const QString &path)
{
    return "file://" + media::fileNameToBytes(path).toPercentEncoding("/") + "\r\n";
}

// Takes every drag. Qt remembers the last widget that took a drag until the platform ends the
// drag, which a drag made of events alone never does; left pointing at a window a test has
// destroyed, it would be followed by the next test's drop.
class DragParking : public QWidget {
public:
    DragParking() { setAcceptDrops(true); }
    static void park()
    {
        static DragParking parking;
        QMimeData data;
        data.setText(QStringLiteral("parked"));
        QDragEnterEvent enter(QPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&parking, &enter);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
};

class FileDropTest : public PlaybackTest {
protected:
    void TearDown() override
    {
        DragParking::park();
        PlaybackTest::TearDown();
    }

    QPoint middle() const { return QPoint(window->width() / 2, window->height() / 2); }

    // Drags the data over the window's middle; true when the window takes it.
    bool dragOver(const QMimeData &data)
    {
        QDragEnterEvent enter(middle(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window->windowHandle(), &enter);
        return enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
    }

    // Drags and drops; true when the drop was taken.
    bool drop(const QMimeData &data)
    {
        dragOver(data);
        QDropEvent dropped(QPointF(middle()), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(window->windowHandle(), &dropped);
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }

    // Everything a selection and a start leave on the window.
    QStringList windowState() const
    {
        QStringList state{window->windowTitle(),
                          shell()->title(),
                          window->FileOpenDialog->fileName(),
                          window->MciPlayer1->fileName(),
                          window->Label2->text(),
                          window->Label4->text(),
                          window->Label6->text(),
                          QString::number(window->Gauge1->maxValue()),
                          QString::number(mainwindow::unitState.PlayActive)};
        for (QAction *item : window->findChildren<QAction *>())
            state.append(item->objectName() + (item->isEnabled() ? u'+' : u'-'));
        return state;
    }

    void expectUntouched()
    {
        EXPECT_TRUE(window->FileOpenDialog->fileName().isEmpty());
        EXPECT_TRUE(window->MciPlayer1->fileName().isEmpty());
        EXPECT_FALSE(window->MciPlayer1->isOpen());
        EXPECT_FALSE(window->Control_play->isEnabled());
    }
};

TEST_F(FileDropTest, ADroppedFileIsChosenAndPlayedAsFromTheDialog)
{
    const QString file = wav("拖放 tone.wav", 4000);
    const auto data = uriList(uriOf(file));
    ASSERT_TRUE(dragOver(*data));
    ASSERT_TRUE(drop(*data));
    ASSERT_TRUE(waitUntil([&] { return window->MciPlayer1->isOpen(); }, 2000));
    const QStringList dropped = windowState();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("正在播放文件:拖放 tone.wav..."));
    EXPECT_EQ(window->MciPlayer1->fileName(), file);
    EXPECT_EQ(window->MciPlayer1->mode(), media::TMPModes::mpPlaying);
    expectTransport(true);

    // The same file through the dialog and "播放文件" leaves the window exactly so.
    window->Control_stop->trigger();
    ASSERT_TRUE(waitForReady());
    select(file);
    ASSERT_EQ(play(), QString());
    EXPECT_EQ(windowState(), dropped);
    // The dialog opens in the dropped file's folder next time.
    EXPECT_EQ(window->FileOpenDialog->fileName(), file);
}

TEST_F(FileDropTest, ANameThatIsNotUtf8IsDroppedByItsBytes)
{
    const QString file = media::fileNameFromBytes(QFile::encodeName(folder.path()) + "/\xb2\xe2\xca\xd4.wav");
    ASSERT_EQ(::rename(QFile::encodeName(wav("plain.wav", 3000)).constData(), media::fileNameToBytes(file).constData()),
              0);
    // Should it fail to open, its error dialog is closed rather than left to hang the test.
    const QPointer<QTimer> watcher = whenModalShown([](QWidget *modal) { modal->close(); }, 3000);
    ASSERT_TRUE(drop(*uriList(uriOf(file))));
    ASSERT_TRUE(waitUntil([&] { return window->MciPlayer1->mode() == media::TMPModes::mpPlaying; }, 2000));
    EXPECT_EQ(window->MciPlayer1->fileName(), file);
    // Its GBK bytes read as "测试": the captions and the dialog's next start show that name.
    EXPECT_EQ(window->windowTitle().toStdString(), "正在播放文件:测试.wav...");
    EXPECT_EQ(window->FileOpenDialog->fileName(), folder.filePath(QStringLiteral("测试.wav")));
    if (watcher)
        watcher->deleteLater();
    window->Control_stop->trigger();
    ::unlink(media::fileNameToBytes(file).constData()); // the temporary folder cannot name it to remove it
}

TEST_F(FileDropTest, ABadFileDroppedShowsThePlayCommandsError)
{
    const QString file = path("damaged.wav");
    media::test::writeBytes(file, QByteArray("not a wave file, only its name"));
    QString errorText;
    const QPointer<QTimer> watcher = whenModalShown([&](QWidget *modal) {
        if (auto *text = modal->findChild<QLabel *>(QStringLiteral("MessageText")))
            errorText = modal->windowTitle() + QLatin1Char('|') + text->text();
        modal->close();
    });
    ASSERT_TRUE(drop(*uriList(uriOf(file))));
    EXPECT_TRUE(waitUntil([&] { return !errorText.isEmpty(); }, 5000));
    if (watcher)
        watcher->deleteLater();
    EXPECT_TRUE(errorText.startsWith(QStringLiteral("错误|错误代码: "))) << errorText.toStdString();
    EXPECT_TRUE(errorText.contains(QStringLiteral(" 可能是打开的文件类型或格式不符合要求!")));
    EXPECT_EQ(window->MciPlayer1->fileName(), file); // chosen, as the dialog would have
    EXPECT_FALSE(window->MciPlayer1->isOpen());
}

struct Refused {
    const char *what;
    std::function<std::unique_ptr<QMimeData>(const QString &wavFile, const QString &folder)> data;
};

class RefusedDrops : public FileDropTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedDrops, AreNotTakenAndChangeNothing)
{
    const QString file = wav("tone.wav", 1000);
    const auto data = GetParam().data(file, folder.path());
    EXPECT_FALSE(dragOver(*data));
    EXPECT_FALSE(drop(*data));
    QTest::qWait(50);
    expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedDrops,
    ::testing::Values(
        Refused{"text",
                [](const QString &, const QString &) {
                    auto data = std::make_unique<QMimeData>();
                    data->setText(QStringLiteral("just some words"));
                    return data;
                }},
        Refused{"web_address",
                [](const QString &, const QString &) { return uriList("http://example.com/tone.wav\r\n"); }},
        Refused{"two_files", [](const QString &file, const QString &) { return uriList(uriOf(file) + uriOf(file)); }},
        Refused{"folder", [](const QString &, const QString &folder) { return uriList(uriOf(folder)); }},
        Refused{"image",
                [](const QString &, const QString &) {
                    auto data = std::make_unique<QMimeData>();
                    data->setImageData(QImage(4, 4, QImage::Format_RGB32));
                    return data;
                }}),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(FileDropTest, AModalDialogIsNeverInterrupted)
{
    const QString file = wav("tone.wav", 1000);
    const auto data = uriList(uriOf(file));
    bool acceptedUnderDialog = true;
    bool droppedUnderDialog = true;
    const QPointer<QTimer> watcher = whenModalShown([&](QWidget *modal) {
        acceptedUnderDialog = dragOver(*data);
        droppedUnderDialog = drop(*data);
        QTest::qWait(50);
        modal->close();
    });
    window->About->trigger(); // "关于本软件" runs its modal loop until closed
    if (watcher)
        watcher->deleteLater();
    EXPECT_FALSE(acceptedUnderDialog);
    EXPECT_FALSE(droppedUnderDialog);
    expectUntouched();
    // Once the dialog is gone, the same drop is taken.
    EXPECT_TRUE(dragOver(*data));
}

} // namespace
} // namespace discavo::testing
