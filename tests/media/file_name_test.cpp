#include "media/file_names/byte_names.h"

#include <QFile>

#include <gtest/gtest.h>

namespace discavo::media::test {
namespace {

TEST(FileName, EveryByteStringRoundTrips)
{
    const std::vector<QByteArray> names{
        QByteArray("/tmp/plain name.wav"),
        QByteArray("/tmp/\xe4\xb8\xad\xe6\x96\x87 \"q\" !.mid"), // Chinese, quotes, "!"
        QByteArray("/tmp/bad\xff\xfe name.wav"),                 // not UTF-8
        QByteArray("/tmp/cut\xe4\xb8.wav"),                      // truncated sequence
        QByteArray("/tmp/\xed\xa0\x80.wav"),                     // an encoded surrogate
    };
    for (const QByteArray &bytes : names)
        EXPECT_EQ(media::fileNameToBytes(media::fileNameFromBytes(bytes)), bytes) << bytes.toHex().constData();
}

TEST(FileName, ValidUtf8ReadsAsQtReadsIt)
{
    const QByteArray bytes("/tmp/\xe4\xb8\xad\xe6\x96\x87.wav");
    EXPECT_EQ(media::fileNameFromBytes(bytes), QFile::decodeName(bytes));
    EXPECT_EQ(media::fileNameToBytes(QStringLiteral("/tmp/中文.wav")),
              QFile::encodeName(QStringLiteral("/tmp/中文.wav")));
}

} // namespace
} // namespace discavo::media::test
