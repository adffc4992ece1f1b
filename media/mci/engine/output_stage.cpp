#include "media/mci/engine/output_stage.h"

#include "media/mci/error_table.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace discavo::mci {

namespace {

struct IteratorFree {
    void operator()(GstIterator *iterator) const { gst_iterator_free(iterator); }
};

// The sink factory autoaudiosink settles on, or "fakesink" when no sound server or card
// answers. Probing every sink at each open would double the open time, so a real sink, once
// found, is kept; the fallback is not: a sound server that comes up later (a login race, a
// restarted PipeWire) is found at the next open instead of being missed for good.
std::string probeAutomaticSink()
{
    std::string name = "fakesink";
    const gst::ElementPtr automatic = gst::adopt(gst_element_factory_make("autoaudiosink", nullptr));
    if (!automatic)
        return name;
    if (gst_element_set_state(automatic.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
        const std::unique_ptr<GstIterator, IteratorFree> children(gst_bin_iterate_elements(GST_BIN(automatic.get())));
        GValue item = G_VALUE_INIT;
        if (gst_iterator_next(children.get(), &item) == GST_ITERATOR_OK) {
            auto *child = GST_ELEMENT(g_value_get_object(&item));
            if (GstElementFactory *factory = gst_element_get_factory(child))
                name = GST_OBJECT_NAME(factory);
            g_value_unset(&item);
        }
    }
    gst_element_set_state(automatic.get(), GST_STATE_NULL);
    return name;
}

std::string automaticSinkFactory()
{
    static std::mutex lock;
    static std::string chosen;
    std::lock_guard guard(lock); // opens run on the GUI thread, audio links on streaming threads
    if (chosen.empty() || chosen == "fakesink")
        chosen = probeAutomaticSink();
    return chosen;
}

constexpr const char *kFallbackSink = "fakesink";

// Tests on a machine with no sound at all name the fake output on purpose.
bool testsTakeTheFakeOutput()
{
    const char *named = std::getenv("DISCAVO_TEST_AUDIO_SINK");
    return named && std::strcmp(named, kFallbackSink) == 0;
}

struct SinkChoice {
    std::string factory;
    bool silent = false;
};

SinkChoice chooseSink(const DeviceEnvironment &environment)
{
    if (!environment.audioSinkFactory.empty())
        return {environment.audioSinkFactory, false};
    std::string automatic = automaticSinkFactory();
    const bool nothingAnswered = automatic == kFallbackSink;
    return {std::move(automatic), nothingAnswered && !testsTakeTheFakeOutput()};
}

gst::ElementPtr makeSink(const std::string &factory)
{
    // A sink that is not installed is no missing decoder: the output itself cannot start.
    gst::ElementPtr sink = gst::adopt(gst_element_factory_make(factory.c_str(), nullptr));
    if (!sink)
        throw MciError{kErrNoAudioOutput, factory};
    // A fake sink must still keep time, so playback lasts as long as the medium.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink.get()), "sync"))
        g_object_set(sink.get(), "sync", TRUE, nullptr);
    return sink;
}

} // namespace

void chooseAudioOutputAhead()
{
    gst::ensureInitialised();
    automaticSinkFactory();
}

MciError noSoundOutputError() { return MciError{kErrNoAudioOutput, "no sound server or sound card answers"}; }

AudioOutputStage makeAudioOutputStage(const DeviceEnvironment &environment)
{
    gst::ensureInitialised();
    const SinkChoice choice = chooseSink(environment);
    gst::ElementPtr bin = gst::adopt(gst_bin_new("audio-output"));
    const gst::ElementPtr convert = gst::makeElement("audioconvert");
    const gst::ElementPtr resample = gst::makeElement("audioresample");
    const gst::ElementPtr sink = makeSink(choice.factory);
    gst_bin_add_many(GST_BIN(bin.get()), convert.get(), resample.get(), sink.get(), nullptr);
    if (!gst_element_link_many(convert.get(), resample.get(), sink.get(), nullptr))
        throw MciError{kErrNoAudioOutput, {}};
    const gst::PadPtr target(gst_element_get_static_pad(convert.get(), "sink"));
    gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", target.get())); // takes the new pad
    return {std::move(bin), choice.silent};
}

} // namespace discavo::mci
