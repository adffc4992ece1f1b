// The media types the desktop entry offers are what the player plays: each names a kind of
// file the player opens and runs, and the media controls announce the same list.

#include "desktop/media_types.h"
#include "media/media_control.h"
#include "../media/media_fixtures.h"
#include "../media/media_test_support.h"

#include <QFile>
#include <QMimeDatabase>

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

TEST(PlayableTypes, EachOfferedTypeIsAKindOfFileThePlayerRuns)
{
    const media::test::Library &lib = library();
    const QStringList samples{lib.wavPcm16, lib.midType0, lib.mp3, lib.avi, lib.mpg, lib.ogg};
    const QMimeDatabase types;
    for (const QString &offered : desktop::playableMimeTypes()) {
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
