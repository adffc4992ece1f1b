/*
 * Checks the about window's fixed settings, its drawn name, where it opens and which inputs close
 * it. Each window is built on the fixture's owner widget after the font substitutions are
 * installed. The modal tests register a callback before calling exec(), because exec() blocks
 * until the window closes; the callback therefore does the probing and must leave the window
 * closed.
 */
#include "about/t_discavo_about.h"

#include "controls/font_faces.h"
#include "support/modal_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace discavo::testing {
namespace {

using about::TDiscavo_About;

class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override { controls::installFontSubstitutions(); }
    QWidget owner;
};

TEST_F(AboutWindowTest, Settings)
{
    TDiscavo_About about(&owner);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于本软件"));
    EXPECT_EQ(about.size(), QSize(221, 129));
    EXPECT_EQ(about.minimumSize(), about.maximumSize()); // not resizable
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(about.windowIcon().isNull());

    EXPECT_EQ(about.Image1->geometry(), QRect(24, 32, 32, 32));
    EXPECT_FALSE(about.Image1->pixmap().isNull());
    EXPECT_EQ(about.Label1->geometry(), QRect(72, 40, 105, 25));
    EXPECT_EQ(about.Label1->text(), QStringLiteral("Discavo"));
    EXPECT_EQ(about.Label1->font().family(), QStringLiteral("隶书"));
    EXPECT_EQ(about.Label1->font().pixelSize(), 20);
    EXPECT_TRUE(about.Label1->font().bold());
    EXPECT_EQ(about.Button1->geometry(), QRect(87, 80, 50, 20));
    EXPECT_EQ(about.Button1->text(), QStringLiteral("确定(&O)"));
    EXPECT_TRUE(about.Button1->isDefault());
    EXPECT_EQ(about.Button1->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    EXPECT_EQ(about.Button1->font().pixelSize(), 12);
}

TEST_F(AboutWindowTest, NameIsDrawnInRed)
{
    TDiscavo_About about(&owner);
    about.show();
    // Grabbing the label renders it, so this tests the painted result and not just a palette
    // setting.
    const QImage image = about.Label1->grab().toImage();
    int red = 0;
    // Only exact red counts, so blended glyph edges add nothing. The low threshold asks for solid
    // strokes without depending on the precise glyph shapes.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GT(red, 20);
}

TEST_F(AboutWindowTest, OpensCentredWithTheButtonFocused)
{
    TDiscavo_About about(&owner);
    bool focused = false;
    QPoint centre;
    whenModalShown([&](QWidget *modal) {
        // Shown comes a moment before the window is activated and gives its focus out.
        focused = waitUntil([&] { return QApplication::focusWidget() == about.Button1; });
        // Read while the window is still open, and from the frame, so the title bar counts towards
        // the centring.
        centre = modal->frameGeometry().center();
        // Ends the modal loop, so that exec() below can return.
        about.Button1->click();
    });
    about.exec();
    EXPECT_TRUE(focused);
    // The Manhattan length adds both offsets, so one pixel of rounding in each direction still
    // passes.
    EXPECT_LE((centre - QGuiApplication::primaryScreen()->geometry().center()).manhattanLength(), 2);
}

// One input and whether it should close the window by itself; the text names the case in a failure
// message.
struct CloseCase {
    const char *what;
    std::function<void(TDiscavo_About &)> act;
    bool closes;
};

TEST_F(AboutWindowTest, ClosingKeys)
{
    const CloseCase cases[] = {
        {"Enter", [](TDiscavo_About &a) { QTest::keyClick(&a, Qt::Key_Return); }, true},
        {"click", [](TDiscavo_About &a) { QTest::mouseClick(a.Button1, Qt::LeftButton); }, true},
        {"O", [](TDiscavo_About &a) { QTest::keyClick(&a, Qt::Key_O); }, true},
        {"Alt+O", [](TDiscavo_About &a) { QTest::keyClick(&a, Qt::Key_O, Qt::AltModifier); }, true},
        {"close box / Alt+F4", [](TDiscavo_About &a) { a.close(); }, true},
        {"Escape", [](TDiscavo_About &a) { QTest::keyClick(&a, Qt::Key_Escape); }, false},
    };
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window per case keeps one case's closing from affecting the next.
        TDiscavo_About about(&owner);
        bool stillOpen = false;
        whenModalShown([&](QWidget *) {
            // Qt matches shortcuts such as Alt+O against the active window, so activation has to
            // come before the input.
            QApplication::setActiveWindow(&about);
            c.act(about);
            // A mnemonic click is animated, so give it a moment.
            stillOpen = !waitUntil([&] { return !about.isVisible(); }, 500);
            // An input that leaves the window open, as Escape should, would otherwise keep exec()
            // from returning. The flag is already set by now, so this click does not change what
            // the case recorded.
            if (stillOpen)
                about.Button1->click();
        });
        const int result = about.exec();
        EXPECT_EQ(stillOpen, !c.closes);
        // The result is the same for the button, the keys and the close box, so it cannot tell how
        // the window was closed.
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_FALSE(about.isVisible());
    }
}

} // namespace
} // namespace discavo::testing
