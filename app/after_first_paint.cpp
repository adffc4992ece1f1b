#include "app/after_first_paint.h"

#include <QEvent>
#include <QTimer>

namespace discavo::app {

namespace {

// Lives on the window until it has run its work once, by the first paint or the fallback.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget &window, std::function<void()> then, int fallbackMs)
        : QObject(&window), m_then(std::move(then))
    {
        window.installEventFilter(this);
        m_fallback.setSingleShot(true);
        connect(&m_fallback, &QTimer::timeout, this, &FirstPaintWatch::run);
        m_fallback.start(fallbackMs);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A zero timer runs once the whole paint pass, children included, is done.
        if (event->type() == QEvent::Paint && m_fallback.isActive()) {
            m_fallback.stop();
            QTimer::singleShot(0, this, &FirstPaintWatch::run);
        }
        return false;
    }

private:
    void run()
    {
        parent()->removeEventFilter(this);
        const std::function<void()> then = std::move(m_then);
        deleteLater();
        then();
    }

    std::function<void()> m_then;
    QTimer m_fallback;
};

} // namespace

void afterFirstPaint(QWidget &window, std::function<void()> then, int fallbackMs)
{
    new FirstPaintWatch(window, std::move(then), fallbackMs);
}

} // namespace discavo::app
