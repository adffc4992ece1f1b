#pragma once

#include <QWidget>

class QAbstractButton;

namespace discavo::controls {

// A transparent, flat strip of buttons laid out left to right. Separators are empty gaps.
// A wrapping bar starts a new row with the first entry that would not fit in its width, and
// asks for the height of its rows (height for width); otherwise entries keep their places.
// Until its owner first gives it a size, a bar keeps every entry on one row.
class ToolBar : public QWidget {
    Q_OBJECT
public:
    explicit ToolBar(QWidget *parent = nullptr);

    // Adds a button of the given width (or its own text's width when 0) and height.
    void addButton(QAbstractButton *button, int width, int height);
    // Adds a named gap; returns the placeholder so it can be found by its name.
    QWidget *addSeparator(const QString &name, int width, int height);

    QList<QAbstractButton *> buttons() const { return m_buttons; }

    bool wrapable() const { return m_wrapable; }
    void setWrapable(bool wrapable);
    // Rows the entries take at this width (always 1 without wrapping).
    int rowCount(int width) const;

    bool hasHeightForWidth() const override { return m_wrapable; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void add(QWidget *widget, int width, int height);
    // Each entry's place at this width.
    QList<QRect> places(int width) const;
    void placeEntries();

    QList<QWidget *> m_entries;
    QList<QSize> m_sizes;
    QList<QAbstractButton *> m_buttons;
    bool m_wrapable = false;
    bool m_sized = false; // a resize event has come
    int m_rows = 1;
};

} // namespace discavo::controls
