#pragma once

#include "controls/unlisted_file.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace discavo::controls {

// One entry of a filter string "text|patterns|text|patterns...".
struct FilterEntry {
    QString text;
    QStringList patterns; // as written, e.g. "*.WAV"
};

// Splits a filter string into its entries; a trailing text without patterns is dropped.
QList<FilterEntry> parseFilter(const QString &filter);

// One entry in the file dialog's own syntax, "text (patterns)", each pattern made to
// match regardless of case ("*.WAV" becomes "*.[wW][aA][vV]").
QString toNameFilter(const FilterEntry &entry);

// The open-file dialog component: settings kept between uses, the dialog itself made
// each time it is shown. The file need not exist. It is always Qt's own dialog.
class OpenDialog : public QObject {
    Q_OBJECT
public:
    explicit OpenDialog(QObject *owner);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    int filterIndex() const { return m_filterIndex; } // 1-based, as chosen last
    QString fileName() const { return m_fileName; }   // full path of the last choice
    // A choice made without the dialog; the dialog opens there next time.
    void setFileName(const QString &path)
    {
        m_fileName = path;
        m_chosenFile = path;
    }
    // The files Qt's listing leaves out (names that are not UTF-8), offered by the name
    // field; fileName() is then the path as shown.
    void setUnlistedFileLister(UnlistedFileLister lister) { m_unlistedFiles = std::move(lister); }
    // The file of the last choice: for one of those files, its folder and the name the lister
    // gave for it; else fileName().
    QString chosenFile() const { return m_chosenFile; }

    // Shows the dialog modally; true when the user accepted a name.
    bool execute(QWidget *parent);

Q_SIGNALS:
    // The dialog is about to run its modal loop (tests answer it from here).
    void dialogShown(QWidget *dialog);

private:
    QString m_title;
    QString m_filter;
    int m_filterIndex = 1;
    QString m_fileName;
    QString m_chosenFile;
    UnlistedFileLister m_unlistedFiles;
};

} // namespace discavo::controls
