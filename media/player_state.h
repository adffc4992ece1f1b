#pragma once

#include "media/media_modes.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace discavo::media {

// The player as the media layer knows it, for whoever follows it from outside the form (the
// desktop's media controls): the mode, the chosen file, the open medium's length, the place
// being heard, and which commands the form offers now. The media control keeps it up to date
// and announces each change; reading it changes nothing. GUI thread only.
class PlayerState : public QObject {
    Q_OBJECT
public:
    // The commands the form has enabled, published by the form itself.
    struct Commands {
        bool play = false;   // "播放文件"
        bool stop = false;   // "停止播放"
        bool pause = false;  // "暂停播放"
        bool resume = false; // "继续播放"
        bool next = false;   // "后移10秒"
        bool back = false;   // "前移10秒"
        bool operator==(const Commands &) const = default;
    };

    TMPModes mode() const { return m_mode; }
    QString fileName() const { return m_fileName; }
    bool isOpen() const { return m_lengthMs >= 0; }
    int32_t lengthMs() const { return m_lengthMs; } // -1 while no device is open
    int32_t positionMs() const;                     // 0 while no device is open
    Commands commands() const { return m_commands; }

    void publishCommands(const Commands &commands);

Q_SIGNALS:
    void modeChanged();
    void fileChanged();             // another file chosen, opened or closed
    void seeked(qint64 positionMs); // the place jumped (a seek, a step, a restart)
    void errorRaised(int errorNumber);
    void commandsChanged();

private:
    friend class MediaControl;
    void setMode(TMPModes mode);
    void setFile(const QString &fileName, int32_t lengthMs);

    TMPModes m_mode = TMPModes::mpNotReady;
    QString m_fileName;
    int32_t m_lengthMs = -1;
    Commands m_commands;
    std::function<int32_t()> m_position;
};

} // namespace discavo::media
