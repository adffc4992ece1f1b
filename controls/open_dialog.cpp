#include "controls/open_dialog.h"

#include "controls/dialog_name_field.h"
#include "controls/unlisted_name_offers.h"
#include "controls/window_centring.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace discavo::controls {

namespace {

QString caseInsensitivePattern(const QString &pattern)
{
    QString result;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

// The folder a dialog for `path` opens in, as Qt's dialog takes it; none for a relative name,
// which Qt selects in whatever folder the dialog is in.
QString folderOf(const QString &path)
{
    return QDir::isAbsolutePath(path) ? QFileInfo(path).absolutePath() : QString();
}

} // namespace

QList<FilterEntry> parseFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<FilterEntry> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    return entries;
}

QString toNameFilter(const FilterEntry &entry)
{
    QStringList patterns;
    for (const QString &pattern : entry.patterns)
        patterns.append(caseInsensitivePattern(pattern.trimmed()));
    return entry.text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

OpenDialog::OpenDialog(QObject *owner) : QObject(owner) {}

bool OpenDialog::execute(QWidget *parent)
{
    const QList<FilterEntry> entries = parseFilter(m_filter);
    QStringList nameFilters;
    for (const FilterEntry &entry : entries)
        nameFilters.append(toNameFilter(entry));

    // Made in the file's folder. Made without one, the first dialog of a run goes to the folder
    // Qt's settings say it was last in, then to the working folder, and only then to the
    // file's: when the file's is the one it was last in, Qt lists it a second time and compares
    // the two listings file by file on the GUI thread, a long while in a large folder.
    QFileDialog dialog(parent, m_title, folderOf(m_fileName));
    // Qt's own dialog on every desktop: the desktop's choosers are placed by the desktop,
    // drop the entries' pattern texts, and may hang without a session bus.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a typed name of a missing file is accepted
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(nameFilters);
    if (m_filterIndex >= 1 && m_filterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters.at(m_filterIndex - 1));
    if (!m_fileName.isEmpty()) {
        dialog.selectFile(m_fileName); // opens its folder
        // Qt leaves only the name in the name box; the box starts with the whole path.
        if (QLineEdit *edit = dialogNameField(dialog))
            edit->setText(m_fileName);
    }
    dialog.setSizeGripEnabled(true);
    const UnlistedNameOffers *offers = UnlistedNameOffers::attach(dialog, m_unlistedFiles);

    // Centred across the screen and one third down it, placed before it is shown.
    placeOneThirdDown(dialog);
    QTimer::singleShot(0, &dialog, [this, &dialog] { Q_EMIT dialogShown(&dialog); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const UnlistedNameOffers::Chosen unlisted = offers ? offers->chosenUnlisted() : UnlistedNameOffers::Chosen();
    m_fileName = unlisted.shownPath.isEmpty() ? dialog.selectedFiles().constFirst() : unlisted.shownPath;
    m_chosenFile = unlisted.filePath.isEmpty() ? m_fileName : unlisted.filePath;
    // With the details hidden, the dialog names the chosen entry by its text alone.
    const QString chosen = dialog.selectedNameFilter();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (chosen == nameFilters.at(i) || chosen == entries.at(i).text)
            m_filterIndex = int(i) + 1;
    }
    return true;
}

} // namespace discavo::controls
