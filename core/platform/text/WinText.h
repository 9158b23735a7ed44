// UTF-8 and the UTF-16 of the Windows API functions (Windows only).
#pragma once

#include <string>

namespace platform {

// Invalid input becomes U+FFFD; never throws but for lack of memory.
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

// The environment variable as UTF-8; empty when unset.
std::string EnvironmentUtf8(const wchar_t* name);

}  // namespace platform
