#pragma once

namespace discavo::mci {

// Loads what the first open of a common file needs: GStreamer and its registry, the plugins
// of the common files, libsndfile, and the choice of the sound output. Any thread; a failure
// is left for the open that meets it to report.
void warmUpCommonDevices();

} // namespace discavo::mci
