/*
 * Opens the image that a cue sheet names. The sheet is read, decoded and parsed, the image is
 * looked for beside it with isDecodableExtension() as the test for other extensions, and the image
 * is then opened as MPEG audio or through the general device. The set of extensions comes from
 * GStreamer's registry and is built once, at the first question.
 */
#include "media/mci/devices/cue_device.h"

#include "media/mci/devices/device_factory.h"
#include "media/mci/devices/general_device.h"
#include "media/mci/devices/mpeg_audio_device.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/error_table.h"
#include "media/mci/formats/cue_sheet.h"
#include "media/mci/formats/legacy_text.h"

#include <QSet>

#include <memory>
#include <optional>

#include <gst/gst.h>

namespace discavo::mci {

namespace {

// Frees the list and also drops the reference it holds on each feature, which g_list_free() would
// leave behind.
struct FeatureListFree {
    void operator()(GList *list) const { gst_plugin_feature_list_free(list); }
};
using FeatureList = std::unique_ptr<GList, FeatureListFree>;

// Pictures, text and subtitles decode too, but a scan or a log beside the image is no image.
bool soundOrFilm(const GstCaps *caps)
{
    // Empty and ANY caps have no first structure to read, so they must be turned away before the
    // name is taken.
    if (gst_caps_is_empty(caps) || gst_caps_is_any(caps))
        return false;
    // Only the first structure is judged, and by prefix: "application/x-subtitle-vtt" is refused
    // through "application/x-subtitle".
    const QByteArray type(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
    for (const char *other : {"image/", "text/", "subpicture/", "application/x-subtitle", "application/x-ssa",
                              "application/x-ass", "application/x-sub"}) {
        if (type.startsWith(other))
            return false;
    }
    return true;
}

// The extensions of the types GStreamer's type finders know and some demuxer, parser or
// decoder takes: what a renamed image may now be called.
QSet<QString> decodableExtensions()
{
    gst::ensureInitialised();
    // Elements ranked below marginal are left out, so a type that only they could take does not
    // count as decodable.
    const FeatureList decoders(gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_DECODABLE | GST_ELEMENT_FACTORY_TYPE_DEMUXER, GST_RANK_MARGINAL));
    const FeatureList finders(gst_type_find_factory_get_list());
    QSet<QString> extensions;
    for (const GList *f = finders.get(); f; f = f->next) {
        auto *finder = GST_TYPE_FIND_FACTORY(f->data);
        // Names and caps are borrowed from the finder, which the list keeps alive; they must not
        // be freed here.
        const gchar *const *names = gst_type_find_factory_get_extensions(finder);
        GstCaps *caps = gst_type_find_factory_get_caps(finder);
        if (!names || !caps || !soundOrFilm(caps))
            continue;
        bool decoded = false;
        // One element that accepts some part of the caps is enough, and the search stops there.
        for (const GList *d = decoders.get(); d && !decoded; d = d->next)
            decoded = gst_element_factory_can_sink_any_caps(GST_ELEMENT_FACTORY(d->data), caps);
        for (; decoded && *names; ++names)
            extensions.insert(QString::fromUtf8(*names).toLower());
    }
    return extensions;
}

} // namespace

bool isDecodableExtension(const QString &suffix)
{
    // Filled by the first call, which pays for walking the registry; later calls only look up, and
    // plugins added meanwhile are not seen.
    static const QSet<QString> extensions = decodableExtensions();
    return !suffix.isEmpty() && extensions.contains(suffix.toLower());
}

std::unique_ptr<Device> openCueDevice(const MediaFile &sheet,
                                      const std::shared_ptr<const DeviceEnvironment> &environment)
{
    // Tested before the read below, which takes the whole sheet into memory at once.
    if (sheet.size() > kCueSheetLimit)
        throw MciError{kErrInvalidFile, "a cue sheet of more than 1 MiB"};
    const std::optional<CueSheet> parsed = parseCueSheet(
        decodeCueSheet(sheet.read(0, sheet.size()), sessionLocaleName()));
    if (!parsed || parsed->file.isEmpty())
        throw MciError{kErrInvalidFile, "not a cue sheet naming a file"};
    const std::optional<QByteArray> image = findCueImage(sheet.path(), parsed->file, isDecodableExtension);
    if (!image)
        throw MciError{kErrFileNotFound, "the cue sheet's file " + parsed->file.toStdString()};
    // The image is opened by its exact bytes; the conversion from UTF-8 below serves only the
    // extension test.
    const MediaFile file(*image);
    // MPEG audio keeps its exact length and seeks from its frames; every other image is a general file.
    if (deviceTypeForPath(QString::fromUtf8(*image)) == "mpegvideo") {
        // A null result means this opener does not take the file, and the general device gets it
        // under the same type; an error it throws goes straight to the caller.
        if (std::unique_ptr<Device> audio = openMpegAudioDevice(file, "mpegvideo", environment))
            return audio;
        return openGeneralDevice(file, "mpegvideo", environment);
    }
    // Other extensions are not told apart: "disc.wav" opens as "general", not "waveaudio", and an
    // image ending in ".cue" is not opened as another sheet.
    return openGeneralDevice(file, "general", environment);
}

} // namespace discavo::mci
