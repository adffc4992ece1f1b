/*
 * Starts GStreamer once per process, makes elements, and turns GStreamer's failures into MciError.
 * makeElement runs the initialisation itself, so its callers need no earlier call; a missing
 * factory is thrown at once, while errors that elements post later go through errorFromMessage,
 * which takes its code from errorCodeFor.
 */
#include "media/mci/engine/gst_support.h"

#include "media/mci/error_table.h"

#include <gst/pbutils/pbutils.h>

#include <algorithm>
#include <mutex>

namespace discavo::mci::gst {

namespace {

// MP3 has two decoders of equal rank, and the tie goes to libav's by name. Loading libav
// (and the codec libraries it links) costs an MP3 open tens of milliseconds and megabytes;
// mpg123, whose library is already loaded for libsndfile, decodes the same.
void preferLightDecoders()
{
    // The lookup gives null where the plugin is not installed; the ranks then stay as they are and
    // another decoder is chosen.
    if (const ObjectPtr<GstPluginFeature> mpg123{gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec")})
        gst_plugin_feature_set_rank(mpg123.get(), GST_RANK_SECONDARY);
}

} // namespace

void ensureInitialised()
{
    static std::once_flag once;
    // Threads that arrive during the first call wait until it ends. The order matters: the rank
    // can be changed only after gst_init has filled the registry.
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        gst_pb_utils_init();
        preferLightDecoders();
    });
}

ElementPtr makeElement(const char *factory, const char *name)
{
    ensureInitialised();
    ElementPtr element = adopt(gst_element_factory_make(factory, name));
    if (!element)
        throw MciError{kErrMissingDecoder, factory};
    return element;
}

int32_t errorCodeFor(const GError *error)
{
    if (!error)
        return kErrDriver;
    // Codes are numbered anew in each domain, so the domain is compared first: 3 is NOT_FOUND
    // among resource errors but NOT_IMPLEMENTED among stream errors.
    if (error->domain == GST_RESOURCE_ERROR) {
        switch (error->code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
            return kErrFileNotFound;
        case GST_RESOURCE_ERROR_OPEN_READ:
        case GST_RESOURCE_ERROR_READ:
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
        case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
            return kErrFileRead;
        case GST_RESOURCE_ERROR_BUSY:
            return kErrDeviceBusy;
        case GST_RESOURCE_ERROR_NO_SPACE_LEFT:
            return kErrOutOfMemory;
        case GST_RESOURCE_ERROR_SEEK:
            return kErrOutOfRange;
        default:
            return kErrHardware;
        }
    }
    if (error->domain == GST_STREAM_ERROR) {
        switch (error->code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
        case GST_STREAM_ERROR_FORMAT:
            return kErrInvalidFile;
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
            return kErrMissingDecoder;
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_DEMUX:
        // The general stream failure, which a demuxer also posts when its streaming stops on an
        // error, counts as a damaged file.
        case GST_STREAM_ERROR_FAILED:
            return kErrDamagedFile;
        case GST_STREAM_ERROR_DECRYPT:
        case GST_STREAM_ERROR_DECRYPT_NOKEY:
            return kErrInvalidFile;
        default:
            return kErrDriver;
        }
    }
    if (error->domain == GST_CORE_ERROR) {
        if (error->code == GST_CORE_ERROR_MISSING_PLUGIN)
            return kErrMissingDecoder;
        if (error->code == GST_CORE_ERROR_NEGOTIATION)
            return kErrInvalidFile;
        return kErrInternal;
    }
    if (error->domain == GST_LIBRARY_ERROR)
        return kErrCannotLoadDriver;
    return kErrDriver;
}

MciError errorFromMessage(GstMessage *message)
{
    GError *raw = nullptr;
    gchar *debug = nullptr;
    // The message must be of type ERROR. Both results are copies owned here: ErrorPtr frees the
    // error, g_free the debug text, which may be null.
    gst_message_parse_error(message, &raw, &debug);
    ErrorPtr error(raw);
    std::string said;
    if (GstObject *source = GST_MESSAGE_SRC(message))
        said = std::string(GST_OBJECT_NAME(source)) + ": ";
    // The text reads "name: message (debug)"; a part that is absent is left out.
    said += error && error->message ? error->message : "";
    if (debug)
        said += std::string(" (") + debug + ")";
    g_free(debug);
    std::replace(said.begin(), said.end(), '\n', ' '); // one line on standard error
    return MciError{errorCodeFor(error.get()), {}, said};
}

} // namespace discavo::mci::gst
