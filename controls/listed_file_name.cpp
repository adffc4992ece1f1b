/*
 * Rebuilds a shown path as file name bytes, one component at a time from the left. Resolved bytes
 * join the path at once, so a deeper folder is opened under its real name.
 */
#include "controls/listed_file_name.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <dirent.h>

namespace discavo::controls {

namespace {

// The entries of `folder` that Qt shows as `shown`.
QList<QByteArray> entriesShownAs(const QByteArray &folder, const QString &shown)
{
    QList<QByteArray> found;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return found;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (QFile::decodeName(name) == shown)
            found.append(name);
    }
    ::closedir(dir);
    return found;
}

} // namespace

QByteArray listedFileName(const QString &shownPath)
{
    if (!shownPath.contains(QChar::ReplacementCharacter))
        return QFile::encodeName(shownPath);
    const QStringList parts = shownPath.split(QLatin1Char('/'));
    QByteArray path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            path += '/';
        const QString &part = parts.at(i);
        QByteArray bytes = QFile::encodeName(part);
        if (part.contains(QChar::ReplacementCharacter)) {
            // Drops the trailing slash: "a/" becomes "a". For a component directly under the root
            // nothing is left, hence the "/" below; a relative path starts in the working folder.
            QByteArray folder = i == 0 ? QByteArrayLiteral(".") : path.chopped(1);
            if (folder.isEmpty())
                folder = "/";
            const QList<QByteArray> matches = entriesShownAs(folder, part);
            // Two Latin-1 names that differ only in an accented letter can show as the same text;
            // neither is picked then.
            if (matches.size() == 1)
                bytes = matches.constFirst();
        }
        path += bytes;
    }
    return path;
}

} // namespace discavo::controls
