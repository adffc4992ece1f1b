#include "controls/unlisted_name_offers.h"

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

// The dialog's name field: the one line edit whose completer completes from the dialog's
// file system model. Found by what it is, not by Qt's names for its parts.
QLineEdit *nameField(QFileDialog &dialog)
{
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
        if (edit->completer() && qobject_cast<QFileSystemModel *>(edit->completer()->model()))
            return edit;
    }
    return nullptr;
}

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
    QLineEdit *field = nameField(dialog);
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
    // A folder the dialog shows is listed at once, so a name typed there is offered at once.
    connect(&dialog, &QFileDialog::directoryEntered, this, &UnlistedNameOffers::list);
    connect(&model, &QFileSystemModel::directoryLoaded, this, [this](const QString &folder) {
        if (m_field.completer() == m_ours && placeOf(m_field.text()).folder == QDir::cleanPath(folder))
            follow(m_field.text(), m_ours->popup()->isVisible() && m_field.text() == m_typed);
    });
    list(dialog.directory().absolutePath());
}

QString UnlistedNameOffers::chosenUnlisted() const
{
    const QString text = m_field.text();
    const Place place = placeOf(text);
    const QString name = text.mid(place.typedFolder.size());
    if (name.isEmpty() || !m_listed.value(place.folder).contains(name))
        return {};
    return place.folder + (place.folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name;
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
    auto *watcher = new QFutureWatcher<QStringList>(this);
    connect(watcher, &QFutureWatcher<QStringList>::finished, this, [this, watcher, key] {
        listed(key, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(m_lister, key));
}

void UnlistedNameOffers::listed(const QString &folder, const QStringList &names)
{
    m_listing.remove(folder);
    m_listed.insert(folder, names);
    // Typed while the folder was being listed: offered now, as Qt's completer does once its
    // model has read a folder. A name the dialog put there pops nothing up.
    if (m_field.isVisible() && placeOf(m_field.text()).folder == folder)
        follow(m_field.text(), m_field.text() == m_typed);
}

QStringList UnlistedNameOffers::offeredUnlisted(const QString &folder) const
{
    const QList<QRegularExpression> patterns = namePatterns(m_model);
    QStringList offered;
    for (const QString &name : m_listed.value(folder)) {
        if (shownUnder(name, m_model, patterns))
            offered.append(name);
    }
    offered.sort();
    return offered;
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
    const QStringList unlisted = offeredUnlisted(place.folder);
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
    const int rows = folder.isValid() ? m_model.rowCount(folder) : 0;
    offers.reserve(rows + unlisted.size());
    for (int row = 0; row < rows; ++row) {
        const QModelIndex entry = m_model.index(row, 0, folder);
        offers.append({m_model.fileName(entry), m_model.isDir(entry)});
    }
    for (const QString &name : unlisted)
        offers.append({name, false});
    return m_offers->offer(place.typedFolder, offers);
}

} // namespace discavo::controls
