/*
 * Runs the device layer's warm-up on a thread that starts at construction.
 */
#include "media/media_warm_up.h"

#include "media/mci/devices/device_warm_up.h"

namespace discavo::media {

MediaWarmUp::MediaWarmUp() : thread_(mci::warmUpCommonDevices) {}

} // namespace discavo::media
