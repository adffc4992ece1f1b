// A file dropped on the window from a file manager is chosen and played; anything else is
// refused, so the pointer shows the platform's no-drop cursor.

#include "mainwindow/t_discavo.h"

#include "media/file_names/byte_names.h"
#include "media/file_names/file_url.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <sys/stat.h>

namespace discavo::mainwindow {

namespace {

bool isFolder(const QString &path)
{
    struct stat st {};
    return ::stat(media::fileNameToBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The one local file (not a folder) a drag carries, or empty. A drag over a window that a
// modal dialog blocks carries nothing for us: the dialog is not to be interrupted.
QString droppableFile(const QMimeData *data)
{
    if (QApplication::activeModalWidget() || !data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1)
        return {};
    QString path = media::localFileName(urls.constFirst());
    if (path.isEmpty() || isFolder(path))
        return {};
    return path;
}

} // namespace

void TDiscavo::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppableFile(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void TDiscavo::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppableFile(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void TDiscavo::dropEvent(QDropEvent *event)
{
    const QString path = droppableFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Played once the drop has finished: an error dialog must not hold the file manager's
    // drag open behind it.
    QTimer::singleShot(0, this, [this, path] {
        if (!QApplication::activeModalWidget())
            selectAndPlay(path);
    });
}

} // namespace discavo::mainwindow
