#pragma once

// Catches every ERROR message at the moment an element posts it, before any bin on its way
// to the pipeline's bus can drop it.
//
// decodebin (and parsebin inside decodebin3) drops the errors of an element it is still
// setting up, since it may yet try another one; a demuxer whose streaming thread fails in
// that short window (a damaged AVI header, say) then stops with its error never seen, and
// the pipeline never prerolls. The trap keeps such errors; one counts only once the element
// that posted it is set up (PAUSED or beyond) and still in the pipeline, since an element
// that decodebin drops and replaces leaves the pipeline.

#include "media/mci/engine/gst_support.h"

#include <gst/gst.h>

#include <vector>

namespace discavo::mci {

class ErrorTrap {
public:
    explicit ErrorTrap(GstElement *pipeline);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap &) = delete;
    ErrorTrap &operator=(const ErrorTrap &) = delete;

    // An error whose element is set up and still in the pipeline; null if none. Errors whose
    // element left the pipeline are forgotten.
    gst::MessagePtr takeSettledError();
    // The bus delivers this error now: the trap forgets it. True when the trap already gave
    // it out, so it must not count twice.
    bool forget(GstMessage *message);

    // Called from any streaming thread.
    void catchMessage(GstElement *source, GstMessage *message);

private:
    GstElement *pipeline_; // not owned: the trap lives inside the pipeline's owner
    // Guarded by the registry's lock.
    std::vector<gst::MessagePtr> caught_;
    std::vector<gst::MessagePtr> givenOut_; // held, so no other message reuses the address
};

} // namespace discavo::mci
