/*
 * Chooses a device type from the file extension and opens the matching device. Every type but
 * "cdaudio" first has its name encoded to bytes and checked on disk, so the openers below that
 * point receive only names that passed as readable regular files.
 */
#include "media/mci/device_factory.h"

#include "media/mci/cdaudio_device.h"
#include "media/mci/error_table.h"
#include "media/mci/file_name.h"
#include "media/mci/general_device.h"
#include "media/mci/sequencer_device.h"
#include "media/mci/wave_device.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace discavo::mci {

std::string deviceTypeForPath(const QString &path)
{
    // suffix() is what follows the last dot, so "a.b.MP3" gives "mp3"; a name without a dot gives
    // an empty string and ends as "general".
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"wav")
        return "waveaudio";
    if (ext == u"mid" || ext == u"rmi" || ext == u"midi")
        return "sequencer";
    if (ext == u"cda")
        return "cdaudio";
    if (ext == u"avi")
        return "avivideo";
    static const QStringList mpeg{QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("dat"), QStringLiteral("mp3"), QStringLiteral("mp2"), QStringLiteral("mp1"),
                                  QStringLiteral("m1v"), QStringLiteral("m2v"), QStringLiteral("mpa"), QStringLiteral("mpe"), QStringLiteral("m1a"), QStringLiteral("m2a"),
                                  QStringLiteral("vob"), QStringLiteral("mpv")};
    if (mpeg.contains(ext))
        return "mpegvideo";
    return "general";
}

namespace {

// Refuses what is not a readable regular file before any engine sees it: a FIFO or a device
// node would block or never end.
void checkFile(const QByteArray &encodedPath)
{
    struct stat st {};
    if (encodedPath.isEmpty() || ::stat(encodedPath.constData(), &st) != 0) {
        // A directory on the way that may not be searched is reported as a read error, because the
        // file may well exist.
        if (errno == EACCES)
            throw MciError{kErrFileRead, {}};
        throw MciError{kErrFileNotFound, {}};
    }
    if (!S_ISREG(st.st_mode))
        throw MciError{kErrNotAFile, {}};
    // Opening for reading tests the permission itself. O_NONBLOCK keeps the call from waiting for
    // a writer should the name have become a FIFO since stat().
    const int fd = ::open(encodedPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw MciError{kErrFileRead, {}};
    ::close(fd);
}

} // namespace

std::unique_ptr<Device> openDevice(const QString &path, const std::shared_ptr<const DeviceEnvironment> &environment)
{
    const std::string type = deviceTypeForPath(path);
    // Returns before the encoding and checkFile(), so this opener gets the path as it came.
    if (type == "cdaudio")
        return openCdAudioDevice(path, environment);
    // The exact bytes of the name, also for names that are not valid UTF-8.
    const QByteArray encoded = encodeFileName(path);
    checkFile(encoded);
    if (type == "waveaudio")
        return openWaveDevice(encoded, environment);
    if (type == "sequencer")
        return openSequencerDevice(encoded, environment);
    // "avivideo", "mpegvideo" and "general" share this opener; the type is passed along to tell
    // them apart.
    return openGeneralDevice(encoded, type, environment);
}

} // namespace discavo::mci
