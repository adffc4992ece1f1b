/*
 * Keeps the mode, file name and length handed to it, and signals only when one of them differs.
 */
#include "media/player_state.h"

namespace discavo::media {

int32_t PlayerState::positionMs() const { return m_position && isOpen() ? m_position() : 0; }

void PlayerState::setMode(TMPModes mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

void PlayerState::setFile(const QString &fileName, int32_t lengthMs)
{
    if (fileName == m_fileName && lengthMs == m_lengthMs)
        return;
    // Both fields are set before the signal, so a directly connected slot reads the new pair.
    m_fileName = fileName;
    m_lengthMs = lengthMs;
    Q_EMIT fileChanged();
}

} // namespace discavo::media
