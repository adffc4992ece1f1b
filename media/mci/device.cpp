/*
 * Gives devices without video their refusals: the frame queries and step() throw, so a device that
 * counts frames has to override all five.
 */
#include "media/mci/device.h"

#include "media/mci/error_table.h"

namespace discavo::mci {

int64_t Device::lengthInFrames() const { throw MciError{kErrBadTimeFormat, {}}; }

int64_t Device::positionInFrames() const { throw MciError{kErrBadTimeFormat, {}}; }

Device::Ms Device::frameToTime(int64_t) const { throw MciError{kErrBadTimeFormat, {}}; }

int64_t Device::timeToFrame(Ms) const { throw MciError{kErrBadTimeFormat, {}}; }

void Device::step(int64_t) { throw MciError{kErrUnsupportedFunction, {}}; }

} // namespace discavo::mci
