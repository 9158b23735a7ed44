#include "platform/text/LocalTime.h"

namespace platform {

bool LocalTime(std::time_t moment, std::tm& out)
{
#if defined(_WIN32)
    // The C library of Windows: arguments in the other order, 0 on success.
    return ::localtime_s(&out, &moment) == 0;
#else
    return ::localtime_r(&moment, &out) != nullptr;
#endif
}

}  // namespace platform
