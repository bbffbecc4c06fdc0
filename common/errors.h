#pragma once
// The system's own failures. what() is the Portuguese text shown to the user (UTF-8) where there is one.

#include <cstdio>
#include <stdexcept>
#include <string>

namespace tivaro {

//! A transport failure.
class EConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

//! A codec failure.
class EProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

//! A position outside 0..count-1 of a list of what is present.
class EListError : public std::out_of_range {
public:
    explicit EListError(int index)
        : std::out_of_range(text(index)) {}

private:
    static std::string text(int index) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "List index out of bounds (%d)", index);
        return buf;
    }
};

} // namespace tivaro
