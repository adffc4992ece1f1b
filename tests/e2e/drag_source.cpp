// A stand-in for a file manager in the end-to-end tests: a small window that starts a drag of
// the file named on its command line (text/uri-list, as file managers offer it) when pressed.
// The drag then crosses the X server to the player by the XDND protocol, as a real one does.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(const QUrl &file) : m_file(file)
    {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(80, 80);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls({m_file});
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("drop %s\n", done == Qt::IgnoreAction ? "refused" : "taken");
        std::fflush(stdout);
    }

private:
    QUrl m_file;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drag_source <file or URL>\n");
        return 2;
    }
    const QString argument = QString::fromLocal8Bit(argv[1]);
    const QUrl file = argument.contains(QStringLiteral("://")) ? QUrl(argument) : QUrl::fromLocalFile(argument);
    DragSource source(file);
    source.move(0, 0);
    source.show();
    return QApplication::exec();
}
