#include "media/mci/engine/gst_support.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>

namespace discavo::mci {
namespace {

// The decoder decodebin takes for a stream: the highest-ranked one that accepts its caps.
std::string firstDecoderFor(const char *caps)
{
    gst::ensureInitialised();
    GstCaps *wanted = gst_caps_from_string(caps);
    GList *decoders = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_MARGINAL);
    GList *accepting = gst_element_factory_list_filter(decoders, wanted, GST_PAD_SINK, FALSE);
    accepting = g_list_sort(accepting, gst_plugin_feature_rank_compare_func);
    std::string name;
    if (accepting) {
        GstPluginFeature *first = GST_PLUGIN_FEATURE(accepting->data);
        const gchar *plugin = gst_plugin_feature_get_plugin_name(first);
        name = std::string(plugin ? plugin : "?") + "/" + GST_OBJECT_NAME(first);
    }
    gst_plugin_feature_list_free(accepting);
    gst_plugin_feature_list_free(decoders);
    gst_caps_unref(wanted);
    return name;
}

// MPEG audio (an MP3, a VCD's sound) is decoded without loading libav, which costs tens of
// megabytes; MPEG-4 video has no other decoder and keeps libav's.
TEST(DecoderChoice, MpegAudioIsDecodedWithoutLibav)
{
    const struct {
        const char *caps;
        const char *decoder;
    } cases[] = {
        {"audio/mpeg, mpegversion=(int)1, layer=(int)2, parsed=(boolean)true", "mpg123/mpg123audiodec"},
        {"audio/mpeg, mpegversion=(int)1, layer=(int)3, parsed=(boolean)true", "mpg123/mpg123audiodec"},
        {"video/mpeg, mpegversion=(int)4, systemstream=(boolean)false", "libav/avdec_mpeg4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(firstDecoderFor(c.caps), c.decoder) << c.caps;
}

} // namespace
} // namespace discavo::mci
