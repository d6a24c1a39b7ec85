#include "base/failure.h"

#include <cstring>

namespace velmora {

std::string Failure::message() const {
    return description + " (" + std::to_string(number) + ")";
}

Failure failureFromErrno(int err) { return Failure(err, std::strerror(err)); }

} // namespace velmora
