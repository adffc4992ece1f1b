#pragma once

#include "media/media_modes.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace discavo::media {

// The player as the media layer knows it, for whoever follows it from outside the form (the
// desktop's media controls): the mode, the chosen file, the open medium's length and the place
// being heard. The media control keeps it up to date and announces each change; reading it
// changes nothing. GUI thread only.
class PlayerState : public QObject {
    Q_OBJECT
public:
    TMPModes mode() const { return m_mode; }
    QString fileName() const { return m_fileName; }
    bool isOpen() const { return m_lengthMs >= 0; }
    int32_t lengthMs() const { return m_lengthMs; } // -1 while no device is open
    int32_t positionMs() const;                     // 0 while no device is open

Q_SIGNALS:
    void modeChanged();
    void fileChanged();             // another file chosen, opened or closed
    void seeked(qint64 positionMs); // the place jumped (a seek, a step, a restart)
    void errorRaised(int errorNumber);

private:
    friend class MediaControl;
    void setMode(TMPModes mode);
    void setFile(const QString &fileName, int32_t lengthMs);

    TMPModes m_mode = TMPModes::mpNotReady;
    QString m_fileName;
    int32_t m_lengthMs = -1;
    std::function<int32_t()> m_position;
};

} // namespace discavo::media
