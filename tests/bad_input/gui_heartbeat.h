#pragma once

// A heartbeat on the GUI thread: a short timer whose ticks show how long the thread went
// without processing events. A watcher thread ends the process with the current case's
// name when the thread stays away longer than the limit, so a hang fails loudly and says
// where, instead of waiting for the test runner's time-out.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace discavo::testing {

class GuiHeartbeat : public QObject {
public:
    // `hangLimit` of zero: only measure, never end the process.
    explicit GuiHeartbeat(std::chrono::milliseconds hangLimit = {});
    ~GuiHeartbeat() override;

    // Names what runs now, for the message printed on a hang.
    void setCase(const std::string &name);
    // The longest gap between two ticks since the last reset, in milliseconds.
    int64_t longestGapMs() const { return longest_.load(); }
    void reset();

private:
    void beat();
    void watch();

    QTimer timer_;
    QElapsedTimer clock_;
    std::atomic<int64_t> lastBeat_{0};
    std::atomic<int64_t> longest_{0};
    const std::chrono::milliseconds hangLimit_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::string case_;
    std::thread watcher_;
};

} // namespace discavo::testing
