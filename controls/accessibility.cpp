/*
 * Makes the gauge and the status bar readable by assistive technology through Qt's accessibility
 * layer. Once the factory is installed, Qt calls it when an interface for a widget is first wanted
 * and caches what it returns. The gauge appears as a progress bar with a value and a percent text;
 * the status bar appears as a parent whose painted panels come before its real child widgets.
 * Panel interfaces are made on demand, registered with Qt's cache and released by the status bar's
 * interface. The announce functions send change events and do nothing while accessibility is
 * inactive.
 */
#include "controls/accessibility.h"

#include "controls/gauge.h"
#include "controls/status_bar.h"

#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace discavo::controls {

namespace {

// Qt asks with the object's own class name first, then with each base class name. Comparing the
// name as well as the type means a subclass is answered only when the search reaches Gauge or
// StatusBar, leaving room for a more specific interface.
QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto *gauge = qobject_cast<Gauge *>(object);
        gauge && className == QLatin1String(Gauge::staticMetaObject.className()))
        return new AccessibleGauge(gauge);
    if (auto *bar = qobject_cast<StatusBar *>(object);
        bar && className == QLatin1String(StatusBar::staticMetaObject.className()))
        return new AccessibleStatusBar(bar);
    return nullptr;
}

// One panel of the status line: a static text that reads the panel's text.
class AccessibleStatusPanel : public QAccessibleInterface {
public:
    AccessibleStatusPanel(StatusBar *bar, int index) : m_bar(bar), m_index(index) {}

    bool isValid() const override { return !m_bar.isNull(); }
    // A panel is not a QObject, so Qt cannot find it through an object; it is known by the id it
    // gets on registration.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_bar.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return m_bar && (t == QAccessible::Name || t == QAccessible::Value) ? m_bar->panelText(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_bar)
            return {};
        const QRect local = m_bar->panelRect(m_index);
        // Accessible rectangles are in screen coordinates, while panelRect is relative to the bar.
        return QRect(m_bar->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_bar || !m_bar->isVisible();
        s.readOnly = true;
        return s;
    }

private:
    // Becomes null when the bar is destroyed, so an interface a client still holds reports itself
    // invalid and gives empty answers.
    QPointer<StatusBar> m_bar;
    int m_index;
};

static_assert(StatusBar::kPanelCount == 2, "one accessible child a panel");

} // namespace

void installAccessibleFactory()
{
    // The static's initialiser runs once, so repeated calls are harmless.
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

// Call after the gauge has changed, with the percentage from before. The value event is sent on
// every call, the text event only if the shown percentage differs: 41 to 42 reports "41%" replaced
// by "42%" at offset 0.
void announceGaugeChange(Gauge *gauge, int percentBefore)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent valueChange(gauge, gauge->progress());
    QAccessible::updateAccessibility(&valueChange);
    if (gauge->percentDone() == percentBefore)
        return;
    QAccessibleTextUpdateEvent textChange(gauge, 0, QStringLiteral("%1%").arg(percentBefore),
                                          QStringLiteral("%1%").arg(gauge->percentDone()));
    QAccessible::updateAccessibility(&textChange);
}

void announcePanelText(StatusBar *bar, int panel)
{
    if (!QAccessible::isActive())
        return;
    auto *face = dynamic_cast<AccessibleStatusBar *>(QAccessible::queryAccessibleInterface(bar));
    if (!face)
        return;
    // The panel has no object, so the event identifies it by its registered id. The index must be
    // a valid panel, since panel() returns null for others.
    QAccessibleEvent nameChange(face->panel(panel), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChange);
}

AccessibleGauge::AccessibleGauge(Gauge *gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

const Gauge *AccessibleGauge::gauge() const { return static_cast<const Gauge *>(widget()); }

// The casts matter: each base sits at its own address within the object, and the caller gets a
// bare void pointer that cannot be adjusted later.
void *AccessibleGauge::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleGauge::percentText() const { return QStringLiteral("%1%").arg(gauge()->percentDone()); }

QString AccessibleGauge::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return percentText();
    return QAccessibleWidget::text(t);
}

// These are in the gauge's own units, unlike the text, which is a percentage.
QVariant AccessibleGauge::currentValue() const { return gauge()->progress(); }
QVariant AccessibleGauge::maximumValue() const { return gauge()->maxValue(); }
QVariant AccessibleGauge::minimumValue() const { return gauge()->minValue(); }
QVariant AccessibleGauge::minimumStepSize() const { return 1; }

// A negative end means the end of the text, and offsets out of range are clamped. For "42%", (1,
// -1) gives "2%" and (5, 1) gives an empty string, because the end is never allowed below the
// start.
QString AccessibleGauge::text(int startOffset, int endOffset) const
{
    const QString all = percentText();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int AccessibleGauge::characterCount() const { return int(percentText().size()); }

// The whole text is one run without attributes, whatever the offset.
QString AccessibleGauge::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

AccessibleStatusBar::AccessibleStatusBar(StatusBar *bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

AccessibleStatusBar::~AccessibleStatusBar()
{
    for (size_t i = 0; i < m_panels.size(); ++i) {
        // The cache may have deleted it already, when the application ends.
        if (m_panels[i] && QAccessible::accessibleInterface(m_panelIds[i]) == m_panels[i])
            QAccessible::deleteAccessibleInterface(m_panelIds[i]);
    }
}

// Creates the panel on first use and keeps it, so clients see the same interface each time.
// Registering hands it to Qt's cache, which is why the destructor deletes it by id.
QAccessibleInterface *AccessibleStatusBar::panel(int index) const
{
    if (index < 0 || index >= StatusBar::kPanelCount)
        return nullptr;
    if (!m_panels[index]) {
        m_panels[index] = new AccessibleStatusPanel(static_cast<StatusBar *>(widget()), index);
        m_panelIds[index] = QAccessible::registerAccessibleInterface(m_panels[index]);
    }
    return m_panels[index];
}

int AccessibleStatusBar::childCount() const { return StatusBar::kPanelCount + QAccessibleWidget::childCount(); }

// With two panels, indexes 0 and 1 are panels and index 2 is the first child widget; indexOfChild
// applies the same shift in reverse.
QAccessibleInterface *AccessibleStatusBar::child(int index) const
{
    if (index < StatusBar::kPanelCount)
        return panel(index);
    return QAccessibleWidget::child(index - StatusBar::kPanelCount);
}

int AccessibleStatusBar::indexOfChild(const QAccessibleInterface *child) const
{
    for (int i = 0; i < StatusBar::kPanelCount; ++i) {
        // A panel not yet made is a null entry, so a null child must be ruled out before
        // comparing.
        if (child && child == m_panels[i])
            return i;
    }
    const int widgetIndex = QAccessibleWidget::indexOfChild(child);
    return widgetIndex < 0 ? -1 : widgetIndex + StatusBar::kPanelCount;
}

QAccessibleInterface *AccessibleStatusBar::childAt(int x, int y) const
{
    // Child widgets are tried first, so one lying over a panel wins the hit.
    if (QAccessibleInterface *grip = QAccessibleWidget::childAt(x, y))
        return grip;
    for (int i = 0; i < StatusBar::kPanelCount; ++i) {
        if (panel(i)->rect().contains(x, y))
            return panel(i);
    }
    return nullptr;
}

} // namespace discavo::controls
