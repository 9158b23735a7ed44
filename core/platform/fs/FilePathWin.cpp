#include "platform/fs/FilePath.h"

#include "platform/text/WinText.h"

namespace platform {

std::filesystem::path PathFromUtf8(const std::string& utf8)
{
    std::wstring wide = WideFromUtf8(utf8);
    for (wchar_t& c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    return std::filesystem::path(std::move(wide));
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    std::string utf8 = Utf8FromWide(path.native());
    for (char& c : utf8) {
        if (c == '\\')
            c = '/';
    }
    return utf8;
}

}  // namespace platform
