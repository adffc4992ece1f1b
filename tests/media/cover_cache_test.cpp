// The cover cache: a picture is written once under a name made from its content, bytes that
// are no picture are not written, the folder never holds more than its bound, and a picture
// used again counts as new there.

#include "media/tags/cover_art.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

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

// Sets the picture's time of change `hoursAgo` hours back.
void age(const QString &path, int hoursAgo)
{
    const timespec when{std::time(nullptr) - std::time_t(hoursAgo) * 3600, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

TEST(CoverCache, APictureUsedAgainOutlivesAnOlderOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList paths;
    for (int i = 0; i < kCoverCacheSize; ++i) {
        paths.append(cachedCover(picture(i, "PNG"), dir.path()));
        age(paths.back(), kCoverCacheSize - i); // the first written is the oldest
    }
    EXPECT_EQ(cachedCover(picture(0, "PNG"), dir.path()), paths.at(0));               // used again
    ASSERT_FALSE(cachedCover(picture(kCoverCacheSize, "PNG"), dir.path()).isEmpty()); // one too many
    EXPECT_TRUE(QFileInfo::exists(paths.at(0))) << "the picture used again was dropped";
    EXPECT_FALSE(QFileInfo::exists(paths.at(1))) << "the oldest picture not used again was kept";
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
