// The cover cache: a picture is written once under a name made from its content, bytes that
// are no picture are not written, and the folder never holds more than its bound.

#include "media/tags/cover_art.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace discavo::media::tags {
namespace {

QByteArray picture(int shade, const char *format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(shade % 256, shade / 256, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(CoverCache, APictureIsWrittenOnceUnderItsContentsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("cache/discavo")); // made when needed
    const QString png = cachedCover(picture(1, "PNG"), folder);
    ASSERT_FALSE(png.isEmpty());
    EXPECT_TRUE(png.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(QImage(png).size(), QSize(8, 6));
    EXPECT_EQ(cachedCover(picture(1, "PNG"), folder), png);
    const QString jpg = cachedCover(picture(1, "JPG"), folder);
    EXPECT_TRUE(jpg.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    EXPECT_TRUE(cachedCover("not a picture", folder).isEmpty());
    EXPECT_TRUE(cachedCover({}, folder).isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST(CoverCache, TheFolderKeepsItsBound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 0; i < kCoverCacheSize + 10; ++i)
        ASSERT_FALSE(cachedCover(picture(i, "PNG"), dir.path()).isEmpty()) << i;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), kCoverCacheSize);
}

TEST(CoverCache, ACoverBesideTheFileIsFoundInAnyLetterCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString song = dir.filePath(QStringLiteral("song.mp3"));
    EXPECT_TRUE(coverBeside(song).isEmpty());
    for (const char *name : {"Front.PNG", "FOLDER.jpeg", "cover.Jpg"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture(3, "PNG"));
        file.close();
        // "cover" before "folder" before "front", whichever came first.
        EXPECT_EQ(QFileInfo(coverBeside(song)).fileName(), QLatin1String(name));
    }
}

} // namespace
} // namespace discavo::media::tags
