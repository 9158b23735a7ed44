#include "files/LogFile.h"

#include "platform/fs/AppFolders.h"
#include "platform/fs/FileAccess.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace korvo {
namespace {

// Characters on disk: each "\n" is written as CR LF.
long long DiskLength(const std::string& text)
{
    long long length = static_cast<long long>(text.size());
    for (char c : text) {
        if (c == '\n')
            ++length;
    }
    return length;
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool MakeFolder(const std::string& folder)
{
    if (folder.empty())
        return true;
    return platform::MakeFolder(folder);
}

}  // namespace

LogFile::LogFile()
{
    // The log lives in the program's state folder: the executable's folder,
    // or the user's state folder when the program is installed (where a
    // test sets a program folder, that one).
    if (!ProgramFolderOverridden())
        m_programFolder = platform::ProgramAppFolders().stateFolder;
    BuildPath();
    m_runFirstName = FileNameOf(m_path);
}

LogFile::LogFile(const std::string& logFolder)
{
    m_programFolder = logFolder;
    if (!m_programFolder.empty() && m_programFolder.back() != '/')
        m_programFolder += '/';
    m_folderAppended = true;
    BuildPath();
    m_runFirstName = FileNameOf(m_path);
}

LogFile::~LogFile() = default;

void LogFile::SetMaxTotalBytes(long long bytes)
{
    std::lock_guard<platform::SemaphoreLock> guard(m_lock);
    m_maxTotalBytes = bytes;
    KeepUnderLimit();
}

void LogFile::SetPruneListener(PruneListener listener)
{
    std::lock_guard<platform::SemaphoreLock> guard(m_lock);
    m_pruneListener = std::move(listener);
}

void LogFile::KeepUnderLimit()
{
    m_writtenSinceCheck = 0;
    if (m_path.empty() || m_maxTotalBytes <= 0)
        return;
    const LogPruneResult result =
        PruneLogFolder(m_programFolder, FileNameOf(m_path), m_maxTotalBytes, m_runFirstName);
    if (result.removedFiles == 0)
        return;
    char text[200];
    std::snprintf(text, sizeof text,
                  "[LOG]Removed %d old log files (%lld bytes): the log folder keeps at most %lld MB.",
                  result.removedFiles, result.removedBytes, m_maxTotalBytes / (1024 * 1024));
    m_endOffset = -1;
    const bool wasOpen = IsOpen();
    if (wasOpen || OpenCurrent()) {
        if (Append(HeaderFor(CRLog::kSymptom, TimeStamp12())))
            Append(BodyFor(CRLog::kSymptom, text));
        if (!wasOpen && m_series == 0)
            Close();
    }
    if (m_pruneListener)
        m_pruneListener(result);
}

std::string LogFile::PathForNow() const
{
    const std::string stamp = TimeStamp12();
    char name[64];
    std::snprintf(name, sizeof name, "connectlog_%.12s.log", stamp.c_str());
    return m_programFolder + name;
}

void LogFile::BuildPath()
{
    if (!m_folderAppended) {
        // Without a known folder there is no log (never a path relative to
        // the working folder).
        if (!m_programFolder.empty())
            m_programFolder += "log/";
        m_folderAppended = true;
    }
    if (m_programFolder.empty()) {
        m_path.clear();
        return;
    }
    m_path = PathForNow();
    platform::PathStatus folder;
    if (!platform::StatPath(m_programFolder, folder))
        MakeFolder(m_programFolder);  // one level; the program folder exists
}

std::string LogFile::CurrentPath()
{
    std::lock_guard<platform::SemaphoreLock> guard(m_lock);
    return m_path;
}

std::string LogFile::HeaderFor(int category, const std::string& stamp)
{
    const char* label = CRLog::CategoryLabel(category);
    char unknown[32];
    if (label == nullptr) {
        std::snprintf(unknown, sizeof unknown, "[CATEGORY=%d]", category);
        label = unknown;
    }
    char header[128];
    std::snprintf(header, sizeof header, "%.100s %.12s\n", label, stamp.c_str());
    return header;
}

std::string LogFile::BodyFor(int category, const std::string& text)
{
    if ((category >= CRLog::kSndNetInq && category <= CRLog::kSndCamSet) ||
        category == CRLog::kReceive) {
        static const char kDigits[] = "0123456789abcdef";
        std::string body;
        body.reserve(text.size() * 2 + 2);
        for (char c : text) {
            const unsigned char byte = static_cast<unsigned char>(c);
            body.push_back(kDigits[byte >> 4]);
            body.push_back(kDigits[byte & 0x0F]);
        }
        body += "\n\n";
        return body;
    }
    if (category >= CRLog::kRcvNetInq && category <= CRLog::kNetworkErr)
        return text + "\n\n";
    return "Not supported log format.\n";
}

bool LogFile::OpenCurrent()
{
    m_endOffset = -1;
    bool opened = Open(OpenMode::Keep);
    // The log folder may have been removed while the tool runs.
    if (!opened && MakeFolder(m_programFolder))
        opened = Open(OpenMode::Keep);
    if (!opened)
        return false;
    platform::PathStatus status;
    if (platform::StatPath(m_path, status)) {
        m_openDevice = status.device;
        m_openInode = status.index;
    } else {
        m_openDevice = m_openInode = 0;
    }
    return true;
}

bool LogFile::EnsureOpen(long long& size)
{
    if (IsOpen() && m_endOffset >= 0 && m_steadyNow() < m_nextPathCheck) {
        // Within a series, shortly after the last check: the file is the
        // one this writer left, at the size it left it.
        size = m_endOffset;
        return true;
    }
    if (IsOpen()) {
        m_nextPathCheck = m_steadyNow() + kPathCheckInterval;
        platform::PathStatus status;
        if (platform::StatPath(m_path, status) && status.device == m_openDevice && status.index == m_openInode) {
            size = status.size;
            return true;
        }
        Close();  // deleted or replaced while it was open
    }
    if (!OpenCurrent())
        return false;
    size = FileSize();
    return true;
}

bool LogFile::RotateIfNeeded(std::size_t length)
{
    const long long size = FileSize();
    if (size < 0 || size + static_cast<long long>(length) <= kMaxFileSize)
        return true;
    // Within the same second the new name is the current one: the same file
    // goes on, so the open file (in the folder that holds it) is kept.
    if (IsOpen() && PathForNow() == m_path)
        return true;
    Close();
    BuildPath();
    if (!OpenCurrent())
        return false;
    KeepUnderLimit();
    return true;
}

bool LogFile::Append(const std::string& text)
{
    if (!RotateIfNeeded(static_cast<std::size_t>(DiskLength(text))))
        return false;
    return SeekToEnd() == 0 && WriteText(text) == 0;
}

void LogFile::Log(int category, const std::string& text, const char* /*unit*/, int /*line*/)
{
    std::lock_guard<platform::SemaphoreLock> guard(m_lock);
    long long size = -1;
    if (!EnsureOpen(size))
        return;  // the entry is lost; the next one tries again
    const std::string header = HeaderFor(category, TimeStamp12());
    const std::string body = BodyFor(category, text);
    const long long headerLength = DiskLength(header);
    const long long bodyLength = DiskLength(body);
    // When neither the header's nor the body's rotation check moves to
    // another file (it fits, or the new name within the same second is the
    // current one), the entry is written with one write.
    const bool headerStays = size + headerLength <= kMaxFileSize || PathForNow() == m_path;
    const bool bodyStays = size + headerLength + bodyLength <= kMaxFileSize || PathForNow() == m_path;
    if (size >= 0 && headerStays && bodyStays) {
        // The file offset is at the end already when nobody changed the
        // file since this writer's last entry.
        if ((m_endOffset == size || SeekToEnd() == 0) && WriteText(header + body) == 0)
            m_endOffset = size + headerLength + bodyLength;
        else
            m_endOffset = -1;
    } else {
        m_endOffset = -1;
        if (Append(header))
            Append(body);
    }
    m_writtenSinceCheck += headerLength + bodyLength;
    if (m_writtenSinceCheck >= kMaxFileSize)
        KeepUnderLimit();
    if (m_series == 0)
        Close();
}

void LogFile::BeginSeries()
{
    std::lock_guard<platform::SemaphoreLock> guard(m_lock);
    ++m_series;
}

void LogFile::EndSeries()
{
    std::lock_guard<platform::SemaphoreLock> guard(m_lock);
    if (m_series > 0 && --m_series == 0)
        Close();
}

}  // namespace korvo
