/*
 * Reads and writes one text file under an exclusive lock, turning LF in memory into CR LF on disk.
 * Open takes the descriptor and the lock, the read and write calls work on them, and Close gives
 * both up. Reads go through a buffer and a pushback stack, so the descriptor can stand ahead of
 * the caller's position; WriteText and SeekToEnd settle that first. The clock source and the
 * folder override are process-wide and guarded by one mutex.
 */
#include "files/FileOperation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "platform/ExePath.h"

namespace korvo {
namespace {

constexpr std::size_t kShortLineMax = 31;

std::mutex g_settingsMutex;
std::function<std::time_t()> g_timeSource;
std::string g_folderOverride;

std::time_t Now()
{
    std::function<std::time_t()> source;
    {
        std::lock_guard<std::mutex> guard(g_settingsMutex);
        // Copied so that the source runs without the lock; one that called SetTimeSource itself
        // would otherwise deadlock.
        source = g_timeSource;
    }
    return source ? source() : std::time(nullptr);
}

// Local time of one reading of the clock; false when the conversion fails.
bool LocalNow(std::tm& out)
{
    const std::time_t now = Now();
    return ::localtime_r(&now, &out) != nullptr;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    // write may take only part of the data, so the loop goes on from where it stopped.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

CFileOperation::CFileOperation()
{
    std::string folderOverride;
    {
        std::lock_guard<std::mutex> guard(g_settingsMutex);
        folderOverride = g_folderOverride;
    }
    if (!folderOverride.empty()) {
        m_programFolder = folderOverride;
    } else {
        // No drive letters on this platform: the folder is the whole part.
        m_programFolder = JoinProgramFolder(std::string(), platform::ExecutableFolder());
    }
}

CFileOperation::~CFileOperation()
{
    Close();
}

std::string CFileOperation::JoinProgramFolder(const std::string& drive, const std::string& folder)
{
    return drive + folder;
}

bool CFileOperation::Open(OpenMode mode)
{
    // Must come first: a flock lock belongs to the open descriptor, so reopening the same file
    // would be refused by this object's own lock.
    Close();
    if (m_path.empty())
        return false;
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Exclusive sharing: nobody else may have the file open through this
    // class. The lock is taken before truncating, so a failed open never
    // touches the content.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        (mode == OpenMode::Truncate && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    ForgetReadAhead();
    return true;
}

void CFileOperation::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);  // also releases the lock
        m_fd = -1;
    }
    ForgetReadAhead();
}

int CFileOperation::NextByte()
{
    if (!m_pushback.empty()) {
        const int c = static_cast<unsigned char>(m_pushback.back());
        m_pushback.pop_back();
        return c;
    }
    if (m_bufferPos == m_bufferLen) {
        if (m_fd < 0)
            return -1;
        ssize_t n;
        do {
            n = ::read(m_fd, m_buffer, sizeof m_buffer);
        } while (n < 0 && errno == EINTR);
        // End of file and a read error both end up as -1.
        if (n <= 0)
            return -1;
        m_bufferPos = 0;
        m_bufferLen = static_cast<std::size_t>(n);
    }
    return static_cast<unsigned char>(m_buffer[m_bufferPos++]);
}

int CFileOperation::PeekByte()
{
    const int c = NextByte();
    if (c >= 0)
        m_pushback.push_back(static_cast<char>(c));
    return c;
}

void CFileOperation::ForgetReadAhead()
{
    m_bufferPos = m_bufferLen = 0;
    m_pushback.clear();
}

bool CFileOperation::DropReadAhead()
{
    // Bytes fetched but not delivered: with 100 read, 40 consumed and 1 of those pushed back, 61.
    // Seeking back by that many puts the next write where the caller stopped reading.
    const std::size_t ahead = (m_bufferLen - m_bufferPos) + m_pushback.size();
    ForgetReadAhead();
    if (ahead == 0)
        return true;
    return ::lseek(m_fd, -static_cast<off_t>(ahead), SEEK_CUR) >= 0;
}

// Reads the next line, at most limit characters of it when limit is not 0.
// A line ends at LF or CR LF; a CR not followed by LF is text.
int CFileOperation::ReadLineLimited(std::string& text, std::size_t limit)
{
    text.clear();
    int c = NextByte();
    // The result is 1 only when no byte was left; an empty line or a last line without LF gives 0.
    if (c < 0)
        return 1;
    for (;;) {
        if (c < 0 || c == '\n')
            return 0;
        if (c == '\r' && PeekByte() == '\n') {
            NextByte();
            return 0;
        }
        text.push_back(static_cast<char>(c));
        if (limit != 0 && text.size() == limit) {
            // Full: a line end right after still belongs to this line.
            const int next = PeekByte();
            // Without this, a line of exactly 31 characters would be followed by a false empty
            // line from the next ReadShortLine.
            if (next == '\n') {
                NextByte();
            } else if (next == '\r') {
                // For CR then X, PeekByte leaves X on the stack and the CR goes on top, so the
                // next read gets CR, then X.
                NextByte();
                if (PeekByte() == '\n')
                    NextByte();
                else
                    m_pushback.push_back('\r');  // a lone CR is text of the next read
            }
            return 0;
        }
        c = NextByte();
    }
}

int CFileOperation::ReadLine(std::string& text)
{
    return ReadLineLimited(text, 0);
}

int CFileOperation::ReadShortLine(std::string& text)
{
    // The rest of a longer line comes from the next read: 40 characters give 31, then 9.
    return ReadLineLimited(text, kShortLineMax);
}

int CFileOperation::SeekToEnd()
{
    if (m_fd < 0)
        return 1;
    // No seek back is needed, as SEEK_END does not depend on the current position.
    ForgetReadAhead();
    return ::lseek(m_fd, 0, SEEK_END) < 0 ? 1 : 0;
}

int CFileOperation::WriteText(const std::string& text)
{
    if (m_fd < 0 || !DropReadAhead())
        return 1;
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (char c : text) {
        // Callers pass a bare LF; a CR LF in the text would become CR CR LF.
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return WriteAll(m_fd, out.data(), out.size()) ? 0 : 1;
}

long long CFileOperation::FileSize() const
{
    struct stat st {};
    // An open file is measured through its descriptor, so the size holds even if the path has
    // since been removed.
    if (m_fd >= 0) {
        if (::fstat(m_fd, &st) != 0)
            return -1;
    } else if (m_path.empty() || ::stat(m_path.c_str(), &st) != 0) {
        return -1;
    }
    return static_cast<long long>(st.st_size);
}

std::string CFileOperation::TimeStamp12()
{
    std::tm t{};
    // If the clock conversion fails, these print as 000000-1-1-1, still 12 characters.
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    if (LocalNow(t)) {
        year = (t.tm_year + 1900) % 100;
        month = t.tm_mon + 1;
        day = t.tm_mday;
        hour = t.tm_hour;
        minute = t.tm_min;
        second = t.tm_sec;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%02d%02d%02d", year, month, day, hour, minute,
                  second);
    return std::string(buffer).substr(0, 12);
}

std::string CFileOperation::TimeStamp12Long()
{
    std::tm t{};
    // A four-digit year without seconds also makes 12 characters; a failed conversion gives
    // 00000000-1-1.
    int year = 0, month = 0, day = 0, hour = -1, minute = -1;
    if (LocalNow(t)) {
        year = t.tm_year + 1900;
        month = t.tm_mon + 1;
        day = t.tm_mday;
        hour = t.tm_hour;
        minute = t.tm_min;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d", year, month, day, hour, minute);
    return std::string(buffer).substr(0, 12);
}

void CFileOperation::SetTimeSource(std::function<std::time_t()> source)
{
    std::lock_guard<std::mutex> guard(g_settingsMutex);
    // An empty function brings back the system clock.
    g_timeSource = std::move(source);
}

void CFileOperation::SetProgramFolderOverride(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(g_settingsMutex);
    // An empty folder removes the override. The constructor reads it once, so existing objects
    // keep their folder.
    g_folderOverride = folder;
}

bool CFileOperation::ProgramFolderOverridden()
{
    std::lock_guard<std::mutex> guard(g_settingsMutex);
    return !g_folderOverride.empty();
}

}  // namespace korvo
