#include "media/mci/cd/cd_tray.h"

#include "media/mci/cd/cdio_handles.h"
#include "media/mci/error_table.h"

namespace discavo::mci {

namespace {

// The drive is looked up at every call: a USB drive may come or go between commands.
class SystemCdTray final : public CdTray {
public:
    int32_t findDrive() override { return defaultCdDrive().empty() ? kErrNoCdDrive : 0; }

    int32_t openDoor() override
    {
        const std::string drive = defaultCdDrive();
        if (drive.empty())
            return kErrNoCdDrive;
        return CdioLibrary::get()->eject_media_drive(drive.c_str()) == DRIVER_OP_SUCCESS ? 0 : kErrTrayFailed;
    }

    int32_t closeDoor() override
    {
        const std::string drive = defaultCdDrive();
        if (drive.empty())
            return kErrNoCdDrive;
        driver_id_t driver = DRIVER_DEVICE;
        return CdioLibrary::get()->close_tray(drive.c_str(), &driver) == DRIVER_OP_SUCCESS ? 0 : kErrTrayFailed;
    }
};

} // namespace

std::unique_ptr<CdTray> makeSystemCdTray() { return std::make_unique<SystemCdTray>(); }

} // namespace discavo::mci
