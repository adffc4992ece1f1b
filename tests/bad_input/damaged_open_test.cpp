// Opening damaged files straight on the device layer, many times over: an error that a
// streaming thread raises while the decoder is still being set up must reach the opener.

#include "corpus_files.h"

#include "media/mci/devices/device_factory.h"
#include "media/mci/error_table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace discavo::bad_input {
namespace {

using namespace std::chrono_literals;

// The limit a damaged file's error must beat; a damaged file that ran into it would fail
// with the open limit's own number.
constexpr auto kErrorLimit = 2000ms;
constexpr int kRuns = 50;

QString putDamaged(const QTemporaryDir &dir, const char *extension, Damage damage)
{
    for (const CorpusFormat &format : corpusFormats()) {
        if (std::string(format.extension) != extension)
            continue;
        const QByteArray valid = media::test::readBytes(media::test::library().*format.valid);
        const QByteArray other = media::test::readBytes(media::test::library().*format.other);
        for (const CorpusFile &file : damagedFiles(format, valid, other)) {
            if (file.damage != damage)
                continue;
            QString path = dir.filePath(QString::fromStdString(file.name));
            media::test::writeBytes(path, file.bytes);
            return path;
        }
    }
    throw std::runtime_error("no such corpus file");
}

TEST(DamagedOpenTest, AnAviDamagedAfterItsHeaderFailsWithItsOwnErrorEveryTime)
{
    QTemporaryDir dir;
    const QString path = putDamaged(dir, "avi", Damage::RandomAfterHeader);
    auto environment = std::make_shared<mci::DeviceEnvironment>();
    environment->openTimeLimit = kErrorLimit;
    std::set<int32_t> errors;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        try {
            mci::openDevice(path, environment);
            ADD_FAILURE() << "the damaged file opened";
        } catch (const mci::MciError &error) {
            EXPECT_NE(error.code, mci::kErrDeviceNotReady) << "the error never arrived";
            errors.insert(error.code);
        }
    }
    EXPECT_EQ(errors.size(), 1u) << "the same file failed in different ways";
}

} // namespace
} // namespace discavo::bad_input
