// A fresh folder under /tmp (Windows: the user's temporary folder) for one
// test, removed with its content. Its path is UTF-8 with '/' between the
// names (platform/fs/FilePath.h).
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/fs/FilePath.h"

#if defined(_WIN32)
#include <process.h>
#endif

namespace korvotest {

class TempFolder {
public:
    TempFolder()
    {
#if defined(_WIN32)
        // No mkdtemp: a name of this process and a counter, made new.
        static std::atomic<unsigned> counter{0};
        std::error_code ec;
        const std::string base = platform::Utf8FromPath(std::filesystem::temp_directory_path(ec));
        for (int attempt = 0; attempt < 100 && m_path.empty() && !base.empty(); ++attempt) {
            const std::string candidate = (base.back() == '/' ? base : base + "/") + "korvo-files-" +
                                          std::to_string(::_getpid()) + "-" + std::to_string(counter++);
            if (std::filesystem::create_directory(platform::PathFromUtf8(candidate), ec))
                m_path = candidate + "/";
        }
#else
        char pattern[] = "/tmp/korvo-files-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        m_path = made ? std::string(made) + "/" : std::string();
#endif
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(platform::PathFromUtf8(m_path), ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends with '/'.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(platform::PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace korvotest
