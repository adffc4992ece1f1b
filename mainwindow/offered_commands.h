#pragma once

namespace discavo::mainwindow {

// The transport commands the form offers now, as its menu items are enabled. The form owns
// them; the desktop's media controls read them to say what they can do.
struct OfferedCommands {
    bool play = false;   // "播放文件"
    bool stop = false;   // "停止播放"
    bool pause = false;  // "暂停播放"
    bool resume = false; // "继续播放"
    bool next = false;   // "后移10秒"
    bool back = false;   // "前移10秒"
    bool operator==(const OfferedCommands &) const = default;
};

} // namespace discavo::mainwindow
