#pragma once

// Entry points of a C library resolved at its first use instead of being linked: a library
// that only some files need (and the ones it pulls in) then costs no start of the program.

#include <QLibrary>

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

} // namespace discavo::mci
