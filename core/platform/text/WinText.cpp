#include "platform/text/WinText.h"

#include <windows.h>

#include <climits>
#include <vector>

namespace platform {

std::wstring WideFromUtf8(const std::string& utf8)
{
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX))
        return std::wstring();
    const int size = static_cast<int>(utf8.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (needed <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    const int made = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), needed);
    wide.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
    return wide;
}

std::string Utf8FromWide(const std::wstring& wide)
{
    if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX))
        return std::string();
    const int size = static_cast<int>(wide.size());
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    const int made = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), needed, nullptr, nullptr);
    utf8.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
    return utf8;
}

std::string EnvironmentUtf8(const wchar_t* name)
{
    std::vector<wchar_t> buffer(512);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD n = ::GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::string();  // unset or empty
        if (n < buffer.size())
            return Utf8FromWide(std::wstring(buffer.data(), n));
        buffer.resize(n);  // n counts the terminating zero here
    }
    return std::string();
}

}  // namespace platform
