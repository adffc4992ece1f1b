#include "controls/unlisted_file_choices.h"

#include "controls/unlisted_files_proxy.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace discavo::controls {

namespace {

// Watches one view of the dialog (and its viewport) for a choice of an added file.
class ChoiceWatcher : public QObject {
public:
    ChoiceWatcher(QFileDialog &dialog, const UnlistedFilesProxy &proxy, QAbstractItemView &view, QLineEdit &edit)
        : QObject(&view), m_dialog(dialog), m_proxy(proxy), m_view(view), m_viewport(view.viewport()), m_edit(edit)
    {
        view.installEventFilter(this);
        view.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event's type first: other events come while the view is being destroyed, when
        // it must not be called.
        QModelIndex chosen;
        if (event->type() == QEvent::MouseButtonDblClick && watched == m_viewport)
            chosen = m_view.indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (event->type() == QEvent::KeyPress && watched == &m_view && isEnter(static_cast<QKeyEvent *>(event)))
            chosen = m_view.currentIndex();
        else
            return false;
        if (!m_proxy.isUnlisted(chosen))
            return false;
        chosen = chosen.siblingAtColumn(0);
        m_view.selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_edit.setText(chosen.data().toString());
        static_cast<QDialog &>(m_dialog).accept(); // QFileDialog's own accept, public through QDialog
        return true;
    }

private:
    static bool isEnter(const QKeyEvent *key)
    {
        return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier;
    }

    QFileDialog &m_dialog;
    const UnlistedFilesProxy &m_proxy;
    QAbstractItemView &m_view;
    const QObject *m_viewport; // compared only, never called
    QLineEdit &m_edit;
};

} // namespace

void followUnlistedChoices(QFileDialog &dialog, const UnlistedFilesProxy &proxy)
{
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *list = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView"));
    auto *tree = dialog.findChild<QAbstractItemView *>(QStringLiteral("treeView"));
    if (!edit || !list || !tree)
        return;
    // Both views share one selection model, made when the proxy was set.
    QItemSelectionModel *selection = list->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, edit, [&proxy, selection, edit] {
        const QModelIndexList rows = selection->selectedRows();
        if (rows.size() == 1 && proxy.isUnlisted(rows.constFirst()) && !edit->hasFocus())
            edit->setText(rows.constFirst().data().toString());
    });
    new ChoiceWatcher(dialog, proxy, *list, *edit);
    new ChoiceWatcher(dialog, proxy, *tree, *edit);
}

} // namespace discavo::controls
