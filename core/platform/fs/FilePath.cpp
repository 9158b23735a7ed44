#include "platform/fs/FilePath.h"

namespace platform {

// File names are bytes on this system: no conversion either way.

std::filesystem::path PathFromUtf8(const std::string& utf8)
{
    return std::filesystem::path(utf8);
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    return path.native();
}

}  // namespace platform
