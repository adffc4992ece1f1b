#pragma once

#include <cstdint>
#include <stdexcept>

namespace discavo::controls {

// A value set outside the range a control accepts; the text names the allowed range.
class ERangeError : public std::runtime_error {
public:
    ERangeError(std::int64_t lowest, std::int64_t highest);
};

} // namespace discavo::controls
