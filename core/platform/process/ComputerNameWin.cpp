#include "platform/process/ComputerName.h"

#include <windows.h>

#include "platform/text/WinText.h"

namespace platform {

std::string ComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size))
        return std::string();
    return Utf8FromWide(std::wstring(name, size));
}

}  // namespace platform
