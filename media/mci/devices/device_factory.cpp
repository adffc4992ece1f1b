/*
 * Maps a path's extension to a device type and hands the opened file to that type's opener. The
 * path overload opens the file once and passes it to the other overload, which decides by the type
 * string alone, so a caller holding a MediaFile may choose the type itself. Types without an
 * opener of their own end at the general device.
 */
#include "media/mci/devices/device_factory.h"

#include "media/mci/devices/cdaudio_device.h"
#include "media/mci/devices/cue_device.h"
#include "media/mci/devices/general_device.h"
#include "media/mci/devices/mpeg_audio_device.h"
#include "media/mci/devices/mpeg_extensions.h"
#include "media/mci/devices/sequencer_device.h"
#include "media/mci/devices/wave_device.h"
#include "media/file_names/byte_names.h"
#include "media/mci/error_table.h"
#include "media/mci/media_file.h"

#include <QFileInfo>

namespace discavo::mci {

std::string deviceTypeForPath(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"wav")
        return "waveaudio";
    if (ext == u"mid" || ext == u"rmi" || ext == u"midi")
        return "sequencer";
    if (ext == u"cda")
        return "cdaudio";
    // This name serves to route the sheet; the device made for its image is opened as "mpegvideo"
    // or "general".
    if (ext == u"cue")
        return "cuesheet";
    if (ext == u"avi")
        return "avivideo";
    if (isMpegExtension(ext.toUtf8()))
        return "mpegvideo";
    return "general";
}

std::unique_ptr<Device> openDevice(const QString &path, const std::shared_ptr<const DeviceEnvironment> &environment)
{
    // The exact bytes of the name, also for names that are not valid UTF-8; every type, the
    // track stubs too, is looked at before it is opened and read through this one descriptor.
    const MediaFile file(media::fileNameToBytes(path));
    // The path now supplies only the extension; the content is read through `file`, which lives
    // until the open returns.
    return openDevice(file, deviceTypeForPath(path), environment);
}

std::unique_ptr<Device> openDevice(const MediaFile &file, const std::string &type,
                                   const std::shared_ptr<const DeviceEnvironment> &environment)
{
    if (type == "cdaudio")
        return openCdAudioDevice(file, environment);
    if (type == "waveaudio")
        return openWaveDevice(file, environment);
    if (type == "sequencer")
        return openSequencerDevice(file, environment);
    if (type == "mpegvideo") {
        // Null is no failure here: the file goes on to the general device at the end, still as
        // "mpegvideo". A thrown error skips that second try.
        if (std::unique_ptr<Device> audio = openMpegAudioDevice(file, type, environment))
            return audio;
    }
    if (type == "cuesheet")
        return openCueDevice(file, environment);
    // Takes "avivideo", "general", the "mpegvideo" files declined above and any type string not
    // matched before.
    return openGeneralDevice(file, type, environment);
}

} // namespace discavo::mci
