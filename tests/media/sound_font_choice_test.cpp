// MIDI is drawn with the system's default GM soundfont when there is one, else the fallback.

#include "media/mci/device_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace discavo::mci {
namespace {

TEST(SoundFontChoice, TheFirstSoundFontThatIsAFileIsTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string own = dir.filePath(QStringLiteral("own.sf2")).toStdString();
    const std::string missing = dir.filePath(QStringLiteral("default-GM.sf2")).toStdString();
    const std::string folder = dir.filePath(QStringLiteral("folder.sf2")).toStdString();
    QFile file(QString::fromStdString(own));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("sfbk");
    file.close();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));

    EXPECT_EQ(firstSoundFont({missing, own}), own);
    EXPECT_EQ(firstSoundFont({folder, own, missing}), own); // a folder of that name is no soundfont
    EXPECT_EQ(firstSoundFont({own, missing}), own);
    // None there: the last is named, so the error names the soundfont that is missing.
    EXPECT_EQ(firstSoundFont({missing, folder}), folder);
    EXPECT_EQ(systemSoundFont(),
              firstSoundFont({"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}));
}

} // namespace
} // namespace discavo::mci
