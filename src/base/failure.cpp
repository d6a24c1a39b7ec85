#include "base/failure.h"

#include <cstring>

namespace velmora {

std::string Failure::message() const {
    std::string out = description;
    out += " (";
    out += std::to_string(number);
    out += ')';
    return out;
}

Failure failureFromErrno(int err) {
    return Failure(err, std::strerror(err));
}

} // namespace velmora
