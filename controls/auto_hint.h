#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace discavo::controls {

// Follows the mouse over a window and reports the hint under it: the status tip of the
// widget there or of its nearest parent that has one (disabled widgets included), and
// empty text where none has. Reports only changes.
class AutoHint : public QObject {
    Q_OBJECT
public:
    explicit AutoHint(QWidget *window);

    static QString hintOf(const QWidget *widget, const QWidget *window);

Q_SIGNALS:
    void hintChanged(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report(const QString &hint);

    QPointer<QWidget> m_window;
    QString m_hint;
};

} // namespace discavo::controls
