// A file whose name is not UTF-8 (Latin-1 bytes), chosen by the name the dialog shows for
// it (Qt puts U+FFFD for each such byte), opens under its own bytes and plays.

#include "playback_fixture.h"

#include "media/file_names/byte_names.h"

#include <QFile>

#include <cstdio>

namespace discavo::testing {
namespace {

TEST_F(PlaybackTest, ANameInLatin1BytesChosenAsShownOpensTheFileItself)
{
    const QByteArray bytes = QFile::encodeName(folder.path()) + "/b\xe9zier.wav";
    ASSERT_EQ(std::rename(QFile::encodeName(wav("plain.wav", 500)).constData(), bytes.constData()), 0);
    const QString shown = QFile::decodeName(bytes);
    ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));

    select(shown);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("已打开文件:b\uFFFDzier.wav"));
    EXPECT_EQ(window->MciPlayer1->fileName(), media::fileNameFromBytes(bytes));
    EXPECT_EQ(play(), QString());
    EXPECT_TRUE(window->MciPlayer1->isOpen());
    window->Control_stop->trigger();
    std::remove(bytes.constData()); // the temporary folder cannot name it to remove it
}

} // namespace
} // namespace discavo::testing
