#include "platform/text/SystemCodePage.h"

#include <windows.h>

#include "platform/text/WinText.h"

namespace platform {

std::string Utf8FromSystemCodePage(std::string_view bytes)
{
    if (bytes.empty()) {
        return std::string();
    }
    // The whole text at once, so that double-byte pairs stay together;
    // without MB_ERR_INVALID_CHARS a byte the code page does not know
    // becomes the code page's default character.
    const int size = static_cast<int>(bytes.size());
    const int wideSize = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (wideSize <= 0) {
        return std::string();
    }
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), wideSize);
    return Utf8FromWide(wide);
}

}  // namespace platform
