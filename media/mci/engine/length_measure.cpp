#include "media/mci/engine/length_measure.h"

#include <sys/resource.h>
#include <unistd.h>

namespace discavo::mci {

LengthMeasure::LengthMeasure(Measure measure, Deliver deliver)
    : thread_([this, measure = std::move(measure), deliver = std::move(deliver)] {
          tid_ = gettid();
          if (background_)
              yieldToPlayback(); // asked before the thread knew itself
          std::optional<std::chrono::nanoseconds> length;
          try {
              length = measure(cancelled_);
          } catch (...) {
              length.reset(); // cancelled, or the file could not be read: the estimate stands
          }
          if (cancelled_)
              length.reset();
          {
              const std::lock_guard lock(lock_);
              result_ = length;
              done_ = true;
          }
          ended_.notify_all();
          if (length)
              deliver(*length);
      })
{
}

LengthMeasure::~LengthMeasure()
{
    cancelled_ = true;
    thread_.join();
}

std::optional<std::chrono::nanoseconds> LengthMeasure::result() const
{
    const std::lock_guard lock(lock_);
    return result_;
}

std::optional<std::chrono::nanoseconds>
LengthMeasure::waitForResult(std::chrono::steady_clock::time_point deadline) const
{
    std::unique_lock lock(lock_);
    ended_.wait_until(lock, deadline, [this] { return done_; });
    return result_;
}

// The count reads the whole file, while the playback that just started needs the processor:
// the lowest niceness, not the idle class, so that a cancel at close is still seen at once on
// a busy machine. Until the open is done it runs as any thread, so that a song's count ends
// within the open's own wait.
void LengthMeasure::yieldToPlayback()
{
    background_ = true;
    if (const pid_t tid = tid_)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 19);
}

} // namespace discavo::mci
