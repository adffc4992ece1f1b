#include "media/mci/output_stage.h"

#include "media/mci/error_table.h"
#include "media/mci/gst_support.h"

namespace discavo::mci {

namespace {

GstElement *makeSink(const DeviceEnvironment &environment)
{
    if (!environment.audioSinkFactory.empty()) {
        GstElement *sink = gst::makeElement(environment.audioSinkFactory.c_str());
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync"))
            g_object_set(sink, "sync", TRUE, nullptr);
        return sink;
    }
    GstElement *automatic = gst_element_factory_make("autoaudiosink", nullptr);
    if (automatic) {
        gst_object_ref_sink(automatic);
        if (gst_element_set_state(automatic, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(automatic, GST_STATE_NULL);
            g_object_force_floating(G_OBJECT(automatic)); // the bin takes this reference
            return automatic;
        }
        gst_element_set_state(automatic, GST_STATE_NULL);
        gst_object_unref(automatic);
    }
    GstElement *fake = gst::makeElement("fakesink");
    g_object_set(fake, "sync", TRUE, nullptr);
    return fake;
}

} // namespace

GstElement *makeAudioOutputStage(const DeviceEnvironment &environment)
{
    gst::ensureInitialised();
    GstElement *bin = gst_bin_new("audio-output");
    GstElement *convert = nullptr;
    GstElement *resample = nullptr;
    GstElement *sink = nullptr;
    try {
        convert = gst::makeElement("audioconvert");
        resample = gst::makeElement("audioresample");
        sink = makeSink(environment);
    } catch (...) {
        if (convert)
            gst_object_unref(gst_object_ref_sink(convert));
        if (resample)
            gst_object_unref(gst_object_ref_sink(resample));
        gst_object_unref(gst_object_ref_sink(bin));
        throw;
    }
    gst_bin_add_many(GST_BIN(bin), convert, resample, sink, nullptr);
    if (!gst_element_link_many(convert, resample, sink, nullptr)) {
        gst_object_unref(gst_object_ref_sink(bin));
        throw MciError{kErrNoAudioOutput, {}};
    }
    GstPad *target = gst_element_get_static_pad(convert, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", target));
    gst_object_unref(target);
    return bin;
}

} // namespace discavo::mci
