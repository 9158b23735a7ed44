// The folders of a Linux (POSIX) system: XDG base directories, the account's
// home folder, writability by access().
#include "platform/fs/AppFolders.h"
#include "platform/fs/AppFoldersSystem.h"

#include "platform/fs/ExePath.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string AccountHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return std::string();
    return found->pw_dir;
}

bool IsUnder(const std::string& folder, const std::string& root)
{
    return folder.compare(0, root.size(), root) == 0;
}

// mkdir -p with the given mode for the levels it creates.
bool MakeFolders(const std::string& folder, mode_t mode)
{
    if (folder.empty())
        return false;
    std::string partial;
    std::size_t start = 0;
    while (start < folder.size()) {
        std::size_t slash = folder.find('/', start);
        if (slash == std::string::npos)
            slash = folder.size();
        partial = folder.substr(0, slash);
        start = slash + 1;
        if (partial.empty())
            continue;  // the root
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

AppFolders ChooseAppFoldersOfThisSystem(const AppFolderSources& sources)
{
    return ChooseAppFolders(sources);
}

bool ProgramKeepsFilesIn(const std::string& folder)
{
    return FolderWritableForProgram(folder);
}

bool FolderWritableForProgram(const std::string& folder)
{
    if (folder.empty() || folder.front() != '/')
        return false;
    const std::string slashed = WithSlash(folder);
    for (const char* system : {"/usr/", "/bin/", "/sbin/"}) {
        if (IsUnder(slashed, system))
            return false;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK) == 0;
}

AppFolderSources CurrentAppFolderSources()
{
    AppFolderSources sources;
    sources.executableFolder = ExecutableFolder();
    sources.executableBaseName = ExecutableBaseName();
    sources.executableFolderWritable = FolderWritableForProgram(sources.executableFolder);
    sources.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    sources.xdgStateHome = Environment("XDG_STATE_HOME");
    sources.home = Environment("HOME");
    if (sources.home.empty())
        sources.accountHome = AccountHome();
    return sources;
}

bool MakeOwnFolders(const std::string& folder)
{
    return MakeFolders(folder, 0700);
}

}  // namespace platform
