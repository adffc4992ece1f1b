#pragma once

// Owning handles for libcdio objects.

#include <cdio/cdio.h>

#include <memory>
#include <string>

namespace discavo::mci {

struct CdioFree {
    void operator()(char *p) const { cdio_free(p); }
};
using CdioString = std::unique_ptr<char, CdioFree>;

struct CdioDestroy {
    void operator()(CdIo_t *p) const { cdio_destroy(p); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioDestroy>;

// The system's default CD drive as libcdio finds it; empty when there is none.
inline std::string defaultCdDrive()
{
    const CdioString drive(cdio_get_default_device(nullptr));
    return drive ? std::string(drive.get()) : std::string();
}

} // namespace discavo::mci
