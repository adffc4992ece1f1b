#pragma once

// A session bus of the test's own (a real dbus-daemon), and gdbus run against it as another
// program on the desktop would run it.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace discavo::testing {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isUp() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // A connection of the test's program; another name gives another connection, as a second
    // program would have.
    QDBusConnection connection(const QString &name = QStringLiteral("first")) const;

    struct Result {
        int status = -1;
        QString out;
        QString err;
    };
    // Runs gdbus on this bus while the test's event loop keeps serving the player.
    Result gdbus(const QStringList &arguments) const;
    // gdbus call <method> [args] on the player's object.
    Result call(const QString &service, const QString &method, const QStringList &arguments = {}) const;
    // A property's value as gdbus prints it, without the tuple around it: "<'Playing'>" etc.
    QString property(const QString &service, const QString &interface, const QString &name) const;

private:
    QProcess m_daemon;
    QString m_address;
    mutable QStringList m_connectionNames;
};

} // namespace discavo::testing
