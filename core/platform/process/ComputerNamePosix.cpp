#include "platform/process/ComputerName.h"

#include <unistd.h>

namespace platform {

std::string ComputerName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return std::string(name);
}

}  // namespace platform
