#pragma once

// A length that takes long to measure (every frame of a large file read), measured on a
// thread of its own beside the open, so the GUI thread never waits for it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/types.h>

namespace discavo::mci {

class LengthMeasure {
public:
    using Measure = std::function<std::optional<std::chrono::nanoseconds>(const std::atomic<bool> &cancelled)>;
    // Called on the measuring thread with the length, when it is known.
    using Deliver = std::function<void(std::chrono::nanoseconds)>;

    LengthMeasure(Measure measure, Deliver deliver);
    // Cancels the measure and waits for its thread, which stops at its next read.
    ~LengthMeasure();
    LengthMeasure(const LengthMeasure &) = delete;
    LengthMeasure &operator=(const LengthMeasure &) = delete;

    // The length, once measured (it is delivered all the same).
    std::optional<std::chrono::nanoseconds> result() const;
    // Waits until the measure ends or `deadline` passes; the length if it was measured.
    std::optional<std::chrono::nanoseconds> waitForResult(std::chrono::steady_clock::time_point deadline) const;
    // From now on the measure takes only what the playback leaves of the processor.
    void yieldToPlayback();

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<pid_t> tid_{0};
    std::atomic<bool> background_{false};
    mutable std::mutex lock_;
    mutable std::condition_variable ended_;
    bool done_ = false;
    std::optional<std::chrono::nanoseconds> result_;
    std::thread thread_;
};

} // namespace discavo::mci
