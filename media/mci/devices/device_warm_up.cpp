#include "media/mci/devices/device_warm_up.h"

#include "media/mci/device.h"
#include "media/mci/devices/sndfile_library.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/output_stage.h"

#include <gst/app/gstappsrc.h>

#include <vector>

namespace discavo::mci {

namespace {

// The plugins behind WAV, MP3, MIDI and the common films' demuxers and conversions. libav is
// left out: it is large, and only some films need it.
constexpr const char *kCommonPlugins[] = {
    "coreelements",  "app",         "playback",          "typefindfunctions", "audioconvert",
    "audioresample", "autodetect",  "id3demux",          "audioparsers",      "mpg123",
    "avi",           "mpegpsdemux", "videoconvertscale", "videofilter",       "jpeg",
};

void loadCommonPlugins()
{
    for (const char *name : kCommonPlugins)
        if (GstPlugin *plugin = gst_plugin_load_by_name(name)) // a missing one is loaded by nobody
            gst_object_unref(plugin);
}

// Silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, mono): a header and zeroed side
// information decode to silence. A third of a second of them is enough to be found as MP3.
std::vector<guint8> silentMp3()
{
    constexpr size_t kFrameBytes = 417; // 144 * 128000 / 44100, no padding
    constexpr int kFrames = 12;
    std::vector<guint8> bytes(kFrameBytes * kFrames, 0);
    for (size_t at = 0; at < bytes.size(); at += kFrameBytes) {
        bytes[at] = 0xFF;
        bytes[at + 1] = 0xFB; // MPEG-1, Layer III, no CRC
        bytes[at + 2] = 0x90; // 128 kbit/s, 44.1 kHz
        bytes[at + 3] = 0xC0; // mono
    }
    return bytes;
}

void linkToSink(GstElement *, GstPad *pad, gpointer sink)
{
    const gst::PadPtr target(gst_element_get_static_pad(GST_ELEMENT(sink), "sink"));
    if (!gst_pad_is_linked(target.get()))
        gst_pad_link(pad, target.get());
}

// Decodes a few silent MP3 frames as an open would (typefinding, the parser, the decoder):
// the first real open then finds that code and its tables already in memory. A failure here
// costs nothing but the head start.
void decodeSilentMp3()
{
    try {
        const gst::ElementPtr pipeline = gst::adopt(gst_pipeline_new("warm-up"));
        const gst::ElementPtr source = gst::makeElement("appsrc");
        const gst::ElementPtr decode = gst::makeElement("decodebin");
        const gst::ElementPtr sink = gst::makeElement("fakesink");
        g_object_set(sink.get(), "sync", FALSE, nullptr);
        gst_bin_add_many(GST_BIN(pipeline.get()), source.get(), decode.get(), sink.get(), nullptr);
        if (!gst_element_link(source.get(), decode.get()))
            return;
        g_signal_connect(decode.get(), "pad-added", G_CALLBACK(linkToSink), sink.get());
        std::vector<guint8> frames = silentMp3();
        GstBuffer *buffer = gst_buffer_new_memdup(frames.data(), frames.size());
        gst_app_src_push_buffer(GST_APP_SRC(source.get()), buffer); // takes the buffer
        gst_app_src_end_of_stream(GST_APP_SRC(source.get()));
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        const gst::BusPtr bus(gst_element_get_bus(pipeline.get()));
        const gst::MessagePtr end(
            gst_bus_timed_pop_filtered(bus.get(), 3 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    } catch (const MciError &) {
        // A missing element: the open that needs it reports it.
    }
}

} // namespace

void warmUpCommonDevices()
{
    gst::ensureInitialised();
    loadCommonPlugins();
    decodeSilentMp3();
    try {
        SndfileLibrary::get();
    } catch (const MciError &) {
        // The WAV open that needs it reports the same failure to the user.
    }
    chooseAudioOutputAhead(); // last: a sound server may be slow to answer
}

} // namespace discavo::mci
