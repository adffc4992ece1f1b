// Damaged files of every format we open, played through the real window.

#include "bad_file_corpus.h"
#include "bad_input_fixture.h"
#include "hostile_files.h"

#include "../cdaudio/cd_image.h"
#include "../cdaudio/cda_stub_bytes.h"
#include "media/mci/device_environment.h"
#include "media/mci/error_table.h"

namespace discavo::testing {
namespace {

using bad_input::Damage;
using media::test::Library;

struct Format {
    const char *extension;
    QString Library::*valid; // null: a .cda track stub
    int headerBytes;
    QString Library::*other; // a valid file of another format
};

const Format kFormats[] = {
    {"wav", &Library::wavPcm16, 44, &Library::ogg},
    {"mid", &Library::midType1, 22, &Library::wavPcm8},
    {"rmi", &Library::rmi, 42, &Library::mp3},
    {"cda", nullptr, 20, &Library::midType0},
    {"avi", &Library::avi, 512, &Library::mpg},
    {"dat", &Library::dat, 44, &Library::avi},
    {"mp3", &Library::mp3, 128, &Library::ogg},
    {"mpg", &Library::mpg, 32, &Library::wavPcm8},
    {"ogg", &Library::ogg, 58, &Library::avi},
};

class CorpusTest : public BadInputTest, public ::testing::WithParamInterface<Format> {
protected:
    // Stubs name tracks of a two-track disc image that stands in for the drive, so the
    // stub's own bytes decide what happens.
    QByteArray validBytes()
    {
        const Format &format = GetParam();
        if (format.valid)
            return media::test::readBytes(media::test::library().*format.valid);
        auto environment = std::make_shared<mci::DeviceEnvironment>();
        environment->cdDrive = mci::cdtest::writeCdImage(folder.path(), QStringLiteral("disc"),
                                                         {{true, 75, 440}, {true, 75, 660}})
                                   .toStdString();
        createWindow(environment);
        return mci::cdtest::cdaStubBytes(mci::cdtest::cdaStubForTrack(1));
    }
};

TEST_P(CorpusTest, EveryDamageEndsInTheErrorDialogOrARunBackToReady)
{
    const Format &format = GetParam();
    const QByteArray valid = validBytes();
    const QByteArray other = media::test::readBytes(media::test::library().*format.other);
    uint32_t seed = 1;
    for (Damage damage : bad_input::kAllDamages) {
        const std::string name = bad_input::damageName(damage) + '.' + format.extension;
        SCOPED_TRACE(name);
        const QByteArray bytes = bad_input::damaged(valid, damage, format.headerBytes, other, seed++);
        playThroughWindow(put(QString::fromStdString(name), bytes), name);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, CorpusTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format> &info) { return std::string(info.param.extension); });

struct HostileFile {
    const char *name;
    QByteArray (*bytes)();
    int32_t error;
};

TEST_F(BadInputTest, FilesThatOnceBrokeOurParsersEndInTheErrorDialogOrPlay)
{
    const HostileFile cases[] = {
        {"wrapping-chunk.rmi", &bad_input::rmidWithWrappingChunkSize, mci::kErrInvalidFile},
        {"centuries.mid", &bad_input::midiLastingCenturies, mci::kErrDamagedFile},
        {"many-tracks.mid", &bad_input::midiOfManyTracks, 0},
    };
    for (const HostileFile &c : cases) {
        SCOPED_TRACE(c.name);
        const PlayOutcome outcome = playThroughWindow(put(QString::fromUtf8(c.name), c.bytes()), c.name);
        EXPECT_EQ(outcome.error, c.error);
    }
}

} // namespace
} // namespace discavo::testing
