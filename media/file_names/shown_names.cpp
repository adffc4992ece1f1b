/*
 * Lists the files whose names are not UTF-8 under readable texts, and resolves such a text back to
 * the file's own name. Both directions build on shownEntries, which reads the whole folder first
 * and then settles clashes between texts, so a listed name can be found again while the folder
 * stays unchanged. Folders are handled as raw bytes throughout, and the folder is read anew at
 * each lookup.
 */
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
    bool listedByQt = false; // valid UTF-8: Qt's own listing leaves out every other name
};

QList<QByteArray> entryNames(const QByteArray &folder)
{
    QList<QByteArray> names;
    // An empty folder stands for the current directory. A folder that cannot be opened gives an
    // empty list, the same as one without entries.
    DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

// Every entry of the folder at these bytes with the text shown for it.
QList<Entry> shownEntries(const QByteArray &folder)
{
    QList<Entry> entries;
    QSet<QString> listedTexts;
    QHash<QString, int> readableCount;
    for (const QByteArray &name : entryNames(folder)) {
        const bool listed = QByteArrayView(name).isValidUtf8();
        const QString shown = listed ? QString::fromUtf8(name) : readableName(name);
        if (listed)
            listedTexts.insert(shown);
        else
            ++readableCount[shown];
        entries.append({name, shown, listed});
    }
    // A readable text that is already another entry's is shown with escapes instead.
    for (Entry &entry : entries) {
        // Needs the complete counts, hence the second pass. If a UTF-8 name shows the character
        // that GB18030 reads from the bytes C4 E3, the entry with those bytes is shown as
        // \xc4\xe3. Two non-UTF-8 names with the same text are both escaped.
        if (!entry.listedByQt && (listedTexts.contains(entry.shown) || readableCount.value(entry.shown) > 1))
            entry.shown = escapedName(entry.bytes);
    }
    return entries;
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    if (folder.isEmpty())
        return name;
    // The root already ends in a slash, so none is added there.
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool exists(const QByteArray &path)
{
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as an existing name.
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
    // With two or more matches the text is ambiguous, and no entry is picked.
    return matches == 1 ? found : QByteArray();
}

} // namespace

QList<UnlistedFile> unlistedFiles(const QString &folder)
{
    const QByteArray folderBytes = fileNameToBytes(folder);
    QList<UnlistedFile> files;
    for (const Entry &entry : shownEntries(folderBytes)) {
        if (entry.listedByQt)
            continue;
        struct stat st {};
        // stat follows links, so a link to a folder is left out like the folder itself, as is an
        // entry whose target cannot be read.
        if (::stat(joined(folderBytes, entry.bytes).constData(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        files.append({entry.shown, fileNameFromBytes(entry.bytes), qint64(st.st_size),
                      QDateTime::fromSecsSinceEpoch(st.st_mtime)});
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
        // "/a/b" splits into an empty part, "a" and "b". The path is still empty at "a", which
        // means the root; a relative path starts with an empty folder, the current directory.
        const QByteArray folder = i == 0 ? QByteArray() : (path.isEmpty() ? QByteArray("/") : path);
        QByteArray component = fileNameToBytes(parts.at(i));
        // Empty parts come from leading, doubled or trailing slashes and pass through without a
        // lookup.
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
