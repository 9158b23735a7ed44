#include "platform/fs/ExePath.h"

#include <windows.h>

#include <vector>

#include "platform/fs/FilePath.h"

namespace platform {

std::string ExecutablePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::string();
        if (n < buffer.size())
            return Utf8FromPath(std::filesystem::path(std::wstring(buffer.data(), n)));
        if (buffer.size() >= 32768)  // the longest path the system knows
            return std::string();
        buffer.resize(buffer.size() * 2);  // cut: try a larger buffer
    }
}

}  // namespace platform
