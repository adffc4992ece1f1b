#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QToolButton;
class QWidget;

namespace discavo::controls {

class BoundToolButton;

// Lets a strip of text buttons work like a menu bar from the keyboard: pressing and
// releasing Alt alone highlights its first button, Left and Right move the highlight,
// Enter or Down press the highlighted button, Escape or Alt leave. A button's accelerator
// letter presses it with Alt, and alone while the window itself has the focus.
class MenuBarKeyboard : public QObject {
    Q_OBJECT
public:
    MenuBarKeyboard(QWidget *window, std::vector<BoundToolButton *> buttons);

    bool active() const { return m_highlighted >= 0; }
    int highlighted() const { return m_highlighted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);
    bool keyRelease(int key);
    BoundToolButton *buttonForAccelerator(int key) const;
    void highlight(int index);
    void leave();
    void pressHighlighted();

    QPointer<QWidget> m_window;
    std::vector<BoundToolButton *> m_buttons;
    int m_highlighted = -1;
    bool m_altAlone = false;
};

} // namespace discavo::controls
