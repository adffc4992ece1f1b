/*
 * Serves a flat list of names to a completer. offer() swaps in a whole new folder's names, and
 * data() builds each answer on request from the stored folder and row.
 */
#include "controls/name_offer_list.h"

namespace discavo::controls {

NameOfferList::NameOfferList(const QIcon &fileIcon, const QIcon &folderIcon, QObject *parent)
    : QAbstractListModel(parent), m_fileIcon(fileIcon), m_folderIcon(folderIcon)
{
}

bool NameOfferList::offer(const QString &typedFolder, const QList<Offer> &offers)
{
    // An unchanged offer skips the reset, which would make attached views drop their current row
    // and selection.
    if (typedFolder == m_typedFolder && offers == m_offers)
        return false;
    beginResetModel();
    m_typedFolder = typedFolder;
    m_offers = offers;
    endResetModel();
    return true;
}

int NameOfferList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_offers.size()); }

QVariant NameOfferList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Offer &offer = m_offers.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return offer.name;
    case Qt::DecorationRole:
        return offer.isFolder ? m_folderIcon : m_fileIcon;
    case TypedPathRole:
        // The folder already ends in its slash: "Music/" and "a.wav" give "Music/a.wav".
        return m_typedFolder + offer.name;
    default:
        return {};
    }
}

} // namespace discavo::controls
