#pragma once

// Entry points of a C library resolved at its first use instead of being linked: a library
// that only some files need (and the ones it pulls in) then costs no start of the program.

#include "media/mci/device.h"
#include "media/mci/error_table.h"

#include <QLibrary>

#include <optional>
#include <string>

namespace discavo::mci {

// Resolves entry points by name into function pointers; remembers the first one missing.
class LibraryEntries {
public:
    explicit LibraryEntries(QLibrary &library) : library_(library) {}

    template <typename Function>
    void operator()(Function &slot, const char *name)
    {
        slot = reinterpret_cast<Function>(library_.resolve(name));
        if (!slot && missing_.empty())
            missing_ = name;
    }

    const std::string &missing() const { return missing_; }

private:
    QLibrary &library_;
    std::string missing_;
};

// Loads `library` and fills a struct of its entry points with `fill(resolve, entries)`; when
// the library or one of the entry points is missing, nothing, and the reason in `failure`.
template <typename Entries, typename Fill>
std::optional<Entries> loadEntries(QLibrary &library, Fill fill, std::string &failure)
{
    if (!library.load()) {
        failure = library.errorString().toStdString();
        return std::nullopt;
    }
    Entries entries{};
    LibraryEntries resolve(library);
    fill(resolve, entries);
    if (!resolve.missing().empty()) {
        failure = library.fileName().toStdString() + " lacks " + resolve.missing();
        return std::nullopt;
    }
    return entries;
}

// The entries `resolve` fills, resolved once per process (one `Entries` type, one library);
// throws MciError (cannot load driver) with the reason at every call while they are missing.
template <typename Entries>
const Entries &resolvedOnce(std::optional<Entries> (*resolve)(std::string &failure))
{
    static std::string failure;
    static const std::optional<Entries> loaded = resolve(failure);
    if (!loaded)
        throw MciError{kErrCannotLoadDriver, failure};
    return *loaded;
}

} // namespace discavo::mci
