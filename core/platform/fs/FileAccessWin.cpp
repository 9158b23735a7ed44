#include "platform/fs/FileAccess.h"

#include <windows.h>

#include "platform/text/WinText.h"

namespace platform {
namespace {

HANDLE AsHandle(void* handle)
{
    return static_cast<HANDLE>(handle);
}

// The system's path for a UTF-8 path of the program ('/' may stay: the
// file functions take both separators).
std::wstring Wide(const std::string& path)
{
    return WideFromUtf8(path);
}

}  // namespace

ExclusiveFile::~ExclusiveFile()
{
    Close();
}

bool ExclusiveFile::Open(const std::string& path, bool truncate)
{
    Close();
    if (path.empty())
        return false;
    // Others may read the file, remove or rename it (the log writer notices
    // and starts a new file), but not write to it while it is open here.
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (truncate && !::SetEndOfFile(handle)) {  // a new handle stands at offset 0
        ::CloseHandle(handle);
        return false;
    }
    m_handle = handle;
    return true;
}

void ExclusiveFile::Close()
{
    if (m_handle != nullptr) {
        ::CloseHandle(AsHandle(m_handle));
        m_handle = nullptr;
    }
}

bool ExclusiveFile::IsOpen() const
{
    return m_handle != nullptr;
}

long long ExclusiveFile::Read(char* buffer, std::size_t size)
{
    if (m_handle == nullptr)
        return -1;
    const DWORD wanted = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(AsHandle(m_handle), buffer, wanted, &got, nullptr))
        return -1;
    return static_cast<long long>(got);
}

bool ExclusiveFile::WriteAll(const char* data, std::size_t size)
{
    if (m_handle == nullptr)
        return false;
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(AsHandle(m_handle), data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool ExclusiveFile::SeekBy(long long delta)
{
    LARGE_INTEGER distance;
    distance.QuadPart = delta;
    return m_handle != nullptr && ::SetFilePointerEx(AsHandle(m_handle), distance, nullptr, FILE_CURRENT);
}

bool ExclusiveFile::SeekToEnd()
{
    LARGE_INTEGER distance;
    distance.QuadPart = 0;
    return m_handle != nullptr && ::SetFilePointerEx(AsHandle(m_handle), distance, nullptr, FILE_END);
}

long long ExclusiveFile::Size() const
{
    LARGE_INTEGER size;
    if (m_handle == nullptr || !::GetFileSizeEx(AsHandle(m_handle), &size))
        return -1;
    return static_cast<long long>(size.QuadPart);
}

bool StatPath(const std::string& path, PathStatus& status)
{
    if (path.empty())
        return false;
    // No access rights asked: works while another process holds the file,
    // whatever its share mode. Folders need the backup flag to be opened.
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool ok = ::GetFileInformationByHandle(handle, &info) != 0;
    // A file deleted while another handle holds it open keeps its name until
    // that handle closes; it is gone all the same (and cannot be opened
    // again), so it counts as missing. A log that still writes into it
    // then closes it and makes the file anew.
    FILE_STANDARD_INFO standard{};
    if (ok && ::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
        standard.DeletePending) {
        ok = false;
    }
    ::CloseHandle(handle);
    if (!ok)
        return false;
    status.device = info.dwVolumeSerialNumber;
    status.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                         info.nFileSizeLow);
    status.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

bool MakeFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    if (::CreateDirectoryW(Wide(folder).c_str(), nullptr))
        return true;
    PathStatus status;
    return ::GetLastError() == ERROR_ALREADY_EXISTS && StatPath(folder, status) && status.folder;
}

}  // namespace platform
