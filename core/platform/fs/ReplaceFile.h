// Writing a whole file so that no failure loses the previous one: the
// exports, korvoctl's reports and table files, the settings file; and
// reading a whole input file within a size limit.
// Qt-free; POSIX and Windows. Paths are UTF-8.
//
// Threads: the functions may be called from any thread; the write fault for
// tests is process-wide.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Makes `content` the whole content of the file at `path`. The bytes go to a
// new temporary file in the same folder (created exclusively, so a planted
// file or symbolic link of that name is never written through), are flushed
// to the disk, and the temporary file is then renamed over the target: a
// failure at any point leaves the previous file exactly as it was, and
// removes the temporary file. A symbolic link at `path` is replaced by the
// file, its target left alone. A new file is readable and writable by its
// owner only (exports and reports hold a site's inventory); a replaced file
// keeps its permissions. False with the reason in `error`.
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error);

// True when a file can be created in the folder of `path`: a temporary file
// is created exclusively there and removed. Nothing at `path` is touched (a
// check before a long run must not empty the file it will replace).
bool CanCreateBeside(const std::string& path, std::string& error);

enum class ReadFileResult { Ok, CannotOpen, TooLarge, ReadError };

// The whole content of the file at `path`, opened for reading only (a
// read-only file, or one on a read-only medium, reads as well as any), at
// most `maxBytes`: a larger file, or a pipe that sends more, is refused
// without reading on, so no input fills the memory. Nothing is created.
ReadFileResult ReadFileContent(const std::string& path, std::size_t maxBytes, std::string& content);

// Tests: from now on every ReplaceFileContent fails as a full disk would
// after writing this many bytes of its temporary file; nullopt ends that.
void SetWriteFaultForTesting(std::optional<std::size_t> afterBytes);

// Windows: a backup tool, indexer, virus scanner or synchronised folder that
// holds the target open for a moment makes replacing it fail with a sharing
// or access error; ReplaceFileContent tries again, kRenameAttempts times in
// all, kRenamePauseMs apart, before the write counts as failed.
inline constexpr int kRenameAttempts = 20;
inline constexpr int kRenamePauseMs = 50;

// Tests: called before each further attempt to put the new file in place
// (Windows), on the writing thread; an empty function ends that.
void SetRenameRetryHookForTesting(std::function<void()> hook);

}  // namespace platform
