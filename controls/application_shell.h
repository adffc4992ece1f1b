#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

namespace discavo::controls {

// The application object: its title (the taskbar text), and the one place where an
// exception escaping a handler is reported, after which the message loop goes on.
class ApplicationShell : public QApplication {
    Q_OBJECT
public:
    ApplicationShell(int &argc, char **argv);

    static ApplicationShell *instance();

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // The window whose icon name shows the title (the taskbar button's text).
    void setMainForm(QWidget *form);

    // Shows the default exception box: the title as caption, the error icon, one OK button.
    void showException(const QString &text);

    bool notify(QObject *receiver, QEvent *event) override;

Q_SIGNALS:
    // Emitted before the box is shown; lets tests observe reports without a modal loop.
    void exceptionReported(const QString &caption, const QString &text);

private:
    QString m_title;
    QPointer<QWidget> m_mainForm;
};

// The exception's text with a full stop added when its last character sorts after ".".
QString exceptionBoxText(const QString &message);

// Runs a handler; an exception it raises goes to the default exception box, never through Qt.
void runGuarded(const std::function<void()> &handler);

// Text of the exception currently being handled (inside a catch block).
QString currentExceptionText();

} // namespace discavo::controls
