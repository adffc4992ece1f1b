/*
 * Measures how long a thread goes without running its timer, and aborts the process when the
 * silence passes a limit. Each tick stamps the time and keeps the longest gap, while a second
 * thread compares the stamp with the clock. The stamps are atomic; the mutex guards the case name
 * and the stop flag.
 */
#include "gui_heartbeat.h"

#include <cstdio>
#include <cstdlib>

namespace discavo::testing {

namespace {
constexpr int kTickMs = 5;
}

GuiHeartbeat::GuiHeartbeat(std::chrono::milliseconds hangLimit) : hangLimit_(hangLimit)
{
    // The timer and the watcher both read this clock, so it starts first.
    clock_.start();
    timer_.setInterval(kTickMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { beat(); });
    timer_.start();
    if (hangLimit_.count() > 0)
        watcher_ = std::thread([this] { watch(); });
}

GuiHeartbeat::~GuiHeartbeat()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, or the watcher could miss the wake-up between testing the flag and
        // sleeping.
        stopping_ = true;
    }
    stopped_.notify_all();
    if (watcher_.joinable())
        watcher_.join();
}

void GuiHeartbeat::setCase(const std::string &name)
{
    std::lock_guard lock(mutex_);
    case_ = name;
}

void GuiHeartbeat::reset()
{
    // Without a new stamp, time from before the reset would count in the next gap.
    lastBeat_ = clock_.elapsed();
    longest_ = 0;
}

void GuiHeartbeat::beat()
{
    const int64_t now = clock_.elapsed();
    const int64_t gap = now - lastBeat_.exchange(now);
    if (gap > longest_)
        longest_ = gap;
}

void GuiHeartbeat::watch()
{
    std::unique_lock lock(mutex_);
    while (!stopped_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_; })) {
        const int64_t silent = clock_.elapsed() - lastBeat_;
        if (silent > hangLimit_.count()) {
            std::fprintf(stderr, "GUI thread did not answer for %lld ms during: %s\n", static_cast<long long>(silent),
                         case_.c_str());
            std::abort();
        }
    }
}

} // namespace discavo::testing
