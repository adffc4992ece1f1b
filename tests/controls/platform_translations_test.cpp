// Qt's own texts (the open dialog's labels and buttons, the standard OK button) follow the
// user's locale once the platform translations are installed; the program's texts, and the
// key names of the menus' shortcut texts, do not.

#include "controls/open_dialog.h"
#include "controls/platform_translations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace discavo::controls {
namespace {

struct PlatformTexts {
    QString title;
    QString lookIn;
    QString open;
    QString cancel;
    QString messageOk;
    QString shortcut;
};

// The texts of the real open dialog and of a standard message box, as the user sees them.
PlatformTexts shownTexts()
{
    PlatformTexts texts;
    OpenDialog dialog(nullptr);
    dialog.setTitle(QStringLiteral("打开媒体文件"));
    dialog.setFilter(QStringLiteral("所有文件(*.*)|*.*"));
    QObject::connect(&dialog, &OpenDialog::dialogShown, [&](QWidget *shown) {
        auto *fileDialog = qobject_cast<QFileDialog *>(shown);
        texts.title = fileDialog->windowTitle();
        texts.lookIn = fileDialog->findChild<QLabel *>(QStringLiteral("lookInLabel"))->text();
        const auto *buttons = fileDialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        texts.open = buttons->button(QDialogButtonBox::Open)->text();
        texts.cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        static_cast<QDialog *>(fileDialog)->reject();
    });
    dialog.execute(nullptr);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Velumo"), QStringLiteral("x"), QMessageBox::Ok);
    texts.messageOk = box.button(QMessageBox::Ok)->text();
    texts.shortcut = QKeySequence(Qt::CTRL | Qt::Key_P).toString(QKeySequence::NativeText); // as menus show it
    return texts;
}

struct LocaleCase {
    const char *locale;
    bool translated;
    PlatformTexts expected;
};

TEST(PlatformTranslations, QtsOwnTextsSpeakTheLocalesLanguage)
{
    const PlatformTexts english{"打开媒体文件", "Look in:", "&Open", "Cancel", "OK", "Ctrl+P"};
    const LocaleCase cases[] = {
        {"zh_CN", true, {"打开媒体文件", "查找范围：", "打开(&O)", "取消", "确定", "Ctrl+P"}},
        {"C", false, english}, // after Chinese: the earlier catalogue is gone, not stacked
        {"de_DE", true, {"打开媒体文件", "Suchen in:", "&Öffnen", "Abbrechen", "OK", "Ctrl+P"}}, // not "Strg+P"
        {"en_US", true, english},
        {"sw_KE", false, english}, // no catalogue for Swahili: English, nothing breaks
    };
    for (const LocaleCase &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(installPlatformTranslations(), c.translated) << c.locale;
        const PlatformTexts shown = shownTexts();
        EXPECT_EQ(shown.title, c.expected.title) << c.locale; // the program's own text stays
        EXPECT_EQ(shown.lookIn, c.expected.lookIn) << c.locale;
        EXPECT_EQ(shown.open, c.expected.open) << c.locale;
        EXPECT_EQ(shown.cancel, c.expected.cancel) << c.locale;
        EXPECT_EQ(shown.messageOk, c.expected.messageOk) << c.locale;
        EXPECT_EQ(shown.shortcut, c.expected.shortcut) << c.locale;
    }
    QLocale::setDefault(QLocale::c());
    installPlatformTranslations();
}

} // namespace
} // namespace discavo::controls
