#include "media/mci/engine/length_measure.h"

namespace discavo::mci {

LengthMeasure::LengthMeasure(Measure measure, Deliver deliver)
    : thread_([this, measure = std::move(measure), deliver = std::move(deliver)] {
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
