// The gauge and the status line as assistive technology reads them: roles, values and
// texts. The events that announce their changes go out only while a screen reader listens
// (QAccessible::isActive(), which the offscreen platform never is): the end-to-end
// accessibility test hears them on the accessibility bus.

#include "controls/accessibility.h"
#include "controls/gauge.h"
#include "controls/status_bar.h"

#include <QAccessible>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace discavo::controls {
namespace {

// The program installs the factory as it starts; so do these tests.
class AccessibleFactory : public ::testing::Environment {
public:
    void SetUp() override { installAccessibleFactory(); }
};
[[maybe_unused]] const ::testing::Environment *const kFactory = ::testing::AddGlobalTestEnvironment(
    new AccessibleFactory);

TEST(AccessibleGauge, IsAProgressBarWithItsValueAndPercentage)
{
    Gauge gauge;
    gauge.setMaxValue(30000);
    gauge.setProgress(7700);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface *value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 7700);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 30000);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("25%")); // as painted: truncated
    QAccessibleTextInterface *text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("25%"));
    EXPECT_EQ(text->text(1, -1), QStringLiteral("5%"));

    gauge.setMaxValue(gauge.minValue()); // an empty range reads 0%, as the gauge shows it
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("0%"));
}

// A status line inside a window, as the main window holds it.
class StatusLine : public ::testing::Test {
protected:
    StatusLine()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&bar);
        window.resize(500, 60);
        bar.setPanelText(0, QStringLiteral("播放"));
        bar.setPanelText(1, QStringLiteral("00:00"));
    }
    QWidget window;
    StatusBar bar;
};

TEST_F(StatusLine, IsAContainerOfItsPanelsTexts)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::StatusBar);
    ASSERT_EQ(face->childCount(), 3); // two panels, then the size grip
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface *panel = face->child(i);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->role(), QAccessible::StaticText);
        EXPECT_EQ(panel->text(QAccessible::Name), bar.panelText(i));
        EXPECT_EQ(panel->parent(), face);
        EXPECT_EQ(face->indexOfChild(panel), i);
        EXPECT_EQ(panel, face->child(i)); // the same object each time: a reader keeps it
    }
    EXPECT_EQ(face->child(2)->object(), bar.sizeGrip());
    EXPECT_EQ(face->indexOfChild(face->child(2)), 2);

    bar.setPanelText(1, QStringLiteral("01:23"));
    EXPECT_EQ(face->child(1)->text(QAccessible::Name), QStringLiteral("01:23"));
}

TEST_F(StatusLine, PanelsOutliveNoStatusBar)
{
    QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(&bar)->child(0);
    const QAccessible::Id id = QAccessible::uniqueId(panel);
    auto *doomed = new StatusBar(&window);
    QAccessibleInterface *doomedPanel = QAccessible::queryAccessibleInterface(doomed)->child(1);
    const QAccessible::Id doomedId = QAccessible::uniqueId(doomedPanel);
    delete doomed;
    EXPECT_EQ(QAccessible::accessibleInterface(doomedId), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(id), panel);
}

} // namespace
} // namespace discavo::controls
