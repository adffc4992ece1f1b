#pragma once

// Owning handles for libcdio objects.

#include "media/mci/cd/cdio_library.h"

#include <memory>
#include <string>

namespace discavo::mci {

struct CdioFree {
    void operator()(char *p) const { CdioLibrary::get()->free(p); }
};
using CdioString = std::unique_ptr<char, CdioFree>;

struct CdioDestroy {
    void operator()(CdIo_t *p) const { CdioLibrary::get()->destroy(p); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioDestroy>;

// The system's default CD drive as libcdio finds it; empty when there is none (or no libcdio).
inline std::string defaultCdDrive()
{
    const CdioLibrary *cdio = CdioLibrary::get();
    if (!cdio)
        return {};
    const CdioString drive(cdio->get_default_device(nullptr));
    return drive ? std::string(drive.get()) : std::string();
}

} // namespace discavo::mci
