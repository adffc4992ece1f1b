// The encoding of undeclared tag text, decided over a file's fields together: GBK read right
// in a Chinese and in an English session, Western text kept in both, including short accented
// words whose bytes also form valid GBK pairs.

#include "media/mci/formats/legacy_text.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace discavo::mci {
namespace {

// The literal is UTF-8 in this source and goes through QString, so the bytes returned are the same
// characters as a tagger using the named encoding would have stored them.
QByteArray encoded(const char *text, const char *encoding)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(QString::fromUtf8(text));
}

// One file's tag fields with the single decision expected for them. The text stays UTF-8 so that
// it can be compared directly with what decoding gives back.
struct Case {
    const char *what;
    std::vector<std::pair<const char *, const char *>> fields; // text and the encoding it was written in
    LegacyEncoding expected;
};

// The short words are the hard cases. In windows-1252 "Café" ends in E9, a lead byte with no trail
// byte, so it cannot be GBK, while "Müller" holds FC 6C, which can.
const std::vector<Case> kCases = {
    {"plain ASCII", {{"Hotel California", "windows-1252"}}, LegacyEncoding::Windows1252},
    {"accent at the end, no GBK trail byte", {{"Café", "windows-1252"}}, LegacyEncoding::Windows1252},
    {"accent before a blank", {{"Café del Mar", "windows-1252"}}, LegacyEncoding::Windows1252},
    {"Mayté", {{"Mayté", "windows-1252"}}, LegacyEncoding::Windows1252},
    {"Beyoncé", {{"Beyoncé", "windows-1252"}}, LegacyEncoding::Windows1252},
    // E9 61 is a valid GBK character: the bytes alone could be Chinese.
    {"Séance: a GBK pair by chance", {{"Séance", "windows-1252"}}, LegacyEncoding::Windows1252},
    {"Müller: a GBK pair by chance", {{"Müller", "windows-1252"}}, LegacyEncoding::Windows1252},
    {"a Western file's fields together",
     {{"Séance", "windows-1252"}, {"Beyoncé", "windows-1252"}, {"Café del Mar", "windows-1252"}},
     LegacyEncoding::Windows1252},
    {"Crème Brûlée", {{"Crème Brûlée", "windows-1252"}}, LegacyEncoding::Windows1252},
    {"a long GBK title", {{"月亮代表我的心", "GB18030"}}, LegacyEncoding::Gb18030},
    {"three GBK characters the detector does not know", {{"邓丽君", "GB18030"}}, LegacyEncoding::Gb18030},
    {"two GBK characters it takes for Windows-1252", {{"红豆", "GB18030"}}, LegacyEncoding::Gb18030},
    {"one GBK character", {{"我", "GB18030"}}, LegacyEncoding::Gb18030},
    {"GBK with ASCII", {{"Faye 王菲 live", "GB18030"}}, LegacyEncoding::Gb18030},
    {"a GBK file's fields together",
     {{"甜蜜蜜", "GB18030"}, {"邓丽君", "GB18030"}, {"1979", "GB18030"}},
     LegacyEncoding::Gb18030},
    {"a long Big5 title", {{"月亮代表我的心", "Big5"}, {"鄧麗君", "Big5"}}, LegacyEncoding::Big5},
    {"UTF-8 where no encoding is declared", {{"夜来香 Café", "UTF-8"}}, LegacyEncoding::Utf8},
};

// The parameter is the session's locale name, handed to the decision as its second argument.
class LegacyTextTest : public ::testing::TestWithParam<const char *> {};

TEST_P(LegacyTextTest, EachFileReadsInTheEncodingItWasWrittenIn)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        QList<QByteArray> fields;
        for (const auto &[text, encoding] : c.fields)
            fields.append(encoded(text, encoding));
        // The fields are decided together, then decoded one by one with that same decision, so a
        // wrong choice shows both in the enum and in the text.
        const LegacyEncoding decided = decideLegacyEncoding(fields, GetParam());
        EXPECT_EQ(int(decided), int(c.expected));
        for (qsizetype i = 0; i < fields.size(); ++i)
            EXPECT_EQ(decodeLegacy(fields[i], decided).toStdString(), c.fields[size_t(i)].first);
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, LegacyTextTest, ::testing::Values("zh_CN.UTF-8", "en_US.UTF-8", "C"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // A test name may hold only letters, digits and underscores, so
                             // "zh_CN.UTF-8" becomes "zh_CN". "C" has no dot, find returns npos
                             // and the whole name is kept.
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

TEST(LegacyText, ATraditionalChineseSessionDecidesForBig5WhenTheDetectorIsUnsure)
{
    const QByteArray shortBig5 = encoded("鄧麗君", "Big5");
    EXPECT_EQ(decideLegacyEncoding({shortBig5}, "zh_TW.UTF-8"), LegacyEncoding::Big5);
    EXPECT_EQ(decodeLegacy(shortBig5, LegacyEncoding::Big5), QStringLiteral("鄧麗君"));
    // The same session keeps Western text that is not valid Big5.
    EXPECT_EQ(decideLegacyEncoding({encoded("Café", "windows-1252")}, "zh_TW.UTF-8"), LegacyEncoding::Windows1252);
}

TEST(LegacyText, FixedSizeFieldsLoseTheirPadding)
{
    // The length is given because a plain literal would stop at the first NUL. The 15 bytes are 5
    // letters, 2 blanks, 3 NULs, "junk" and the literal's own terminator; the text must end at the
    // first NUL and then lose its trailing blanks.
    EXPECT_EQ(decodeLegacy(QByteArray("Title  \0\0\0junk", 15), LegacyEncoding::Windows1252), QStringLiteral("Title"));
    EXPECT_EQ(decodeLegacy(QByteArray(), LegacyEncoding::Gb18030), QString());
}

} // namespace
} // namespace discavo::mci
