/*
 * Checks the track stub parser on bytes in memory and then through files on disk. The in-memory
 * cases start from one well-formed stub, change its length or a few bytes at a known offset, and
 * expect the fault that names that damage. The file cases call readCdaStub, which reports failure
 * by throwing MciError, so they compare error codes instead of CdaStubFault values. Both groups
 * build their good bytes from distinctiveStub.
 */
#include "cda_stub_bytes.h"

#include "media/mci/device.h"
#include "media/mci/error_table.h"
#include "media/mci/formats/cda_stub.h"
#include "media/mci/media_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace discavo::mci {
namespace {

using cdtest::cdaStubBytes;

std::variant<CdaStub, CdaStubFault> parse(const QByteArray &bytes)
{
    // The span borrows the array's storage without copying, so the array has to stay alive until
    // the parser returns.
    return parseCdaStub(std::as_bytes(std::span(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

CdaStub distinctiveStub()
{
    // Multi-byte fields have differing bytes, so a swapped byte order or a wrong offset shows up
    // in the comparison. The times are not conversions of the sector counts: 0x6789 is 26505
    // sectors, or 5:53:30 at 75 a second, yet the length says 5:52:49. A parser that cross-checked
    // the two would reject this stub.
    CdaStub stub;
    stub.version = 1;
    stub.track = 12;
    stub.discSerial = 0xa1b2c3d4;
    stub.startSector = 0x00012345;
    stub.lengthSectors = 0x00006789;
    stub.start = Msf{16, 33, 70};
    stub.length = Msf{5, 52, 49};
    return stub;
}

TEST(CdaStubParse, ReadsEveryFieldOfAWellFormedStub)
{
    const auto parsed = parse(cdaStubBytes(distinctiveStub()));
    ASSERT_TRUE(std::holds_alternative<CdaStub>(parsed));
    EXPECT_EQ(std::get<CdaStub>(parsed), distinctiveStub());
}

TEST(CdaStubParse, AcceptsTheFirstAndLastTrackAndTheLargestMsf)
{
    // These are the inclusive bounds; the damage table tries 0 and 100, the first values outside
    // them.
    for (const uint16_t track : {1, 99}) {
        CdaStub stub = distinctiveStub();
        stub.track = track;
        // 59 seconds and 74 frames are the last valid values, as a minute has 60 seconds and a
        // second 75 frames.
        stub.start = Msf{99, 59, 74};
        const auto parsed = parse(cdaStubBytes(stub));
        ASSERT_TRUE(std::holds_alternative<CdaStub>(parsed)) << "track " << track;
        EXPECT_EQ(std::get<CdaStub>(parsed), stub);
    }
}

struct Damage {
    const char *name;
    std::function<void(QByteArray &)> damage;
    CdaStubFault fault;
    friend void PrintTo(const Damage &d, std::ostream *os) { *os << d.name; }
};

// Overwrites bytes in place from offset `at`, leaving the size alone, so a poked stub fails for
// its content and not its length. The array must already reach past the last poked offset.
void poke(QByteArray &b, qsizetype at, std::initializer_list<int> values)
{
    for (const int v : values)
        b[at++] = static_cast<char>(v);
}

class CdaStubDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(CdaStubDamage, IsRejectedForItsReason)
{
    QByteArray bytes = cdaStubBytes(distinctiveStub());
    GetParam().damage(bytes);
    const auto parsed = parse(bytes);
    // Must be an ASSERT: std::get throws if the variant holds the parsed stub instead.
    ASSERT_TRUE(std::holds_alternative<CdaStubFault>(parsed));
    EXPECT_EQ(std::get<CdaStubFault>(parsed), GetParam().fault);
}

// The RIFF size counts what follows its first 8 bytes, so a 44-byte stub holds 36 and the poked 37
// is one too many. The size is little-endian, so a 1 at offset 7 lands in its top byte and adds
// 16777216; a parser that read only the low byte would miss it.
INSTANTIATE_TEST_SUITE_P(
    Table, CdaStubDamage,
    ::testing::Values(
        Damage{"Empty", [](QByteArray &b) { b.clear(); }, CdaStubFault::Truncated},
        Damage{"OneByteShort", [](QByteArray &b) { b.chop(1); }, CdaStubFault::Truncated},
        Damage{"HeaderOnly", [](QByteArray &b) { b.truncate(12); }, CdaStubFault::Truncated},
        Damage{"OneByteTooMany", [](QByteArray &b) { b.append('\0'); }, CdaStubFault::TrailingData},
        Damage{"BigEndianRiff",
               [](QByteArray &b) {
                   poke(b, 0, {'R', 'I', 'F', 'X'});
               },
               CdaStubFault::NotRiff},
        Damage{"RiffSizeOfALargerFile", [](QByteArray &b) { poke(b, 4, {37}); }, CdaStubFault::WrongRiffSize},
        Damage{"RiffSizeInTheHighByte", [](QByteArray &b) { poke(b, 7, {1}); }, CdaStubFault::WrongRiffSize},
        Damage{"WaveForm",
               [](QByteArray &b) {
                   poke(b, 8, {'W', 'A', 'V', 'E'});
               },
               CdaStubFault::NotCdda},
        Damage{"DataChunkFirst",
               [](QByteArray &b) {
                   poke(b, 12, {'d', 'a', 't', 'a'});
               },
               CdaStubFault::NoFormatChunk},
        Damage{"WaveSizedFormatChunk", [](QByteArray &b) { poke(b, 16, {16}); }, CdaStubFault::WrongFormatSize},
        Damage{"TrackZero",
               [](QByteArray &b) {
                   poke(b, 22, {0, 0});
               },
               CdaStubFault::BadTrackNumber},
        Damage{"Track100",
               [](QByteArray &b) {
                   poke(b, 22, {100, 0});
               },
               CdaStubFault::BadTrackNumber},
        Damage{"TrackInTheHighByte",
               [](QByteArray &b) {
                   // Little-endian 1, 1 is 257. The low byte alone would pass as track 1, so this
                   // catches a parser that ignores the high byte.
                   poke(b, 22, {1, 1});
               },
               CdaStubFault::BadTrackNumber},
        Damage{"StartFrame75", [](QByteArray &b) { poke(b, 36, {75}); }, CdaStubFault::BadMsf},
        Damage{"StartSecond60", [](QByteArray &b) { poke(b, 37, {60}); }, CdaStubFault::BadMsf},
        Damage{"LengthFrame75", [](QByteArray &b) { poke(b, 40, {75}); }, CdaStubFault::BadMsf},
        Damage{"LengthSecond60", [](QByteArray &b) { poke(b, 41, {60}); }, CdaStubFault::BadMsf}),
    [](const auto &info) { return std::string(info.param.name); });

// Reading from disk: the file's own faults come before the stub's.
class CdaStubFile : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    int32_t errorReading(const QString &file)
    {
        // MediaFile is constructed inside the try, so errors from looking at the path are caught
        // as well as those from reading the stub.
        try {
            readCdaStub(MediaFile(QFile::encodeName(file)));
        } catch (const MciError &e) {
            return e.code;
        }
        return kErrNone;
    }

    // Each test gets a new fixture and so an empty folder, which lets Track01.cda be absent, a
    // folder or a file in turn.
    QTemporaryDir dir;
};

TEST_F(CdaStubFile, ReadsAStubFromDisk)
{
    cdtest::writeFile(path("Track12.cda"), cdaStubBytes(distinctiveStub()));
    EXPECT_EQ(readCdaStub(MediaFile(QFile::encodeName(path("Track12.cda")))), distinctiveStub());
}

TEST_F(CdaStubFile, MissingFileIsNotFound) { EXPECT_EQ(errorReading(path("Track01.cda")), kErrFileNotFound); }

TEST_F(CdaStubFile, FolderIsNotAFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Track01.cda")));
    EXPECT_EQ(errorReading(path("Track01.cda")), kErrNotAFile);
}

TEST_F(CdaStubFile, UnreadableFileIsAReadError)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any file; the unprivileged run of this test (cdaudio_unreadable_stub) covers it";
    cdtest::writeFile(path("Track01.cda"), cdaStubBytes(distinctiveStub()));
    // The file stays in place without any permissions, so the expected error is a failed read and
    // not a missing file.
    ASSERT_TRUE(QFile::setPermissions(path("Track01.cda"), QFileDevice::Permissions{}));
    EXPECT_EQ(errorReading(path("Track01.cda")), kErrFileRead);
}

TEST_F(CdaStubFile, FilesThatAreNoStubGetTheFormatError)
{
    QByteArray wave = cdaStubBytes(distinctiveStub());
    poke(wave, 8, {'W', 'A', 'V', 'E'});
    // The parser tells these apart by fault, but a caller of readCdaStub sees one code for all
    // four.
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty.cda", QByteArray()},
        {"truncated.cda", cdaStubBytes(distinctiveStub()).left(30)},
        {"wave_named_cda.cda", wave},
        {"text.cda", QByteArray(4096, 'x')},
    };
    for (const auto &[name, bytes] : cases) {
        cdtest::writeFile(path(name), bytes);
        EXPECT_EQ(errorReading(path(name)), kErrInvalidFile) << name;
    }
}

} // namespace
} // namespace discavo::mci
