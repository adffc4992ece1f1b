#pragma once

// Small GStreamer helpers of the device layer: lazy initialisation, RAII handles, and the
// mapping of GStreamer's error domains and codes to our error numbers.

#include "media/mci/device.h"

#include <gst/gst.h>

#include <memory>
#include <string>

namespace discavo::mci::gst {

// Initialises GStreamer once per process (thread-safe); later calls do nothing.
void ensureInitialised();

struct ObjectUnref {
    void operator()(gpointer object) const { if (object) gst_object_unref(object); }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;
using ElementPtr = ObjectPtr<GstElement>;

struct MessageUnref {
    void operator()(GstMessage *m) const { if (m) gst_message_unref(m); }
};
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;

struct ErrorFree {
    void operator()(GError *e) const { if (e) g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// Creates an element or throws MciError{kErrMissingDecoder, factory}.
GstElement *makeElement(const char *factory, const char *name = nullptr);

// Our error number for a GStreamer error (domain and code only, never the message text).
int32_t errorCodeFor(const GError *error);

// An MciError for an ERROR message on the bus; names a missing plugin where the message says.
MciError errorFromMessage(GstMessage *message);

} // namespace discavo::mci::gst
