/*
 * Passes command strings to an interpreter that owns the CD tray, and reduces each result to an
 * error text.
 */
#include "media/command_strings.h"

#include "media/mci/cd/cd_tray.h"
#include "media/mci/cd/command_strings.h"
#include "media/mci/device_environment.h"
#include "media/media_control.h"

namespace discavo::media {

namespace {

std::unique_ptr<mci::CdTray> makeTray(const mci::DeviceEnvironment &environment)
{
    // A factory in the environment takes precedence; without one the system's tray is used.
    return environment.cdTray ? environment.cdTray() : mci::makeSystemCdTray();
}

} // namespace

CommandStrings::CommandStrings(const MediaControl &control)
    : interpreter_(std::make_unique<mci::CommandStringInterpreter>(makeTray(*control.environment())))
{
}

// Defined here because the header only forward-declares the interpreter, and unique_ptr needs the
// complete type to delete it.
CommandStrings::~CommandStrings() = default;

QString CommandStrings::execute(QStringView command)
{
    const mci::MciStringResult result = interpreter_->execute(command);
    return result.ok() ? QString() : result.text;
}

} // namespace discavo::media
