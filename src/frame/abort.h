#pragma once

#include <exception>

namespace frame {

// The silent abort: ends an operation that has already told the operator why. The application object
// lets it unwind quietly; it is never shown.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort() {
    throw EAbort();
}

} // namespace frame
