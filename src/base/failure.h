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
    /// The file being worked on when a file operation failed, else empty.
    std::string path;

    const char *what() const noexcept override { return description.c_str(); }

    /// "description (number)", the form every message shows.
    std::string message() const;
};

/// A Failure for the errno value `err`, with the system's text for it.
Failure failureFromErrno(int err);

/// Runs `op`; a Failure from it that names no file gets `path`.
template <class Op> auto namingFile(const std::string &path, Op op) -> decltype(op()) {
    try {
        return op();
    } catch (Failure &f) {
        if (f.path.empty())
            f.path = path;
        throw;
    }
}

} // namespace velmora
