#pragma once

// How our own painted widgets appear to assistive technology (AT-SPI on Linux, as a screen
// reader reads it). Qt describes its stock widgets itself; a widget that paints everything
// by hand is otherwise an object with no role, value or text.

#include <QAccessibleWidget>

#include <array>

namespace discavo::controls {

class Gauge;
class StatusBar;

// Installs the factory that gives a Gauge and a StatusBar their accessible interfaces, once
// at the program's start (later calls do nothing): the widgets themselves know nothing of it.
void installAccessibleFactory();

// Tell assistive technology what changed (nothing is sent while none listens): the gauge's
// value, and its text when its percentage went from `percentBefore`; a panel's text.
void announceGaugeChange(Gauge *gauge, int percentBefore);
void announcePanelText(StatusBar *bar, int panel);

// The gauge as a progress bar: its progress and range as the value, its percentage as the
// text ("42%", as the gauge paints it).
class AccessibleGauge : public QAccessibleWidget, public QAccessibleValueInterface, public QAccessibleTextInterface {
public:
    explicit AccessibleGauge(Gauge *gauge);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &) override {} // read-only: playback drives it
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // A fixed text of one line: no selections, the caret at its start.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override;

private:
    QString percentText() const;
    const Gauge *gauge() const;
};

// The status line as a container of its two panels, each a static text whose name is the
// panel's text. The size grip follows as an ordinary child widget.
class AccessibleStatusBar : public QAccessibleWidget {
public:
    explicit AccessibleStatusBar(StatusBar *bar);
    ~AccessibleStatusBar() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The panel's interface (made at the first request; the accessibility cache owns it).
    QAccessibleInterface *panel(int index) const;

private:
    mutable std::array<QAccessibleInterface *, 2> m_panels{};
    mutable std::array<QAccessible::Id, 2> m_panelIds{};
};

} // namespace discavo::controls
