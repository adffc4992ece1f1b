#include "media/mci/output_stage.h"

#include "media/mci/error_table.h"
#include "media/mci/gst_support.h"

namespace discavo::mci {

namespace {

// The sink factory autoaudiosink settles on, found once per process: probing every sink
// at each open would double the open time. "fakesink" when no sound server or card answers.
const std::string &automaticSinkFactory()
{
    static const std::string chosen = [] {
        std::string name = "fakesink";
        GstElement *automatic = gst_element_factory_make("autoaudiosink", nullptr);
        if (!automatic)
            return name;
        gst_object_ref_sink(automatic);
        if (gst_element_set_state(automatic, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            GstIterator *children = gst_bin_iterate_elements(GST_BIN(automatic));
            GValue item = G_VALUE_INIT;
            if (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
                auto *child = GST_ELEMENT(g_value_get_object(&item));
                if (GstElementFactory *factory = gst_element_get_factory(child))
                    name = GST_OBJECT_NAME(factory);
                g_value_unset(&item);
            }
            gst_iterator_free(children);
        }
        gst_element_set_state(automatic, GST_STATE_NULL);
        gst_object_unref(automatic);
        return name;
    }();
    return chosen;
}

GstElement *makeSink(const DeviceEnvironment &environment)
{
    const std::string &factory =
        environment.audioSinkFactory.empty() ? automaticSinkFactory() : environment.audioSinkFactory;
    // A sink that is not installed is no missing decoder: the output itself cannot start.
    GstElement *sink = gst_element_factory_make(factory.c_str(), nullptr);
    if (!sink)
        throw MciError{kErrNoAudioOutput, factory};
    // A fake sink must still keep time, so playback lasts as long as the medium.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync"))
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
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
