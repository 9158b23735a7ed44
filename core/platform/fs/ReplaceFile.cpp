#include "platform/fs/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/fs/FilePath.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/text/WinText.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::mutex g_faultMutex;
std::optional<std::size_t> g_faultAfter;

std::optional<std::size_t> FaultAfter()
{
    std::lock_guard<std::mutex> guard(g_faultMutex);
    return g_faultAfter;
}

std::function<void()> g_renameRetryHook;

[[maybe_unused]] void BeforeRenameRetry()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> guard(g_faultMutex);
        hook = g_renameRetryHook;
    }
    if (hook)
        hook();
}

// The folder part of a path, with its separator ("" for a bare name).
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary file's name beside `path`, another on each call.
std::string TempName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
#ifdef _WIN32
    const unsigned long process = ::GetCurrentProcessId();
#else
    const unsigned long process = static_cast<unsigned long>(::getpid());
#endif
    return FolderOf(path) + "." + NameOf(path) + ".tmp-" + std::to_string(process) + "-" +
           std::to_string(counter.fetch_add(1));
}

#ifdef _WIN32

using Handle = HANDLE;
const Handle kNoFile = INVALID_HANDLE_VALUE;

std::string LastError()
{
    return "system error " + std::to_string(::GetLastError());
}

Handle CreateExclusive(const std::string& temp)
{
    return ::CreateFileW(WideFromUtf8(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(Handle file, const char* data, std::size_t size)
{
    while (size > 0) {
        const DWORD chunk = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool FlushAndClose(Handle file)
{
    const bool flushed = ::FlushFileBuffers(file) != 0;
    return ::CloseHandle(file) != 0 && flushed;
}

void CloseQuietly(Handle file)
{
    ::CloseHandle(file);
}

void Remove(const std::string& path)
{
    ::DeleteFileW(WideFromUtf8(path).c_str());
}

bool Rename(const std::string& from, const std::string& to)
{
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
            return true;
        const DWORD error = ::GetLastError();
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                          error == ERROR_LOCK_VIOLATION;
        if (!held || attempt >= kRenameAttempts) {
            ::SetLastError(error);
            return false;
        }
        BeforeRenameRetry();
        ::Sleep(kRenamePauseMs);
    }
}

void KeepPermissions(Handle, const std::string&)
{
    // A new file takes the folder's permissions (the user's own folders).
}

#else

using Handle = int;
const Handle kNoFile = -1;

std::string LastError()
{
    return std::strerror(errno);
}

Handle CreateExclusive(const std::string& temp)
{
    return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteAll(Handle file, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(file, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FlushAndClose(Handle file)
{
    const bool synced = ::fsync(file) == 0;
    return ::close(file) == 0 && synced;
}

void CloseQuietly(Handle file)
{
    ::close(file);
}

void Remove(const std::string& path)
{
    ::unlink(path.c_str());
}

bool Rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// A file that is replaced keeps its permissions (not those of a link).
void KeepPermissions(Handle file, const std::string& path)
{
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(file, old.st_mode & 07777);
}

#endif

// A new temporary file beside `path`; a name that exists already (planted
// or left behind) is passed over.
Handle CreateTemp(const std::string& path, std::string& temp, std::string& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TempName(path);
        const Handle file = CreateExclusive(temp);
        if (file != kNoFile)
            return file;
#ifdef _WIN32
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
#else
        if (errno != EEXIST)
            break;
#endif
    }
    error = "no file can be created in its folder (" + LastError() + ")";
    return kNoFile;
}

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error)
{
    std::string temp;
    const Handle file = CreateTemp(path, temp, error);
    if (file == kNoFile)
        return false;
    KeepPermissions(file, path);

    bool written = true;
    const std::optional<std::size_t> faultAfter = FaultAfter();
    if (faultAfter && *faultAfter < content.size()) {
        WriteAll(file, content.data(), *faultAfter);
        written = false;
        error = "it could not be written (the disk is full)";
    } else if (!WriteAll(file, content.data(), content.size())) {
        written = false;
        error = "it could not be written (" + LastError() + ")";
    }
    if (!written) {
        CloseQuietly(file);
        Remove(temp);
        return false;
    }
    if (!FlushAndClose(file)) {
        error = "it could not be written to the disk (" + LastError() + ")";
        Remove(temp);
        return false;
    }
    if (!Rename(temp, path)) {
        error = "it could not be replaced (" + LastError() + ")";
        Remove(temp);
        return false;
    }
    return true;
}

bool CanCreateBeside(const std::string& path, std::string& error)
{
    std::string temp;
    const Handle file = CreateTemp(path, temp, error);
    if (file == kNoFile)
        return false;
    CloseQuietly(file);
    Remove(temp);
    return true;
}

#ifdef _WIN32

ReadFileResult ReadFileContent(const std::string& path, std::size_t maxBytes, std::string& content)
{
    content.clear();
    // Every share mode: a spreadsheet, an editor or a synchronised folder
    // that holds the file open (for writing, or to rename it) must not stop
    // an import of what it last saved.
    const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ReadFileResult::CannotOpen;
    char buffer[65536];
    ReadFileResult result = ReadFileResult::Ok;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            result = ReadFileResult::ReadError;
            break;
        }
        if (got == 0)
            break;
        if (content.size() + got > maxBytes) {
            result = ReadFileResult::TooLarge;
            break;
        }
        content.append(buffer, got);
    }
    ::CloseHandle(file);
    if (result != ReadFileResult::Ok)
        content.clear();
    return result;
}

#else

ReadFileResult ReadFileContent(const std::string& path, std::size_t maxBytes, std::string& content)
{
    content.clear();
    std::ifstream in(PathFromUtf8(path), std::ios::binary | std::ios::in);
    if (!in)
        return ReadFileResult::CannotOpen;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (content.size() + got > maxBytes) {
            content.clear();
            return ReadFileResult::TooLarge;
        }
        content.append(buffer, got);
    }
    if (in.bad()) {
        content.clear();
        return ReadFileResult::ReadError;
    }
    return ReadFileResult::Ok;
}

#endif

void SetWriteFaultForTesting(std::optional<std::size_t> afterBytes)
{
    std::lock_guard<std::mutex> guard(g_faultMutex);
    g_faultAfter = afterBytes;
}

void SetRenameRetryHookForTesting(std::function<void()> hook)
{
    std::lock_guard<std::mutex> guard(g_faultMutex);
    g_renameRetryHook = std::move(hook);
}

}  // namespace platform
