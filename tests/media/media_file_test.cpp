/*
 * Checks which paths MediaFile accepts and how it reads from them. Failures to open arrive as an
 * MciError, which a helper turns into a plain code that a table can compare. Reads name their own
 * offset, so the descriptor's position has to stay untouched.
 */
#include "media/mci/device.h"
#include "media/mci/error_table.h"
#include "media/mci/media_file.h"
#include "media_fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace discavo::mci {
namespace {

// Success gives kErrNone, and the file is closed again on return.
int32_t openError(const QByteArray &path)
{
    try {
        MediaFile file(path);
        return kErrNone;
    } catch (const MciError &error) {
        return error.code;
    }
}

TEST(MediaFile, OnlyARegularFileOpens)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray fifo = folder + "/pipe.wav";
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QByteArray regular = folder + "/a.wav";
    media::test::writeBytes(QFile::decodeName(regular), "RIFF");
    // A path below a regular file counts as not found, like a missing one, while something that
    // exists but is not a regular file gets kErrNotAFile.
    const struct {
        QByteArray path;
        int32_t error;
    } cases[] = {
        {regular, kErrNone},
        {folder + "/missing.wav", kErrFileNotFound},
        {regular + "/below-a-file.wav", kErrFileNotFound},
        {"", kErrFileNotFound},
        {folder, kErrNotAFile},
        {fifo, kErrNotAFile}, // refused without waiting for a writer
        {"/dev/null", kErrNotAFile},
    };
    for (const auto &c : cases)
        EXPECT_EQ(openError(c.path), c.error) << c.path.constData();
}

TEST(MediaFile, ReadsStopAtTheEndAndLeaveTheOffsetAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten.bin"));
    media::test::writeBytes(path, "0123456789");
    const MediaFile file(QFile::encodeName(path));
    EXPECT_EQ(file.size(), 10);
    EXPECT_EQ(file.read(0, 4), "0123");
    // Only two bytes remain from offset 8, so the result is short; from the end onwards it is
    // empty, not an error.
    EXPECT_EQ(file.read(8, 100), "89");
    EXPECT_EQ(file.read(10, 4), "");
    EXPECT_EQ(file.read(20, 4), "");
    // A duplicate reads from the start: reads through the file never moved its offset.
    const int copy = file.duplicate();
    char first = 0;
    EXPECT_EQ(::read(copy, &first, 1), 1);
    EXPECT_EQ(first, '0');
    ::close(copy);
}

} // namespace
} // namespace discavo::mci
