#pragma once

// The CD tray behind the command strings. The interpreter talks to it through this
// interface so a tray that moves can be stood in for on machines without a drive.

#include <cstdint>
#include <memory>

namespace discavo::mci {

class CdTray {
public:
    virtual ~CdTray() = default;
    // Each returns 0 on success, else an error number of error_table.h.
    virtual int32_t findDrive() = 0;
    virtual int32_t openDoor() = 0;
    virtual int32_t closeDoor() = 0;
};

// The tray of the system's default CD drive, through libcdio.
std::unique_ptr<CdTray> makeSystemCdTray();

} // namespace discavo::mci
