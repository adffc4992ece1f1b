#pragma once

// Small GStreamer helpers of the device layer: lazy initialisation, RAII handles, and the
// mapping of GStreamer's error domains and codes to our error numbers.

#include "media/mci/device.h"

#include <gst/gst.h>

#include <chrono>

#include <memory>
#include <string>

namespace discavo::mci::gst {

// Initialises GStreamer once per process (thread-safe); later calls do nothing.
void ensureInitialised();

// One owner for every GStreamer reference the layer takes. Nothing else unrefs by hand.
struct ObjectUnref {
    void operator()(gpointer object) const
    {
        if (object)
            gst_object_unref(object);
    }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;
using ElementPtr = ObjectPtr<GstElement>;
using BusPtr = ObjectPtr<GstBus>;
using PadPtr = ObjectPtr<GstPad>;

// Owns a newly made object, sinking its floating reference; adding it to a bin later gives
// the bin a reference of its own.
template <typename T>
ObjectPtr<T> adopt(T *object)
{
    return ObjectPtr<T>(object ? static_cast<T *>(gst_object_ref_sink(object)) : nullptr);
}

// One more owned reference to an object that others hold too (or none for null): how a
// reference kept under a lock is handed out, so calls on it need not hold the lock.
template <typename T>
ObjectPtr<T> share(T *object)
{
    return ObjectPtr<T>(object ? static_cast<T *>(gst_object_ref(object)) : nullptr);
}

// GStreamer's mini objects (messages, caps, samples, buffers) have unref functions of their
// own; they are inline, so each gets a deleter that calls it.
struct MiniUnref {
    void operator()(GstMessage *m) const
    {
        if (m)
            gst_message_unref(m);
    }
    void operator()(GstCaps *c) const
    {
        if (c)
            gst_caps_unref(c);
    }
    void operator()(GstSample *s) const
    {
        if (s)
            gst_sample_unref(s);
    }
    void operator()(GstBuffer *b) const
    {
        if (b)
            gst_buffer_unref(b);
    }
};
using MessagePtr = std::unique_ptr<GstMessage, MiniUnref>;
using CapsPtr = std::unique_ptr<GstCaps, MiniUnref>;
using SamplePtr = std::unique_ptr<GstSample, MiniUnref>;
using BufferPtr = std::unique_ptr<GstBuffer, MiniUnref>;

struct ErrorFree {
    void operator()(GError *e) const
    {
        if (e)
            g_error_free(e);
    }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// Creates an element (owned, not yet in a bin) or throws MciError{kErrMissingDecoder, factory}.
ElementPtr makeElement(const char *factory, const char *name = nullptr);

// Our error number for a GStreamer error (domain and code only, never the message text).
int32_t errorCodeFor(const GError *error);

// An MciError for an ERROR message on the bus, with the posting element's name, GStreamer's
// message and its debug text in `debug`.
MciError errorFromMessage(GstMessage *message);

// A place of the medium in GStreamer's nanoseconds and in the device's milliseconds
// (truncated: a place never reads later than it is).
inline int64_t toNs(std::chrono::milliseconds ms) { return ms.count() * GST_MSECOND; }
inline std::chrono::milliseconds toMs(int64_t ns) { return std::chrono::milliseconds(ns / GST_MSECOND); }

} // namespace discavo::mci::gst
