#pragma once

#include <QIcon>
#include <QPointer>
#include <QToolButton>

class QAction;

namespace discavo::controls {

// A tool button bound to a menu item. It copies the item once, when created
// (caption, hint, image, enabled, visible, checked), and never follows it afterwards:
// enabling a command means setting the item and then the button.
// It acts on the press of the left button, not on the release.
class BoundToolButton : public QToolButton {
    Q_OBJECT
public:
    BoundToolButton(QAction *item, int imageIndex, const QIcon &image, QWidget *parent);

    QAction *item() const { return m_item; }

    // What a press does: runs the item's click if the item is enabled, then asks for
    // its subitems to be dropped down when it has any.
    void activate();
    int imageIndex() const { return m_imageIndex; }

Q_SIGNALS:
    // Emitted on a press whose item has subitems (the caller drops them down).
    void dropDownRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointer<QAction> m_item;
    int m_imageIndex = -1;
};

} // namespace discavo::controls
