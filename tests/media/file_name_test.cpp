#include "media/file_names/byte_names.h"
#include "media/file_names/readable_names.h"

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
        QByteArray("\xef\xbb\xbf"
                   "8).wav"), // a leading byte order mark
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

// A name that starts with a byte order mark is shown with it: it is part of the name, where
// QString::fromUtf8 would drop it and the shown name would then stand for another file.
TEST(FileName, ALeadingByteOrderMarkIsShownAsPartOfTheName)
{
    const QByteArray bytes("\xef\xbb\xbf"
                           "8).wav");
    EXPECT_EQ(media::fileNameFromBytes(bytes), QStringLiteral("\uFEFF8).wav"));
    EXPECT_EQ(media::readableName(bytes), QStringLiteral("\uFEFF8).wav"));
}

} // namespace
} // namespace discavo::media::test
