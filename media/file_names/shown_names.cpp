#include "media/file_names/shown_names.h"

#include "media/file_names/byte_names.h"
#include "media/file_names/readable_names.h"

#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

namespace discavo::media {

namespace {

struct Entry {
    QByteArray bytes;
    QString shown;
};

// The names Qt's own listing keeps: it leaves out every name that is not valid UTF-8.
bool isUtf8(const QByteArray &name)
{
    return QByteArrayView(name).isValidUtf8();
}

// Every entry of the folder at these bytes with the text shown for it.
QList<Entry> shownEntries(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    QSet<QString> taken;
    for (const QByteArray &name : names) {
        if (isUtf8(name))
            taken.insert(QString::fromUtf8(name));
    }
    QList<Entry> entries;
    QHash<QString, int> readableCount;
    for (const QByteArray &name : names) {
        if (!isUtf8(name))
            ++readableCount[readableName(name)];
    }
    for (const QByteArray &name : names) {
        if (isUtf8(name)) {
            entries.append({name, QString::fromUtf8(name)});
            continue;
        }
        const QString readable = readableName(name);
        const bool unique = !taken.contains(readable) && readableCount.value(readable) == 1;
        entries.append({name, unique ? readable : escapedName(name)});
    }
    return entries;
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool exists(const QByteArray &path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// The one entry of `folder` shown as `component`, or empty.
QByteArray entryShownAs(const QByteArray &folder, const QString &component)
{
    QByteArray found;
    int matches = 0;
    for (const Entry &entry : shownEntries(folder)) {
        if (entry.shown == component || QFile::decodeName(entry.bytes) == component) {
            found = entry.bytes;
            ++matches;
        }
    }
    return matches == 1 ? found : QByteArray();
}

} // namespace

QList<UnlistedFile> unlistedFiles(const QString &folder)
{
    const QByteArray folderBytes = fileNameToBytes(folder);
    QList<UnlistedFile> files;
    for (const Entry &entry : shownEntries(folderBytes)) {
        if (isUtf8(entry.bytes))
            continue;
        struct stat st {};
        if (::stat(joined(folderBytes, entry.bytes).constData(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        files.append({entry.shown, qint64(st.st_size), QDateTime::fromSecsSinceEpoch(st.st_mtime)});
    }
    return files;
}

QString fileNameForShownPath(const QString &shownPath)
{
    const QByteArray asItIs = fileNameToBytes(shownPath);
    if (shownPath.isEmpty() || exists(asItIs))
        return shownPath;
    const QStringList parts = shownPath.split(QLatin1Char('/'));
    QByteArray path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray folder = i == 0 ? QByteArray() : (path.isEmpty() ? QByteArray("/") : path);
        QByteArray component = fileNameToBytes(parts.at(i));
        if (!parts.at(i).isEmpty() && !exists(joined(folder, component))) {
            const QByteArray entry = entryShownAs(folder, parts.at(i));
            if (entry.isEmpty())
                return shownPath; // nothing by that name: the caller reports the missing file
            component = entry;
        }
        path = i == 0 ? component : path + '/' + component;
    }
    return fileNameFromBytes(path);
}

} // namespace discavo::media
