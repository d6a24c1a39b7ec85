// Failure: the one error type of the core.
//
// A command that fails throws Failure{number, description}; the command's
// edge catches it and shows "description (number)". File errors carry the
// errno value and the system's text for it.
#pragma once

#include <exception>
#include <string>

namespace velmora {

struct Failure : std::exception {
    Failure(int number, std::string description)
        : number(number), description(std::move(description)) {}

    int number;
    std::string description;

    const char *what() const noexcept override { return description.c_str(); }

    /// "description (number)", the form every message shows.
    std::string message() const;
};

/// A Failure for the errno value `err`, with the system's text for it.
Failure failureFromErrno(int err);

} // namespace velmora
