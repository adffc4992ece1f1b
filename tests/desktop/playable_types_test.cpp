// The media types the desktop entry offers are what the player plays: each names a kind of
// file the player opens and runs, and the media controls announce the same list.

#include "desktop/media_types.h"
#include "media/media_control.h"
#include "../media/media_fixtures.h"
#include "../media/media_test_support.h"

#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace discavo::testing {
namespace {

using media::test::library;

QStringList desktopEntryTypes()
{
    QFile entry(QStringLiteral(DISCAVO_DESKTOP_ENTRY));
    EXPECT_TRUE(entry.open(QIODevice::ReadOnly));
    for (const QByteArray &line : entry.readAll().split('\n')) {
        if (line.startsWith("MimeType="))
            return QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

TEST(PlayableTypes, TheDesktopEntryAndTheMediaControlsOfferTheSameList)
{
    EXPECT_EQ(desktopEntryTypes(), desktop::playableMimeTypes());
}

// The kinds of file the shared library of samples lacks, encoded here: one second of a tone
// (or of a picture with a tone) in each.
QStringList moreSamples(const QString &dir)
{
    const std::pair<const char *, const char *> kinds[] = {
        {"tone.mkv", "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! "
                     "vorbisenc ! matroskamux ! filesink name=out"},
        {"film.mp4", "videotestsrc name=v ! video/x-raw,width=64,height=48,framerate=25/1 ! videoconvert ! "
                     "x264enc ! mp4mux ! filesink name=out"},
        {"tone.webm", "audiotestsrc name=a samplesperbuffer=4800 ! audio/x-raw,rate=48000,channels=1 ! audioconvert ! "
                      "opusenc ! webmmux ! filesink name=out"},
        {"tone.flac", "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! "
                      "flacenc ! filesink name=out"},
        {"tone.wv", "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! "
                    "wavpackenc ! filesink name=out"},
    };
    QStringList files;
    for (const auto &[name, description] : kinds) {
        files.append(dir + QLatin1Char('/') + QString::fromLatin1(name));
        media::test::encodeWithPipeline(files.back(), description, 1);
    }
    return files;
}

// No encoder of Monkey's Audio is packaged for Debian: the player's decoder (libav's) is
// tried on no sample of it here.
const QStringList kWithoutEncoder{QStringLiteral("audio/x-ape")};

TEST(PlayableTypes, EachOfferedTypeIsAKindOfFileThePlayerRuns)
{
    const media::test::Library &lib = library();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList samples = QStringList{lib.wavPcm16, lib.midType0, lib.mp3, lib.avi, lib.mpg, lib.ogg, lib.cue}
                                + moreSamples(dir.path());
    const QMimeDatabase types;
    for (const QString &offered : desktop::playableMimeTypes()) {
        if (kWithoutEncoder.contains(offered))
            continue;
        const QMimeType type = types.mimeTypeForName(offered); // aliases name their main type
        ASSERT_TRUE(type.isValid()) << offered.toStdString() << " is not a known type";
        QString sample;
        for (const QString &file : samples) {
            if (types.mimeTypeForFile(file).name() == type.name())
                sample = file;
        }
        ASSERT_FALSE(sample.isEmpty()) << "no sample of " << offered.toStdString();
        media::MediaControl control(media::test::testEnvironment());
        control.setFileName(sample);
        control.open();
        control.play();
        EXPECT_TRUE(media::test::waitUntil([&] { return control.position() > 0; })) << offered.toStdString();
        control.close();
    }
}

} // namespace
} // namespace discavo::testing
