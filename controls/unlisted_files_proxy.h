#pragma once

// The open dialog's view of a folder with the files Qt's own listing leaves out. Qt lists a
// folder through QFileSystemModel, which skips every name that is not valid UTF-8; this proxy
// shows the folder as Qt lists it and adds those files after it, under names and details
// that a lister gives (it knows how such names are shown; this widget layer does not).

#include "controls/unlisted_file.h"

#include <QIdentityProxyModel>
#include <QPersistentModelIndex>

class QFileSystemModel;

namespace discavo::controls {

class UnlistedFilesProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    UnlistedFilesProxy(UnlistedFileLister lister, QObject *parent);

    // The source is the dialog's QFileSystemModel; the added rows follow its root folder.
    void setSourceModel(QAbstractItemModel *source) override;

    // Whether a row is one of the added files.
    bool isUnlisted(const QModelIndex &index) const;

    // Lists the shown folder again under the file system model's filters.
    void refresh();

    // The shown path of the added file shown as `name` in the folder, else empty.
    QString unlistedPath(const QString &name) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    // The source's layout changes (a sort, another filter) handled here rather than by
    // QIdentityProxyModel, which knows only rows with a source row and would drop the added
    // ones from every view's selection.
    void sourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &parents,
                                      QAbstractItemModel::LayoutChangeHint hint);
    void sourceLayoutChanged(const QList<QPersistentModelIndex> &parents, QAbstractItemModel::LayoutChangeHint hint);

    QFileSystemModel *fileSystem() const;
    bool isShownFolder(const QModelIndex &proxyParent) const;
    int listedRows() const; // rows of the shown folder that Qt lists
    QList<UnlistedFile> filtered(const QList<UnlistedFile> &files) const;
    QVariant unlistedData(const UnlistedFile &file, int column, int role) const;

    UnlistedFileLister m_lister;
    QPersistentModelIndex m_folder; // in the source model
    QString m_folderPath;
    QList<UnlistedFile> m_files;    // shown after the listed rows, in this order

    // Over a layout change: each persistent index with its source index, or for an added
    // file its place among the added files (row, column).
    struct HeldIndex {
        QPersistentModelIndex proxy;
        QPersistentModelIndex source;
        int unlistedRow = -1;
        int column = 0;
    };
    QList<HeldIndex> m_held;
};

} // namespace discavo::controls
