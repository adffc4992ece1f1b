// Every committed seed and every input a fuzzer once crashed on, run through its target in
// the ordinary test run, so a parser change that breaks one fails here without a fuzzer.

#include "fuzz_targets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace discavo::fuzz {
namespace {

struct Target {
    const char *name;
    int (*run)(const uint8_t *, size_t);
    friend void PrintTo(const Target &t, std::ostream *os) { *os << t.name; }
};

const Target kTargets[] = {
    {"midi_file", &midiFile},           {"cda_stub", &cdaStub},   {"command_strings", &commandStrings},
    {"program_stream", &programStream}, {"file_name", &fileName}, {"mpeg_audio", &mpegAudio},
    {"cue_sheet", &cueSheet},
};

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryCommittedInputPassesItsTarget)
{
    const QDir corpus(QStringLiteral(DISCAVO_FUZZ_CORPUS_DIR "/") + QString::fromUtf8(GetParam().name));
    const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(inputs.isEmpty()) << "no seeds in " << corpus.path().toStdString();
    for (const QString &input : inputs) {
        SCOPED_TRACE(input.toStdString());
        QFile file(corpus.filePath(input));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(GetParam().run(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(OwnParsers, CorpusReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target> &info) { return std::string(info.param.name); });

} // namespace
} // namespace discavo::fuzz
