// The connection log: the listener of the diagnostic log that appends every
// entry to "connectlog_<time stamp>.log" in the folder "log" beside the
// executable (for an installed program: in the user's state folder, see
// platform/fs/AppFolders.h), starting a new file when an entry's header or
// body would take the current one beyond 1 MiB; within the second that
// named the current file the new name is the same, and that file goes on
// past 1 MiB. The folder's log files together stay under a limit
// (files/LogFolderCap.h): after every new file and every 1 MiB written, the
// oldest files go, and an entry says so.
//
// Entry: a header line "<label> <TimeStamp12>", then the body: sent frames
// (categories 0 to 3) and received datagrams (13) as one line of lower-case
// hexadecimal digits, categories 4 to 12 as their text, each followed by an
// empty line. A category outside 0 to 13 shows the label "[CATEGORY=<n>]"
// and the single body line "Not supported log format.". Lines end in CR LF.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "files/DiagLog.h"
#include "files/FileOperation.h"
#include "files/LogFolderCap.h"
#include "platform/thread/Sync.h"

namespace korvo {

class LogFile : public CRLog::Listener, public FileOperation {
public:
    static constexpr long long kMaxFileSize = 1048576;

    // Builds the first file path and creates the log folder when missing.
    LogFile();
    // A log in the given folder instead (created, one level, when missing);
    // an empty folder gives no log: every entry is lost. For the
    // command-line companion's log folder of its own choice.
    explicit LogFile(const std::string& logFolder);
    ~LogFile() override;

    // Writes one entry; the source unit and line are not written. An entry
    // that cannot be written is lost silently. The entry is handed to the
    // operating system whole before Log returns.
    void Log(int category, const std::string& text, const char* unit, int line) override;

    // While a series runs (a thread writes many entries in a row) the file
    // stays open between entries instead of being opened and closed for
    // each; every entry is still written at once. The path is checked every
    // 20 ms: a file deleted or replaced meanwhile is opened (created) again.
    // The file is closed when the last series ends.
    void BeginSeries() override;
    void EndSeries() override;

    // The log folder's limit in bytes (LogFolderMaxBytes of the setting
    // [Log] MaxTotalMB; 0: none), checked at once. Default: 512 MB.
    void SetMaxTotalBytes(long long bytes);
    // Told on the writing thread, with the log's lock held, after old files
    // were removed: it must only hand the news on (post a message).
    using PruneListener = std::function<void(const LogPruneResult&)>;
    void SetPruneListener(PruneListener listener);

    // Path of the current log file.
    std::string CurrentPath();
    // Folder of the log files, ending with '/'; empty when there is none.
    const std::string& LogFolder() const { return m_programFolder; }

    // Tests only: the clock that times the path checks of a series
    // (std::chrono::steady_clock::now unless set). Set it before the first
    // entry.
    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;
    void SetSteadyClockForTesting(SteadyClock clock) { m_steadyNow = std::move(clock); }

    // Header line and body of an entry as passed to WriteText.
    static std::string HeaderFor(int category, const std::string& stamp);
    static std::string BodyFor(int category, const std::string& text);

private:
    void BuildPath();
    // Before writing a text of `length` characters: moves to a new file
    // when the current one would exceed kMaxFileSize. False when the new
    // file cannot be opened (the entry ends).
    bool RotateIfNeeded(std::size_t length);
    bool OpenCurrent();
    // The file is open and still the one at the current path; opens it
    // otherwise.
    // size: the file's size.
    bool EnsureOpen(long long& size);
    // The path a new file would get now (the current time stamp).
    std::string PathForNow() const;
    // Writes text at the end of the file, after a rotation check.
    bool Append(const std::string& text);
    // Removes the oldest files beyond the folder's limit; logs and tells
    // what it removed.
    void KeepUnderLimit();

    bool m_folderAppended = false;
    long long m_maxTotalBytes = LogFolderMaxBytes(kDefaultLogFolderMaxMB);
    long long m_writtenSinceCheck = 0;
    std::string m_runFirstName;  // file name of this writer's first file
    PruneListener m_pruneListener;
    platform::SemaphoreLock m_lock;
    int m_series = 0;             // series running; the file stays open while > 0
    unsigned long long m_openDevice = 0;  // identity of the open file
    unsigned long long m_openInode = 0;
    long long m_endOffset = -1;  // file offset after this writer's last entry; -1 unknown
    // While a series keeps the file open, the path is checked (deleted or
    // replaced file) at most this often.
    static constexpr std::chrono::milliseconds kPathCheckInterval{20};
    std::chrono::steady_clock::time_point m_nextPathCheck{};
    SteadyClock m_steadyNow = [] { return std::chrono::steady_clock::now(); };
};

}  // namespace korvo
