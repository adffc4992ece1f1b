/*
 * Starts a dbus-daemon as a child process and lets a test reach it from two sides. The constructor
 * reads the address the daemon prints; connection() opens Qt connections to it inside the test
 * process, while gdbus() runs the command-line client as a separate process. property() goes
 * through call(), and call() through gdbus(). The destructor closes the named connections before
 * it stops the daemon.
 */
#include "private_bus.h"

#include "support/modal_helpers.h"

#include <gtest/gtest.h>

namespace discavo::testing {

PrivateBus::PrivateBus()
{
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000))
        return;
    // Output can arrive in pieces, so this waits for a whole line. A timeout or the daemon's exit
    // ends the loop, and an empty read leaves isUp() false.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {}
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : m_connectionNames)
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

QDBusConnection PrivateBus::connection(const QString &name) const
{
    // Qt keeps connection names for the whole process, so the object's address keeps two buses
    // apart.
    const QString unique = QStringLiteral("private-bus-%1-%2").arg(quintptr(this)).arg(name);
    if (!m_connectionNames.contains(unique))
        m_connectionNames.append(unique);
    return QDBusConnection::connectToBus(m_address, unique);
}

PrivateBus::Result PrivateBus::gdbus(const QStringList &arguments) const
{
    QProcess process;
    process.start(QStringLiteral("gdbus"), arguments);
    Result result;
    if (!process.waitForStarted(10000))
        return result;
    // A player living in this process could not answer gdbus during a blocking wait. On a timeout
    // the status stays -1.
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    result.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return result;
}

PrivateBus::Result PrivateBus::call(const QString &service, const QString &method, const QStringList &arguments) const
{
    return gdbus(QStringList{QStringLiteral("call"), QStringLiteral("--address"), m_address, QStringLiteral("--dest"),
                             service, QStringLiteral("--object-path"), QStringLiteral("/org/mpris/MediaPlayer2"),
                             QStringLiteral("--method"), method}
                 + arguments);
}

QString PrivateBus::property(const QString &service, const QString &interface, const QString &name) const
{
    const Result result = call(service, QStringLiteral("org.freedesktop.DBus.Properties.Get"), {interface, name});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    QString value = result.out;
    // "(<'Playing'>,)" has 14 characters; 11 of them from index 1 leave "<'Playing'>".
    if (value.startsWith(QLatin1Char('(')) && value.endsWith(QStringLiteral(",)")))
        value = value.mid(1, value.size() - 3);
    return value;
}

} // namespace discavo::testing
