// The connection log folder's limit: its log files ("connectlog_*.log")
// together hold at most the setting [Log] MaxTotalMB (default 512 MB); when
// they hold more, the oldest go first. A flood of datagrams (every one is
// logged) then cannot fill the disk.
#pragma once

#include <string>

namespace korvo {

inline constexpr unsigned kDefaultLogFolderMaxMB = 512;

// The limit in bytes of a setting in megabytes; 0 means no limit.
long long LogFolderMaxBytes(unsigned megabytes);

struct LogPruneResult {
    int removedFiles = 0;
    long long removedBytes = 0;
    // A removed file was older than `runFirstName`: the flood pushed out the
    // history of earlier runs, which the operator is told.
    bool removedEarlierRuns = false;
};

// Removes the oldest log files of `folder` (named by their time stamps, so
// the name orders them) until the log files total at most `maxBytes`; the
// file named `keepName` (the one being written) is never removed. Other files
// of the folder are neither counted nor touched. A limit of 0 or less
// removes nothing.
// Tested in: tests/core/files/test_logfile.cpp (LogFileTest.Prune*).
LogPruneResult PruneLogFolder(const std::string& folder, const std::string& keepName, long long maxBytes,
                              const std::string& runFirstName);

}  // namespace korvo
