#include "controls/message_dialog.h"

#include "support/modal_helpers.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

namespace discavo::controls {
namespace {

using discavo::testing::whenModalShown;

// What the shown box looked like: its frame and its message label.
struct ShownBox {
    QRect frame;
    QRect label;
    QFont font;
};

ShownBox showAndClose(const QString &text)
{
    ShownBox shown;
    whenModalShown([&](QWidget *modal) {
        shown.frame = modal->frameGeometry();
        if (const auto *label = modal->findChild<QLabel *>(QStringLiteral("MessageText"))) {
            shown.label = label->geometry();
            shown.font = label->font();
        }
        modal->close();
    });
    showErrorMessage(nullptr, QStringLiteral("错误"), text);
    return shown;
}

// The lines the label shows, from its height in the font's line spacing.
int linesShown(const ShownBox &shown)
{
    return qRound(double(shown.label.height()) / QFontMetrics(shown.font).lineSpacing());
}

class MessageDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test program's environment gives the offscreen platform a screen of this size.
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
    }
};

const QString kFirstLine = QStringLiteral("错误代码: 296 可能是打开的文件类型或格式不符合要求!");

TEST_F(MessageDialog, ALineNarrowerThanHalfTheScreenStaysWhole)
{
    const ShownBox shown = showAndClose(kFirstLine + QStringLiteral("\r\n无法识别的文件格式，或该设备不支持此格式。"));
    ASSERT_FALSE(shown.label.isEmpty());
    const int firstLine = QFontMetrics(shown.font).horizontalAdvance(kFirstLine);
    ASSERT_LT(firstLine, 640);
    EXPECT_GE(shown.label.width(), firstLine);
    EXPECT_LE(shown.label.width(), 640);
    EXPECT_EQ(linesShown(shown), 2);
}

struct LongText {
    const char *what;
    QString word; // repeated until the text is far wider than half the screen
};

TEST_F(MessageDialog, ALongerTextBreaksAtNoMoreThanHalfTheScreen)
{
    const LongText cases[] = {
        {"words between spaces", QStringLiteral("wrap ")},
        {"Chinese, which breaks between any two characters", QStringLiteral("格")},
    };
    for (const LongText &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = c.word.repeated(300);
        const ShownBox shown = showAndClose(text);
        ASSERT_FALSE(shown.label.isEmpty());
        const QFontMetrics metrics(shown.font);
        ASSERT_GT(metrics.horizontalAdvance(text), 3 * 640);
        EXPECT_LE(shown.label.width(), 640);
        // Filled up to the limit but for less than one more word, not wrapped at Qt's own narrower width.
        EXPECT_GT(shown.label.width(), 640 - metrics.horizontalAdvance(c.word));
        EXPECT_GE(linesShown(shown), 3);
    }
}

TEST_F(MessageDialog, OpensWithItsFrameCentredOnTheScreen)
{
    const ShownBox shown = showAndClose(kFirstLine);
    ASSERT_FALSE(shown.frame.isEmpty());
    // Twice the centre, so that an odd size needs no rounding.
    const QPoint doubledCentre = shown.frame.topLeft() * 2 + QPoint(shown.frame.width(), shown.frame.height());
    EXPECT_LE(std::abs(doubledCentre.x() - 1280), 4);
    EXPECT_LE(std::abs(doubledCentre.y() - 800), 4);
}

} // namespace
} // namespace discavo::controls
