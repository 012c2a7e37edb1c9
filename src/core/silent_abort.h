#pragma once

#include <exception>

namespace core {

// The silent abort: ends an operation that has already told the operator why. The application object
// lets it unwind quietly; it is never shown.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abortSilently() {
    throw SilentAbort();
}

} // namespace core
