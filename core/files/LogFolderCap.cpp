#include "files/LogFolderCap.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/fs/FilePath.h"

namespace korvo {

long long LogFolderMaxBytes(unsigned megabytes)
{
    // Widened before multiplying: 4096 MB is 4294967296 bytes, more than 32 bits hold.
    return static_cast<long long>(megabytes) * 1024 * 1024;
}

namespace {

bool IsLogFileName(const std::string& name)
{
    const std::string prefix = "connectlog_";
    const std::string suffix = ".log";
    // Something must stand between prefix and suffix: "connectlog_.log", exactly 15 characters, is
    // refused.
    return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

LogPruneResult PruneLogFolder(const std::string& folder, const std::string& keepName, long long maxBytes,
                              const std::string& runFirstName)
{
    LogPruneResult result;
    if (maxBytes <= 0 || folder.empty())
        return result;
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<std::string, long long>> files;  // name, size
    long long total = 0;
    // A folder that cannot be opened gives the end iterator, so nothing is removed.
    for (fs::directory_iterator it(platform::PathFromUtf8(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        if (!it->is_regular_file(statError) || statError)
            continue;
        const std::string name = platform::Utf8FromPath(it->path().filename());
        if (!IsLogFileName(name))
            continue;
        const auto size = static_cast<long long>(it->file_size(statError));
        if (statError)
            continue;
        files.emplace_back(name, size);
        total += size;
    }
    std::sort(files.begin(), files.end());
    for (const auto& [name, size] : files) {
        if (total <= maxBytes)
            break;
        if (name == keepName)
            continue;
        std::error_code removeError;
        // The two texts are joined as they are, so folder must end with its separator. A failed
        // removal leaves the total unchanged and the next name is tried.
        if (!fs::remove(platform::PathFromUtf8(folder + name), removeError) || removeError)
            continue;
        total -= size;
        ++result.removedFiles;
        result.removedBytes += size;
        if (name < runFirstName)
            result.removedEarlierRuns = true;
    }
    return result;
}

}  // namespace korvo
