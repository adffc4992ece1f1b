// Damaged files of every format we open, played through the real window.

#include "bad_input_fixture.h"
#include "corpus_files.h"
#include "hostile_files.h"

#include "../cdaudio/cd_image.h"
#include "../cdaudio/cda_stub_bytes.h"
#include "media/mci/device_environment.h"
#include "media/mci/error_table.h"

namespace discavo::testing {
namespace {

using bad_input::CorpusFormat;
using media::test::Library;

class CorpusTest : public BadInputTest, public ::testing::WithParamInterface<CorpusFormat> {
protected:
    // Stubs name tracks of a two-track disc image that stands in for the drive, so the
    // stub's own bytes decide what happens.
    QByteArray validBytes()
    {
        const CorpusFormat &format = GetParam();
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
    const CorpusFormat &format = GetParam();
    const QByteArray valid = validBytes();
    const QByteArray other = media::test::readBytes(media::test::library().*format.other);
    for (const bad_input::CorpusFile &file : bad_input::damagedFiles(format, valid, other)) {
        SCOPED_TRACE(file.name);
        const PlayOutcome outcome = playThroughWindow(put(QString::fromStdString(file.name), file.bytes), file.name);
        // A damaged file gives its own error, never the open limit meant for a slow stream.
        EXPECT_NE(outcome.error, mci::kErrDeviceNotReady);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, CorpusTest, ::testing::ValuesIn(bad_input::corpusFormats()),
                         [](const ::testing::TestParamInfo<CorpusFormat> &info) {
                             return std::string(info.param.extension);
                         });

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
