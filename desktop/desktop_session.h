#pragma once

#include <QString>

#include <memory>

namespace discavo::mainwindow {
class TDiscavo;
}

namespace discavo::desktop {

class MprisService;

// The player's place on the desktop for as long as it lives: the media controls on the
// session bus, when there is one, and the file the command line named, played once the
// message loop runs. With neither, it does nothing at all.
class DesktopSession {
public:
    DesktopSession(mainwindow::TDiscavo &window, const QString &file);
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

private:
    std::unique_ptr<MprisService> m_mpris;
};

} // namespace discavo::desktop
