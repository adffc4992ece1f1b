/*
 * Passes a QFileSystemModel's rows through and appends the lister's files as extra rows of its
 * root folder. refresh() asks the lister, filters the answer and swaps the extra rows between the
 * begin and end calls that views depend on. The index of an extra row carries the address of
 * m_files as its internal pointer; isUnlisted() looks for that mark, and overrides test it before
 * they give an index to QIdentityProxyModel, which has no source row for it. Subtracting
 * listedRows() from a row gives the place in m_files.
 */
#include "controls/unlisted_files_proxy.h"

#include <QAbstractFileIconProvider>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>

namespace discavo::controls {

namespace {

// The column order of QFileSystemModel.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

} // namespace

UnlistedFilesProxy::UnlistedFilesProxy(UnlistedFileLister lister, QObject *parent)
    : QIdentityProxyModel(parent), m_lister(std::move(lister))
{
}

void UnlistedFilesProxy::setSourceModel(QAbstractItemModel *source)
{
    if (QFileSystemModel *old = fileSystem())
        disconnect(old, nullptr, this, nullptr);
    // The added files belong to the old model's folder. The base call below resets the whole
    // model, so their removal needs no row signals of its own.
    m_files.clear();
    m_folder = QPersistentModelIndex();
    m_folderPath.clear();
    QIdentityProxyModel::setSourceModel(source);
    QFileSystemModel *model = fileSystem();
    // A model of another kind is passed through without added files.
    if (!model)
        return;
    // Has to follow the base call, which makes these connections; left in place, they would handle
    // each layout change a second time.
    disconnect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, nullptr);
    disconnect(model, &QAbstractItemModel::layoutChanged, this, nullptr);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &UnlistedFilesProxy::sourceLayoutAboutToBeChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &UnlistedFilesProxy::sourceLayoutChanged);
    // A new folder, a file that appeared, another filter (applied by a new sort, below): list again.
    connect(model, &QFileSystemModel::rootPathChanged, this, &UnlistedFilesProxy::refresh);
    connect(model, &QFileSystemModel::directoryLoaded, this, &UnlistedFilesProxy::refresh);
    refresh();
}

void UnlistedFilesProxy::sourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &parents,
                                                      QAbstractItemModel::LayoutChangeHint hint)
{
    QList<QPersistentModelIndex> proxyParents;
    for (const QPersistentModelIndex &parent : parents)
        proxyParents.append(mapFromSource(parent));
    // Emitted before the persistent indexes are read, since a view may create some in answer to
    // the signal.
    Q_EMIT layoutAboutToBeChanged(proxyParents, hint);
    m_held.clear();
    for (const QModelIndex &index : persistentIndexList()) {
        // With 5 listed rows, an added file at row 6 is held as place 1. A listed row is held by a
        // persistent source index, which the source model itself moves during the change.
        if (isUnlisted(index))
            m_held.append({index, {}, index.row() - listedRows(), index.column()});
        else
            m_held.append({index, mapToSource(index)});
    }
}

void UnlistedFilesProxy::sourceLayoutChanged(const QList<QPersistentModelIndex> &parents,
                                             QAbstractItemModel::LayoutChangeHint hint)
{
    // The added files stay after the listed rows, whose number a layout change keeps.
    const QModelIndex folder = mapFromSource(m_folder);
    for (const HeldIndex &held : std::as_const(m_held)) {
        // unlistedRow stays -1 for a listed row. If its source row is gone, the mapping gives an
        // invalid index and the proxy's index becomes invalid too.
        const QModelIndex now = held.unlistedRow >= 0 ? index(listedRows() + held.unlistedRow, held.column, folder)
                                                      : mapFromSource(held.source);
        changePersistentIndex(held.proxy, now);
    }
    m_held.clear();
    QList<QPersistentModelIndex> proxyParents;
    for (const QPersistentModelIndex &parent : parents)
        proxyParents.append(mapFromSource(parent));
    Q_EMIT layoutChanged(proxyParents, hint);
    // Comes after layoutChanged, because rows must not be added or removed while a layout change
    // is still open.
    refresh(); // another filter or a changed folder may list other files
}

QFileSystemModel *UnlistedFilesProxy::fileSystem() const
{
    // Null without a source or with a model of another kind; qobject_cast accepts a null pointer.
    return qobject_cast<QFileSystemModel *>(sourceModel());
}

bool UnlistedFilesProxy::isUnlisted(const QModelIndex &index) const
{
    // The pointer is compared and not followed. Listed rows carry their source index's pointer,
    // which cannot be the address of this proxy's own member.
    return index.isValid() && index.model() == this && index.internalPointer() == &m_files;
}

bool UnlistedFilesProxy::isShownFolder(const QModelIndex &proxyParent) const
{
    // Added files are ruled out before the mapping, and children hang from column 0 alone.
    return m_folder.isValid() && proxyParent.isValid() && !isUnlisted(proxyParent) && proxyParent.column() == 0
           && QIdentityProxyModel::mapToSource(proxyParent) == m_folder;
}

int UnlistedFilesProxy::listedRows() const
{
    // Also the row of the first added file. It is read from the source at each call, so the added
    // rows move down when Qt lists one more file.
    return sourceModel() && m_folder.isValid() ? sourceModel()->rowCount(m_folder) : 0;
}

QList<UnlistedFile> UnlistedFilesProxy::filtered(const QList<UnlistedFile> &files) const
{
    const QFileSystemModel *model = fileSystem();
    // Needs a file system model, which refresh() has checked before calling. Without QDir::Files
    // in the filter the dialog shows folders alone, so no added file belongs there.
    if (!(model->filter() & QDir::Files))
        return {};
    QList<QRegularExpression> patterns;
    for (const QString &filter : model->nameFilters())
        patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(filter)));
    QList<UnlistedFile> shown;
    for (const UnlistedFile &file : files) {
        if (file.name.startsWith(QLatin1Char('.')) && !(model->filter() & QDir::Hidden))
            continue;
        // One matching pattern is enough, and no patterns let everything through. The patterns are
        // anchored: *.txt takes a.txt but not a.txt.bak.
        const bool matches = patterns.isEmpty()
                             || std::any_of(patterns.cbegin(), patterns.cend(), [&](const QRegularExpression &re) {
                                    return re.match(file.name).hasMatch();
                                });
        if (matches)
            shown.append(file);
    }
    return shown;
}

void UnlistedFilesProxy::refresh()
{
    QFileSystemModel *model = fileSystem();
    if (!model || !m_lister)
        return;
    const QString path = model->rootPath();
    const QModelIndex folder = path.isEmpty() ? QModelIndex() : model->index(path);
    // The lister runs at each refresh, even when the result turns out to be unchanged; without a
    // valid folder it is not called.
    const QList<UnlistedFile> files = folder.isValid() ? filtered(m_lister(path)) : QList<UnlistedFile>();
    if (folder == m_folder && path == m_folderPath && files == m_files)
        return; // unchanged: a view's selection among them stays
    // The old rows go while m_folder still names the old folder, since their parent and first row
    // are taken from it. With 5 listed and 2 added rows, rows 5 to 6 are removed.
    if (!m_files.isEmpty()) {
        const int first = listedRows();
        beginRemoveRows(mapFromSource(m_folder), first, first + int(m_files.size()) - 1);
        m_files.clear();
        endRemoveRows();
    }
    m_folder = folder;
    m_folderPath = path;
    if (!files.isEmpty()) {
        // Counted again, as m_folder may now be another folder with another number of listed rows.
        const int first = listedRows();
        beginInsertRows(mapFromSource(m_folder), first, first + int(files.size()) - 1);
        m_files = files;
        endInsertRows();
    }
}

QString UnlistedFilesProxy::unlistedPath(const QString &name) const
{
    for (const UnlistedFile &file : m_files) {
        // Asks unlistedData(), so the path is the same one a view reads through FilePathRole.
        if (file.name == name)
            return unlistedData(file, NameColumn, QFileSystemModel::FilePathRole).toString();
    }
    return {};
}

QModelIndex UnlistedFilesProxy::index(int row, int column, const QModelIndex &parent) const
{
    if (isShownFolder(parent) && row >= listedRows()) {
        // With 5 listed and 2 added rows, rows 5 and 6 are places 0 and 1; row 7 gives an invalid
        // index.
        if (row - listedRows() >= m_files.size() || column < 0 || column >= columnCount(parent))
            return {};
        return createIndex(row, column, const_cast<QList<UnlistedFile> *>(&m_files));
    }
    if (isUnlisted(parent))
        return {};
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex UnlistedFilesProxy::parent(const QModelIndex &child) const
{
    if (isUnlisted(child))
        return mapFromSource(m_folder);
    return QIdentityProxyModel::parent(child);
}

QModelIndex UnlistedFilesProxy::sibling(int row, int column, const QModelIndex &index) const
{
    // Handles a step from an added file to any row and from a listed row to an added one; the base
    // class would look for both ends in the source.
    if (isUnlisted(index) || (isShownFolder(index.parent()) && row >= listedRows()))
        return this->index(row, column, parent(index));
    return QIdentityProxyModel::sibling(row, column, index);
}

int UnlistedFilesProxy::rowCount(const QModelIndex &parent) const
{
    if (isUnlisted(parent))
        return 0;
    const int listed = QIdentityProxyModel::rowCount(parent);
    return isShownFolder(parent) ? listed + int(m_files.size()) : listed;
}

bool UnlistedFilesProxy::hasChildren(const QModelIndex &parent) const
{
    if (isUnlisted(parent))
        return false;
    // A folder where Qt lists nothing still has children when files were added to it.
    return (isShownFolder(parent) && !m_files.isEmpty()) || QIdentityProxyModel::hasChildren(parent);
}

bool UnlistedFilesProxy::canFetchMore(const QModelIndex &parent) const
{
    return !isUnlisted(parent) && QIdentityProxyModel::canFetchMore(parent);
}

void UnlistedFilesProxy::fetchMore(const QModelIndex &parent)
{
    if (!isUnlisted(parent))
        QIdentityProxyModel::fetchMore(parent);
}

QModelIndex UnlistedFilesProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    // Nothing in the file system model stands for an added file.
    if (isUnlisted(proxyIndex))
        return {};
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

QVariant UnlistedFilesProxy::unlistedData(const UnlistedFile &file, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case NameColumn:
            return file.name;
        case SizeColumn:
            return QLocale::system().formattedDataSize(file.size);
        case TypeColumn:
            // Matches by extension alone, so the file is not opened to find its type.
            return QMimeDatabase().mimeTypeForFile(file.name, QMimeDatabase::MatchExtension).comment();
        case DateColumn:
            return QLocale::system().toString(file.modified, QLocale::ShortFormat);
        default:
            return {};
        }
    case Qt::EditRole:
    case QFileSystemModel::FileNameRole:
        return column == NameColumn ? QVariant(file.name) : QVariant();
    case QFileSystemModel::FilePathRole:
        // A root such as / already ends in a slash: a file a there becomes /a, not //a.
        return m_folderPath.endsWith(QLatin1Char('/')) ? m_folderPath + file.name
                                                       : m_folderPath + QLatin1Char('/') + file.name;
    case Qt::DecorationRole:
        // The model may have no icon provider; the file then has no icon.
        if (column == NameColumn && fileSystem()->iconProvider())
            return fileSystem()->iconProvider()->icon(QAbstractFileIconProvider::File);
        return {};
    case Qt::TextAlignmentRole:
        return column == SizeColumn ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant UnlistedFilesProxy::data(const QModelIndex &index, int role) const
{
    if (!isUnlisted(index))
        return QIdentityProxyModel::data(index, role);
    // An index kept from before a refresh can point past the present list, so the place is checked
    // before it is used.
    const qsizetype at = index.row() - listedRows();
    if (at < 0 || at >= m_files.size())
        return {};
    return unlistedData(m_files.at(at), index.column(), role);
}

QMap<int, QVariant> UnlistedFilesProxy::itemData(const QModelIndex &index) const
{
    // The generic reading of data() role by role; the proxy's own would map into the source.
    if (isUnlisted(index))
        return QAbstractItemModel::itemData(index); // NOLINT(bugprone-parent-virtual-call)
    return QIdentityProxyModel::itemData(index);
}

Qt::ItemFlags UnlistedFilesProxy::flags(const QModelIndex &index) const
{
    if (isUnlisted(index))
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return QIdentityProxyModel::flags(index);
}

// The identity proxy's own version searches the source model, where the added files do not exist.
QModelIndexList UnlistedFilesProxy::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                          Qt::MatchFlags flags) const
{
    // Walks this model's own rows, so typing a name in the view finds the added files too.
    return QAbstractItemModel::match(start, role, value, hits, flags); // NOLINT(bugprone-parent-virtual-call)
}

} // namespace discavo::controls
