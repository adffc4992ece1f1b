#pragma once

// A length that takes long to measure (every frame of a large file read), measured on a
// thread of its own after the device opened, so the GUI thread never waits for it.

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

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

private:
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

} // namespace discavo::mci
