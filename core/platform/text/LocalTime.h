// Local time of a moment, safe to call from several threads at once.
#pragma once

#include <ctime>

namespace platform {

// False when the system cannot convert the moment (out is then unspecified).
bool LocalTime(std::time_t moment, std::tm& out);

}  // namespace platform
