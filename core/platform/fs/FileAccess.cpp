#include "platform/fs/FileAccess.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

ExclusiveFile::~ExclusiveFile()
{
    Close();
}

bool ExclusiveFile::Open(const std::string& path, bool truncate)
{
    Close();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || (truncate && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void ExclusiveFile::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);  // also releases the lock
        m_fd = -1;
    }
}

bool ExclusiveFile::IsOpen() const
{
    return m_fd >= 0;
}

long long ExclusiveFile::Read(char* buffer, std::size_t size)
{
    if (m_fd < 0)
        return -1;
    ssize_t n;
    do {
        n = ::read(m_fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return static_cast<long long>(n);
}

bool ExclusiveFile::WriteAll(const char* data, std::size_t size)
{
    if (m_fd < 0)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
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

bool ExclusiveFile::SeekBy(long long delta)
{
    return m_fd >= 0 && ::lseek(m_fd, static_cast<off_t>(delta), SEEK_CUR) >= 0;
}

bool ExclusiveFile::SeekToEnd()
{
    return m_fd >= 0 && ::lseek(m_fd, 0, SEEK_END) >= 0;
}

long long ExclusiveFile::Size() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

bool StatPath(const std::string& path, PathStatus& status)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    status.device = static_cast<unsigned long long>(st.st_dev);
    status.index = static_cast<unsigned long long>(st.st_ino);
    status.size = static_cast<long long>(st.st_size);
    status.folder = S_ISDIR(st.st_mode);
    return true;
}

bool MakeFolder(const std::string& folder)
{
    return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace platform
