/*
 * Supplies a cover picture's path in two ways: image bytes are stored in a cache folder under a
 * name made from their content, or the folder holding a given path is searched for a picture with
 * a usual name. Both return an empty string when they have no path to give.
 */
#include "media/tags/cover_art.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace discavo::media::tags {

namespace {

QString pictureSuffix(const QByteArray &image)
{
    if (image.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (image.startsWith("\xff\xd8\xff"))
        return QStringLiteral("jpg");
    return {};
}

void keepNewest(QDir &folder)
{
    // QDir::Time sorts newest first, so the entries from index kCoverCacheSize on are the oldest
    // ones.
    const QFileInfoList pictures = folder.entryInfoList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files,
                                                        QDir::Time);
    for (qsizetype i = kCoverCacheSize; i < pictures.size(); ++i)
        QFile::remove(pictures.at(i).filePath());
}

} // namespace

QString cachedCover(const QByteArray &image, const QString &folder)
{
    const QString suffix = pictureSuffix(image);
    if (suffix.isEmpty() || !QDir().mkpath(folder))
        return {};
    // Equal bytes give the same name, so a picture shared by many tracks is stored once.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    QString path = QDir(folder).filePath(hash + QLatin1Char('.') + suffix);
    if (QFileInfo::exists(path)) {
        // Used again: it counts as new, so the cache keeps what is played. (Qt sets a file's
        // times only through a file it has open.)
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
        return path;
    }
    QSaveFile file(path); // whole or not at all, even with two players writing the same picture
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit())
        return {};
    QDir dir(folder);
    keepNewest(dir);
    return path;
}

QString coverBeside(const QString &path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    const QStringList found = folder.entryList(QDir::Files | QDir::Readable);
    // The stem outranks the suffix: with cover.png and folder.jpg both present, cover.png is
    // returned.
    for (const char *stem : {"cover", "folder", "front"}) {
        for (const char *suffix : {"jpg", "jpeg", "png"}) {
            const QString wanted = QLatin1String(stem) + QLatin1Char('.') + QLatin1String(suffix);
            for (const QString &name : found) {
                if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                    return folder.filePath(name);
            }
        }
    }
    return {};
}

} // namespace discavo::media::tags
