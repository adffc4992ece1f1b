/*
 * Turns an error number of the device layer into Chinese text by a linear search of a table built
 * at compile time, with a fixed text when no entry matches.
 */
#include "media/mci/error_table.h"

#include <array>
#include <utility>

namespace discavo::mci {

namespace {

struct Entry {
    int32_t code;
    const char *text; // UTF-8
};

// The array length is deduced from the entries, so a new code needs only a new row. Row order
// matters only if a code is entered twice, because the search stops at the first match.
constexpr std::array kTable{
    Entry{kErrInvalidDevice, "无效的设备标识符。"},
    Entry{kErrHardware, "媒体设备出现硬件错误。请检查设备连接与声卡设置。"},
    Entry{kErrOutOfMemory, "没有足够的内存来执行此操作。"},
    Entry{kErrDeviceBusy, "设备正在使用中。请等待它被释放后再试。"},
    Entry{kErrCannotLoadDriver, "无法加载设备驱动程序。"},
    Entry{kErrUnsupportedFunction, "该设备不支持此功能。"},
    Entry{kErrFileNotFound, "找不到指定的文件。请确认路径和文件名是否正确。"},
    Entry{kErrDeviceNotReady, "设备没有准备好。文件可能无法在限定时间内打开。"},
    Entry{kErrInternal, "设备层发生内部错误。"},
    Entry{kErrDriver, "设备驱动程序出错。"},
    Entry{kErrExtensionNotFound, "无法根据文件扩展名确定设备类型。"},
    Entry{kErrOutOfRange, "指定的参数超出了该命令的有效范围。"},
    Entry{kErrUnrecognizedKeyword, "命令中含有无法识别的关键字。"},
    Entry{kErrUnrecognizedCommand, "无法识别的命令。"},
    Entry{kErrDuplicateAlias, "该别名已被使用。"},
    Entry{kErrBadTimeFormat, "该设备不支持指定的时间格式。"},
    Entry{kErrInvalidFile, "无法识别的文件格式，或该设备不支持此格式。"},
    Entry{kErrNotPaused, "设备没有暂停，无法继续播放。"},
    Entry{kErrFileRead, "无法读取文件。请确认文件存在且有读取权限。"},
    Entry{kErrNoOpenDevice, "没有打开的 MCI 设备"},
    Entry{kErrDamagedFile, "文件已损坏，无法播放。"},
    Entry{kErrMissingDecoder, "缺少播放此文件所需的解码器。"},
    Entry{kErrMissingSoundFont, "找不到 MIDI 音色库文件。"},
    Entry{kErrNotAFile, "指定的名称不是普通文件。"},
    Entry{kErrEndlessStream, "媒体没有确定的长度，无法作为文件播放。"},
    Entry{kErrNoAudioOutput, "无法打开音频输出。"},
    Entry{kErrNoCdDrive, "找不到 CD-ROM 驱动器。"},
    Entry{kErrNoDisc, "驱动器中没有可读的光盘。"},
    Entry{kErrNoSuchTrack, "光盘上没有这个音轨。"},
    Entry{kErrNotAudioTrack, "该音轨不是 CD 音频音轨。"},
    Entry{kErrTrayFailed, "无法打开或关闭 CD-ROM 托盘。"},
};

} // namespace

QString errorText(int32_t code)
{
    for (const Entry &e : kTable) {
        // A match decodes the bytes into a new QString on each call, so the caller's string
        // doesn't depend on the table.
        if (e.code == code)
            return QString::fromUtf8(e.text);
    }
    // An unlisted number still gives a non-empty text.
    return QStringLiteral("未知的错误代号");
}

} // namespace discavo::mci
