#pragma once

// The names the open dialog's name field offers in one folder, as the list its completer
// completes from: each row shows a name with a file's or a folder's icon and completes the
// field to the folder as typed followed by that name. Rows are made when asked for, so a
// folder of thousands of names costs no more than the names themselves.

#include <QAbstractListModel>
#include <QIcon>
#include <QList>
#include <QString>

namespace discavo::controls {

class NameOfferList : public QAbstractListModel {
public:
    static constexpr int TypedPathRole = Qt::UserRole + 1; // what a row completes the field to

    struct Offer {
        QString name;
        bool isFolder = false;
        bool operator==(const Offer &) const = default;
    };

    NameOfferList(const QIcon &fileIcon, const QIcon &folderIcon, QObject *parent);

    // Offers `offers`, in their order, in the folder typed as `typedFolder` (up to its last
    // '/'); whether that changed anything.
    bool offer(const QString &typedFolder, const QList<Offer> &offers);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QIcon m_fileIcon;
    QIcon m_folderIcon;
    QString m_typedFolder;
    QList<Offer> m_offers;
};

} // namespace discavo::controls
