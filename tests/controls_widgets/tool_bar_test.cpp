#include "controls/tool_bar.h"

#include <QToolButton>
#include <gtest/gtest.h>

#include "rect_printer.h"

namespace discavo::controls {
namespace {

// The glyph bar's sixteen entries: buttons 23 wide, separators ('|') 8 wide.
constexpr const char *kEntries = "b|bbbbbbbbb|b|b|";

struct Bar {
    explicit Bar(bool wrapable)
    {
        for (const char kind : std::string_view(kEntries)) {
            if (kind == '|')
                entries.append(bar.addSeparator(QStringLiteral("gap"), 8, 22));
            else {
                auto *button = new QToolButton;
                bar.addButton(button, 23, 22);
                entries.append(button);
            }
        }
        bar.setWrapable(wrapable);
        bar.show(); // a bar wraps once it has been given a size
    }
    ToolBar bar;
    QList<QWidget *> entries;
};

struct WrapCase {
    int width;
    int rows;
    std::vector<QPoint> places; // of every entry, in order
};

// The tables below are laid out by hand: a line of them is a row of places.
// clang-format off
// Where every entry sits on one row: at its place in the design.
const std::vector<QPoint> kOneRow =
    {{0, 0}, {23, 0}, {31, 0}, {54, 0}, {77, 0}, {100, 0}, {123, 0}, {146, 0}, {169, 0}, {192, 0}, {215, 0}, {238, 0}, {246, 0}, {269, 0}, {277, 0}, {300, 0}};

TEST(ToolBar, WrapsEntriesThatDoNotFitOntoNewRows)
{
    const WrapCase cases[] = {
        // The design width: one row at the fixed places.
        {403, 1, kOneRow},
        // Exactly wide enough for all of them.
        {308, 1, kOneRow},
        // A window 200 wide: the back-10-seconds button (ends at 192) no longer fits in 183.
        {183, 2, {{0, 0}, {23, 0}, {31, 0}, {54, 0}, {77, 0}, {100, 0}, {123, 0}, {146, 0}, {0, 22}, {23, 22}, {46, 22}, {69, 22}, {77, 22}, {100, 22}, {108, 22}, {131, 22}}},
        // Narrower than one button: one entry a row, none cut in two across rows.
        {20, 16, {{0, 0}, {0, 22}, {0, 44}, {0, 66}, {0, 88}, {0, 110}, {0, 132}, {0, 154}, {0, 176}, {0, 198}, {0, 220}, {0, 242}, {0, 264}, {0, 286}, {0, 308}, {0, 330}}},
    };
    // clang-format on
    for (const WrapCase &c : cases) {
        Bar b(true);
        b.bar.resize(c.width, b.bar.heightForWidth(c.width));
        EXPECT_EQ(b.bar.rowCount(c.width), c.rows) << c.width;
        EXPECT_EQ(b.bar.heightForWidth(c.width), 22 * c.rows) << c.width;
        for (qsizetype i = 0; i < b.entries.size(); ++i) {
            EXPECT_EQ(b.entries[i]->pos(), c.places[i]) << "width " << c.width << ", entry " << i;
            if (qobject_cast<QToolButton *>(b.entries[i]) && c.width >= 23) { // buttons in full
                EXPECT_LE(b.entries[i]->geometry().right(), c.width - 1) << "width " << c.width << ", entry " << i;
            }
        }
    }
}

TEST(ToolBar, ANonWrappingBarKeepsItsPlacesAtAnyWidth)
{
    Bar b(false);
    b.bar.resize(100, 22);
    EXPECT_FALSE(b.bar.hasHeightForWidth());
    EXPECT_EQ(b.bar.rowCount(100), 1);
    EXPECT_EQ(b.entries.last()->geometry(), QRect(300, 0, 8, 22));
}

TEST(ToolBar, WideningAgainUnwraps)
{
    Bar b(true);
    b.bar.resize(183, 44);
    ASSERT_EQ(b.entries[8]->pos(), QPoint(0, 22));
    b.bar.resize(403, 22);
    EXPECT_EQ(b.entries[8]->pos(), QPoint(169, 0));
}

} // namespace
} // namespace discavo::controls
