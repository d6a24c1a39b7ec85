/*
 * Builds the shared "text (number)" message and turns an errno value into a Failure carrying the
 * system's text.
 */
#include "base/failure.h"

#include <cstring>
#include <string_view>

namespace velmora {
namespace {

// For example, "Overflow" and 6 give "Overflow (6)".
std::string numberedMessage(std::string_view description, int number) {
    std::string out(description);
    out += " (";
    out += std::to_string(number);
    out += ')';
    return out;
}

} // namespace

std::string NumberedError::message() const {
    return numberedMessage(text, number);
}

std::string Failure::message() const {
    return numberedMessage(description, number);
}

Failure failureFromErrno(int err) {
    return Failure(err, std::strerror(err));
}

} // namespace velmora
