// Failure: the one error type of the core.
//
// A command that fails throws Failure{number, description}; the command's
// edge catches it and shows "description (number)". File errors carry the
// errno value and the system's text for it. The numbered errors of the suite
// itself, each with its text, are listed once in base/errors.h; the texts
// that show a Failure to the user are built in texttools/failure_text.h.
//
// A command that the user stops through its Progress throws Cancelled
// (base/progress.h) instead, which no edge reports.
#pragma once

#include <exception>
#include <string>

namespace velmora {

/// A numbered error of the suite: the number shown in brackets and its text.
struct NumberedError {
    int number;
    const char *text;

    /// "text (number)", the form every message shows.
    std::string message() const;
};

struct Failure : std::exception {
    Failure(int number, std::string description)
        : number(number), description(std::move(description)) {}
    /// The failure of a numbered error of the catalogue (base/errors.h).
    explicit Failure(const NumberedError &error) : Failure(error.number, error.text) {}

    int number;
    std::string description;
    /// The file being worked on when a file operation failed, else empty.
    std::string path;
    /// The title of the note being worked on when the failure came, else
    /// empty (Windows-1250 bytes, as every title).
    std::string title;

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

/// Runs `op`; a Failure from it that names no note gets `title`. The title
/// is read when the Failure passes, so a walk over notes may name each note
/// in turn through the one variable it passes here.
template <class Op> auto namingNote(const std::string &title, Op op) -> decltype(op()) {
    try {
        return op();
    } catch (Failure &f) {
        if (f.title.empty())
            f.title = title;
        throw;
    }
}

} // namespace velmora
