// The PC's own name, as the system shows it (UTF-8): the host name on
// Linux, the computer name on Windows. Empty when it cannot be read.
#pragma once

#include <string>

namespace platform {

std::string ComputerName();

}  // namespace platform
