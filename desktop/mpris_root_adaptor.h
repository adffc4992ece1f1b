/*
 * Exports the application side of the player over D-Bus: Qt serves the properties through the
 * getters and the bus methods through the slots, and what needs the player goes through the one
 * service given at construction.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace discavo::desktop {

class MprisService;

// org.mpris.MediaPlayer2: the player as an application the desktop can raise and quit.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    // The service also becomes the QObject parent, which is how Qt finds the adaptor to export and
    // what deletes it.
    explicit MprisRootAdaptor(MprisService *service);

    QString identity() const;
    QString desktopEntry() const;
    // Constant, although a single Quit() can still be refused while a dialog is open.
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QStringList supportedUriSchemes() const;
    QStringList supportedMimeTypes() const;

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    MprisService &m_service;
};

} // namespace discavo::desktop
