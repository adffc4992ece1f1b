#pragma once

#include "controls/application_shell.h"
#include "controls/font_faces.h"
#include "mainwindow/t_discavo.h"
#include "mainwindow/unit_state.h"
#include "mainwindow/version_texts.h"
#include "media/mci/device_environment.h"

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
        createWindow(nullptr);
    }
    void TearDown() override
    {
        mainwindow::Discavo = nullptr;
        window.reset();
    }
    // A window whose device layer has `environment` (nullptr: the system's), replacing any
    // window made before; shown if the one it replaces was.
    void createWindow(std::shared_ptr<const mci::DeviceEnvironment> environment)
    {
        const bool shown = window && window->isVisible();
        mainwindow::Discavo = nullptr;
        window.reset();
        window = std::make_unique<mainwindow::TDiscavo>(std::move(environment));
        mainwindow::Discavo = window.get();
        shell()->setMainForm(window.get());
        if (shown)
            window->show();
    }
    static controls::ApplicationShell *shell() { return controls::ApplicationShell::instance(); }

    std::unique_ptr<mainwindow::TDiscavo> window;
};

} // namespace discavo::testing
