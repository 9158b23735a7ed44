#include "files/FileOperation.h"

#include <cstdio>
#include <mutex>

#include "platform/fs/ExePath.h"
#include "platform/text/LocalTime.h"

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
        source = g_timeSource;
    }
    return source ? source() : std::time(nullptr);
}

// Local time of one reading of the clock; false when the conversion fails.
bool LocalNow(std::tm& out)
{
    const std::time_t now = Now();
    return platform::LocalTime(now, out);
}

}  // namespace

FileOperation::FileOperation()
{
    std::string folderOverride;
    {
        std::lock_guard<std::mutex> guard(g_settingsMutex);
        folderOverride = g_folderOverride;
    }
    if (!folderOverride.empty()) {
        m_programFolder = folderOverride;
    } else {
        // The executable's folder holds the drive (if the system has drive
        // letters) already: it is the whole part.
        m_programFolder = JoinProgramFolder(std::string(), platform::ExecutableFolder());
    }
}

FileOperation::~FileOperation()
{
    Close();
}

std::string FileOperation::JoinProgramFolder(const std::string& drive, const std::string& folder)
{
    return drive + folder;
}

bool FileOperation::Open(OpenMode mode)
{
    Close();
    if (m_path.empty())
        return false;
    // Exclusive sharing: nobody else may have the file open through this
    // class. The file is taken before it is emptied, so a failed open never
    // touches the content.
    if (!m_file.Open(m_path, mode == OpenMode::Truncate))
        return false;
    ForgetReadAhead();
    return true;
}

void FileOperation::Close()
{
    m_file.Close();  // also gives the file free
    ForgetReadAhead();
}

int FileOperation::NextByte()
{
    if (!m_pushback.empty()) {
        const int c = static_cast<unsigned char>(m_pushback.back());
        m_pushback.pop_back();
        return c;
    }
    if (m_bufferPos == m_bufferLen) {
        if (!m_file.IsOpen())
            return -1;
        const long long n = m_file.Read(m_buffer, sizeof m_buffer);
        if (n <= 0)
            return -1;
        m_bufferPos = 0;
        m_bufferLen = static_cast<std::size_t>(n);
    }
    return static_cast<unsigned char>(m_buffer[m_bufferPos++]);
}

int FileOperation::PeekByte()
{
    const int c = NextByte();
    if (c >= 0)
        m_pushback.push_back(static_cast<char>(c));
    return c;
}

void FileOperation::ForgetReadAhead()
{
    m_bufferPos = m_bufferLen = 0;
    m_pushback.clear();
}

bool FileOperation::DropReadAhead()
{
    const std::size_t ahead = (m_bufferLen - m_bufferPos) + m_pushback.size();
    ForgetReadAhead();
    if (ahead == 0)
        return true;
    return m_file.SeekBy(-static_cast<long long>(ahead));
}

// Reads the next line, at most limit characters of it when limit is not 0.
// A line ends at LF or CR LF; a CR not followed by LF is text.
int FileOperation::ReadLineLimited(std::string& text, std::size_t limit)
{
    text.clear();
    int c = NextByte();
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
            if (next == '\n') {
                NextByte();
            } else if (next == '\r') {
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

int FileOperation::ReadLine(std::string& text)
{
    return ReadLineLimited(text, 0);
}

int FileOperation::ReadShortLine(std::string& text)
{
    return ReadLineLimited(text, kShortLineMax);
}

int FileOperation::SeekToEnd()
{
    if (!m_file.IsOpen())
        return 1;
    ForgetReadAhead();
    return m_file.SeekToEnd() ? 0 : 1;
}

int FileOperation::WriteText(const std::string& text)
{
    if (!m_file.IsOpen() || !DropReadAhead())
        return 1;
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return m_file.WriteAll(out.data(), out.size()) ? 0 : 1;
}

long long FileOperation::FileSize() const
{
    if (m_file.IsOpen())
        return m_file.Size();
    platform::PathStatus status;
    if (m_path.empty() || !platform::StatPath(m_path, status))
        return -1;
    return status.size;
}

std::string FileOperation::TimeStamp12()
{
    std::tm t{};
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

std::string FileOperation::TimeStamp12Long()
{
    std::tm t{};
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

void FileOperation::SetTimeSource(std::function<std::time_t()> source)
{
    std::lock_guard<std::mutex> guard(g_settingsMutex);
    g_timeSource = std::move(source);
}

void FileOperation::SetProgramFolderOverride(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(g_settingsMutex);
    g_folderOverride = folder;
}

bool FileOperation::ProgramFolderOverridden()
{
    std::lock_guard<std::mutex> guard(g_settingsMutex);
    return !g_folderOverride.empty();
}

}  // namespace korvo
