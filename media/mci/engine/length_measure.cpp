#include "media/mci/engine/length_measure.h"

#include <sys/resource.h>
#include <unistd.h>

namespace discavo::mci {

namespace {

// The count reads the whole file at once, while the playback that just started still needs
// the processor: it takes what the GUI and the streaming threads leave. The lowest niceness,
// not the idle class, so that a cancel at close is still seen at once on a busy machine.
void yieldToPlayback() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19); }

} // namespace

LengthMeasure::LengthMeasure(Measure measure, Deliver deliver)
    : thread_([this, measure = std::move(measure), deliver = std::move(deliver)] {
          yieldToPlayback();
          std::optional<std::chrono::nanoseconds> length;
          try {
              length = measure(cancelled_);
          } catch (...) {
              return; // cancelled, or the file could not be read: the estimate stands
          }
          if (length && !cancelled_)
              deliver(*length);
      })
{
}

LengthMeasure::~LengthMeasure()
{
    cancelled_ = true;
    thread_.join();
}

} // namespace discavo::mci
