#pragma once

#include "controls/application_shell.h"
#include "controls/font_faces.h"
#include "mainwindow/t_discavo.h"
#include "mainwindow/unit_state.h"
#include "mainwindow/version_texts.h"

#include <gtest/gtest.h>

#include <memory>

namespace discavo::testing {

// A freshly created main window, as the entry makes it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mainwindow::unitState = {};
        controls::installFontSubstitutions();
        shell()->setTitle(mainwindow::kApplicationTitle);
        window = std::make_unique<mainwindow::TDiscavo>();
        mainwindow::Discavo = window.get();
        shell()->setMainForm(window.get());
    }
    void TearDown() override
    {
        mainwindow::Discavo = nullptr;
        window.reset();
    }
    static controls::ApplicationShell *shell() { return controls::ApplicationShell::instance(); }

    std::unique_ptr<mainwindow::TDiscavo> window;
};

} // namespace discavo::testing
