/*
 * Reports exceptions that escape handlers in a message box, so that the event loop can continue.
 * Handlers run through runGuarded, and notify catches what gets past it; both turn the active
 * exception into text and pass it to showException. The title serves as the box's caption and the
 * main window's icon text.
 */
#include "controls/application_shell.h"

#include <QMessageBox>
#include <QWidget>

#include <stdexcept>

namespace discavo::controls {

ApplicationShell::ApplicationShell(int &argc, char **argv) : QApplication(argc, argv) {}

ApplicationShell *ApplicationShell::instance()
{
    return qobject_cast<ApplicationShell *>(QCoreApplication::instance());
}

void ApplicationShell::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    if (m_mainForm)
        m_mainForm->setWindowIconText(m_title);
}

void ApplicationShell::setMainForm(QWidget *form)
{
    m_mainForm = form;
    // Applies a title set earlier, so setTitle and setMainForm may come in either order.
    if (m_mainForm)
        m_mainForm->setWindowIconText(m_title);
}

void ApplicationShell::showException(const QString &text)
{
    const QString boxText = exceptionBoxText(text);
    Q_EMIT exceptionReported(m_title, boxText);
    QMessageBox box(QMessageBox::Critical, m_title, boxText, QMessageBox::Ok, m_mainForm);
    QApplication::beep(); // the error sound; the play command's own dialog stays silent
    box.exec();
}

bool ApplicationShell::notify(QObject *receiver, QEvent *event)
{
    // Last resort for code outside the guarded handlers; Qt itself is not built to
    // unwind, so handlers are guarded at their dispatch (runGuarded) first.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(currentExceptionText());
    }
    return false;
}

QString exceptionBoxText(const QString &message)
{
    // "Disk full" becomes "Disk full.", while "Stop!" stays as it is because "!" sorts before ".".
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString currentExceptionText()
{
    try {
        // Rethrows the active exception to sort it by type; with none active, this would end the
        // program.
        throw;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("未知的异常");
    }
}

void runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        const QString text = currentExceptionText();
        // Null when the application object is of another class or does not exist.
        if (auto *shell = ApplicationShell::instance())
            shell->showException(text);
        else
            QMessageBox::critical(nullptr, QString(), exceptionBoxText(text));
    }
}

} // namespace discavo::controls
