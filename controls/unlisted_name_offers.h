#pragma once

// The names Qt's open dialog leaves out, offered where a user types a name. Qt's dialog lists
// a folder through its file system model, which skips every name that is not valid UTF-8;
// its views, sorting, filters and name completion stay exactly Qt's. Only while the name
// field's text is in a folder that holds such names does the field get a completer of ours,
// which offers that folder's names as Qt's completer would (Qt's rows of that folder in
// their order, under the dialog's filters) followed by the ones Qt skips. The folders are
// listed on a worker thread; a typed name is resolved to its file by whoever takes the
// dialog's answer.

#include "controls/unlisted_file.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QCompleter;
class QFileDialog;
class QFileSystemModel;
class QLineEdit;

namespace discavo::controls {

class NameOfferList;

class UnlistedNameOffers : public QObject {
public:
    // Follows the name field of `dialog` (the line edit that has Qt's file completer), as a
    // child of the dialog. Does nothing, and gives null, where the dialog has no such field.
    static const UnlistedNameOffers *attach(QFileDialog &dialog, UnlistedFileLister lister);

    // The full path the name field names when it names one of the files Qt skips (as shown,
    // and with the name the lister gave for it), else empty. Qt's answer may be another file:
    // its own name completion selects a neighbour among the rows it lists when its listing
    // comes in after the choice.
    struct Chosen {
        QString shownPath;
        QString filePath;
    };
    Chosen chosenUnlisted() const;

private:
    UnlistedNameOffers(QFileDialog &dialog, QLineEdit &field, QCompleter &qtCompleter, QFileSystemModel &model,
                       UnlistedFileLister lister);

    // The folder the text's last component is in, and that text up to its last '/'.
    struct Place {
        QString folder;
        QString typedFolder;
    };
    Place placeOf(const QString &text) const;

    void list(const QString &folder);
    void listed(const QString &folder, const QList<UnlistedFile> &files);
    void follow(const QString &text, bool popUp);
    // The folder's skipped names under the dialog's filters, sorted; kept until the folder or
    // the filters change, so a typed letter costs no filtering or sorting.
    const QStringList &offeredUnlisted(const QString &folder);
    // Whether the offer changed. The same folder with the same rows is not made again.
    bool fill(const Place &place, const QStringList &unlisted);

    QFileDialog &m_dialog;
    QLineEdit &m_field;
    QCompleter &m_qtCompleter;
    QFileSystemModel &m_model;
    UnlistedFileLister m_lister;
    QCompleter *m_ours = nullptr;
    NameOfferList *m_offers = nullptr;
    QString m_typed;                              // the field's text as the user last edited it
    QHash<QString, QList<UnlistedFile>> m_listed; // folder: its unlisted files, as the lister gave them
    QSet<QString> m_listing;                      // folders being listed
    QString m_offeredKey;                         // the folder and filters m_offered is for
    QStringList m_offered;
    QString m_filledFolder; // what the offer list holds: the folder as typed, and Qt's rows;
    bool m_filled = false;  // cleared when Qt's model changes
};

} // namespace discavo::controls
