/*
 * Finds the text for a number by walking a small fixed table, and passes a number that is not in
 * it on to errorText().
 */
#include "media/mci/cd_errors.h"

#include "media/mci/error_table.h"

#include <array>

namespace discavo::mci {

namespace {

struct Entry {
    int32_t code;
    const char *text; // UTF-8
};

constexpr std::array kTable{
    Entry{kErrUnrecognizedKeyword, "命令中含有无法识别的关键字。"},
    Entry{kErrUnrecognizedCommand, "无法识别的命令。"},
    Entry{kErrDuplicateAlias, "该别名已被使用。"},
    Entry{kErrNoCdDrive, "找不到 CD-ROM 驱动器。"},
    Entry{kErrNoDisc, "驱动器中没有可读的光盘。"},
    Entry{kErrNoSuchTrack, "光盘上没有这个音轨。"},
    Entry{kErrNotAudioTrack, "该音轨不是 CD 音频音轨。"},
    Entry{kErrTrayFailed, "无法打开或关闭 CD-ROM 托盘。"},
};

} // namespace

QString cdErrorText(int32_t code)
{
    // This table is asked first, so its wording wins over errorText() for the numbers listed here.
    for (const Entry &e : kTable) {
        if (e.code == code)
            return QString::fromUtf8(e.text);
    }
    return errorText(code);
}

} // namespace discavo::mci
