// Files the program reads and writes as its own: opened for reading and
// writing, shared with no other writer, and the few facts about a path the
// log writer needs. Paths are UTF-8 text (platform/fs/FilePath.h).
//
// Linux: open() with an exclusive advisory lock (flock), so a second open
// through this class fails while the first one holds the file.
// Windows: CreateFileW whose share mode lets others read (and remove or
// rename the file) but not write, so a second open for writing fails.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

class ExclusiveFile {
public:
    ExclusiveFile() = default;
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    // Opens the file for reading and writing, creating it when missing
    // (never inherited by child processes). The file is taken exclusively
    // before it is emptied (truncate), so a failed open never touches the
    // content. False on any failure.
    bool Open(const std::string& path, bool truncate);
    void Close();
    bool IsOpen() const;

    // Bytes read at the current position: 0 at end of file, -1 on error.
    long long Read(char* buffer, std::size_t size);
    // Writes everything at the current position; false on error.
    bool WriteAll(const char* data, std::size_t size);
    // Moves the position by delta bytes (negative: back); false on error.
    bool SeekBy(long long delta);
    bool SeekToEnd();
    // Size of the open file, -1 when unknown.
    long long Size() const;

private:
#if defined(_WIN32)
    void* m_handle = nullptr;  // HANDLE; nullptr when closed
#else
    int m_fd = -1;
#endif
};

// What a path names: its identity (the same two numbers for the same file
// while it exists) and its size.
struct PathStatus {
    unsigned long long device = 0;
    unsigned long long index = 0;
    long long size = 0;
    bool folder = false;
};

// False when the path names nothing (or cannot be examined).
bool StatPath(const std::string& path, PathStatus& status);

// Creates one folder level (the parent must exist); true also when the
// folder is there already. Linux: mode 0755 (less the umask).
bool MakeFolder(const std::string& folder);

}  // namespace platform
