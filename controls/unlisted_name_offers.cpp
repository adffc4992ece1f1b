#include "controls/unlisted_name_offers.h"

#include "controls/dialog_name_field.h"
#include "controls/name_offer_list.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace discavo::controls {

namespace {

// The model's name filters as patterns, made once for all the names they are tried on.
QList<QRegularExpression> namePatterns(const QFileSystemModel &model)
{
    QList<QRegularExpression> patterns;
    for (const QString &filter : model.nameFilters())
        patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(filter)));
    return patterns;
}

bool shownUnder(const QString &name, const QFileSystemModel &model, const QList<QRegularExpression> &patterns)
{
    if (!(model.filter() & QDir::Files))
        return false;
    if (name.startsWith(QLatin1Char('.')) && !(model.filter() & QDir::Hidden))
        return false;
    return patterns.isEmpty()
           || std::any_of(patterns.cbegin(), patterns.cend(),
                          [&name](const QRegularExpression &pattern) { return pattern.match(name).hasMatch(); });
}

} // namespace

const UnlistedNameOffers *UnlistedNameOffers::attach(QFileDialog &dialog, UnlistedFileLister lister)
{
    QLineEdit *field = dialogNameField(dialog);
    if (!field || !lister)
        return nullptr;
    QCompleter *qtCompleter = field->completer();
    return new UnlistedNameOffers(dialog, *field, *qtCompleter, *qobject_cast<QFileSystemModel *>(qtCompleter->model()),
                                  std::move(lister));
}

UnlistedNameOffers::UnlistedNameOffers(QFileDialog &dialog, QLineEdit &field, QCompleter &qtCompleter,
                                       QFileSystemModel &model, UnlistedFileLister lister)
    : QObject(&dialog), m_dialog(dialog), m_field(field), m_qtCompleter(qtCompleter), m_model(model),
      m_lister(std::move(lister))
{
    // The provider's icon for a file or a folder: an icon of each file's own type would be
    // looked up for every row, thousands in a large folder.
    const QAbstractFileIconProvider *icons = model.iconProvider();
    m_offers = new NameOfferList(icons ? icons->icon(QAbstractFileIconProvider::File) : QIcon(),
                                 icons ? icons->icon(QAbstractFileIconProvider::Folder) : QIcon(), this);
    m_ours = new QCompleter(m_offers, this);
    m_ours->setCaseSensitivity(qtCompleter.caseSensitivity());
    m_ours->setCompletionMode(qtCompleter.completionMode());
    m_ours->setFilterMode(qtCompleter.filterMode());
    m_ours->setMaxVisibleItems(qtCompleter.maxVisibleItems());
    m_ours->setCompletionRole(NameOfferList::TypedPathRole);
    // What the field does with Qt's completer's offers; it makes that connection only when it
    // has the focus as the completer is set, and the folder's listing may come before that.
    connect(m_ours, qOverload<const QString &>(&QCompleter::highlighted), &field, &QLineEdit::setText);
    connect(m_ours, qOverload<const QString &>(&QCompleter::activated), &field, &QLineEdit::setText);
    connect(&field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_typed = text;
        follow(text, true);
    });
    // Qt's rows change as its model reads, sorts or watches a folder: the offer is made again.
    const auto refill = [this] { m_filled = false; };
    connect(&model, &QAbstractItemModel::rowsInserted, this, refill);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, refill);
    connect(&model, &QAbstractItemModel::dataChanged, this, refill);
    connect(&model, &QAbstractItemModel::layoutChanged, this, refill);
    connect(&model, &QAbstractItemModel::modelReset, this, refill);
    // A folder the dialog shows is listed at once, so a name typed there is offered at once.
    connect(&dialog, &QFileDialog::directoryEntered, this, &UnlistedNameOffers::list);
    connect(&model, &QFileSystemModel::directoryLoaded, this, [this](const QString &folder) {
        if (m_field.completer() == m_ours && placeOf(m_field.text()).folder == QDir::cleanPath(folder))
            follow(m_field.text(), m_ours->popup()->isVisible() && m_field.text() == m_typed);
    });
    list(dialog.directory().absolutePath());
}

UnlistedNameOffers::Chosen UnlistedNameOffers::chosenUnlisted() const
{
    const QString text = m_field.text();
    const Place place = placeOf(text);
    const QString name = text.mid(place.typedFolder.size());
    if (name.isEmpty())
        return {};
    const QString folder = place.folder + (place.folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"));
    for (const UnlistedFile &file : m_listed.value(place.folder)) {
        if (file.shownName == name)
            return {folder + name, folder + file.fileName};
    }
    return {};
}

UnlistedNameOffers::Place UnlistedNameOffers::placeOf(const QString &text) const
{
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    const QString typedFolder = text.left(slash + 1);
    const QString folder = QDir::isAbsolutePath(typedFolder) ? typedFolder
                                                             : m_dialog.directory().absoluteFilePath(typedFolder);
    return {QDir::cleanPath(folder), typedFolder};
}

void UnlistedNameOffers::list(const QString &folder)
{
    const QString key = QDir::cleanPath(folder);
    if (m_listed.contains(key) || m_listing.contains(key))
        return;
    m_listing.insert(key);
    auto *watcher = new QFutureWatcher<QList<UnlistedFile>>(this);
    connect(watcher, &QFutureWatcher<QList<UnlistedFile>>::finished, this, [this, watcher, key] {
        listed(key, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(m_lister, key));
}

void UnlistedNameOffers::listed(const QString &folder, const QList<UnlistedFile> &files)
{
    m_listing.remove(folder);
    m_listed.insert(folder, files);
    m_offeredKey.clear();
    m_filled = false;
    // Typed while the folder was being listed: offered now, as Qt's completer does once its
    // model has read a folder. A name the dialog put there pops nothing up.
    if (m_field.isVisible() && placeOf(m_field.text()).folder == folder)
        follow(m_field.text(), m_field.text() == m_typed);
}

const QStringList &UnlistedNameOffers::offeredUnlisted(const QString &folder)
{
    const QString key = folder + QLatin1Char('\n') + QString::number(int(m_model.filter())) + QLatin1Char('\n')
                        + m_model.nameFilters().join(QLatin1Char('\n'));
    if (key == m_offeredKey)
        return m_offered;
    m_offeredKey = key;
    m_filled = false;
    const QList<QRegularExpression> patterns = namePatterns(m_model);
    m_offered.clear();
    for (const UnlistedFile &file : m_listed.value(folder)) {
        if (shownUnder(file.shownName, m_model, patterns))
            m_offered.append(file.shownName);
    }
    m_offered.sort();
    return m_offered;
}

// Qt's completer where the folder holds no name it skips, ours where it does.
void UnlistedNameOffers::follow(const QString &text, bool popUp)
{
    if (text.startsWith(QLatin1Char('~'))) { // Qt's completer alone expands a home folder
        m_field.setCompleter(&m_qtCompleter);
        return;
    }
    const Place place = placeOf(text);
    list(place.folder);
    const QStringList &unlisted = offeredUnlisted(place.folder);
    if (unlisted.isEmpty()) {
        if (m_field.completer() != &m_qtCompleter) {
            m_field.setCompleter(&m_qtCompleter);
            if (popUp) {
                m_qtCompleter.setCompletionPrefix(text);
                m_qtCompleter.complete();
            }
        }
        return;
    }
    const bool changed = fill(place, unlisted);
    if (m_field.completer() == m_ours && !changed && m_ours->completionPrefix() == text)
        return; // the offer as it stands, with the row a user moved to
    // Qt's offer closed first: a completer put on the field while another's popup is up
    // shows its rows but does not fill the field with the one taken.
    m_qtCompleter.popup()->hide();
    m_field.setCompleter(m_ours);
    m_ours->setCompletionPrefix(text);
    if (popUp && !text.isEmpty())
        m_ours->complete();
}

bool UnlistedNameOffers::fill(const Place &place, const QStringList &unlisted)
{
    // Qt's rows of the folder as its model holds them (already filtered and sorted).
    QList<NameOfferList::Offer> offers;
    const QModelIndex folder = m_model.index(place.folder);
    if (folder.isValid() && m_model.canFetchMore(folder))
        m_model.fetchMore(folder);
    // Another letter typed in the same folder: the offer stands, and the completer narrows it.
    if (m_filled && m_filledFolder == place.folder + QLatin1Char('\n') + place.typedFolder)
        return false;
    const int rows = folder.isValid() ? m_model.rowCount(folder) : 0;
    offers.reserve(rows + unlisted.size());
    for (int row = 0; row < rows; ++row) {
        const QModelIndex entry = m_model.index(row, 0, folder);
        offers.append({m_model.fileName(entry), m_model.isDir(entry)});
    }
    for (const QString &name : unlisted)
        offers.append({name, false});
    m_filledFolder = place.folder + QLatin1Char('\n') + place.typedFolder;
    m_filled = true;
    return m_offers->offer(place.typedFolder, offers);
}

} // namespace discavo::controls
