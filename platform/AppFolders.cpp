/*
 * Decides where the program keeps its settings file and its state folder, and creates what is
 * needed. CurrentAppFolderSources gathers the facts from the system, ChooseAppFolders turns them
 * into paths without touching the system, and CreateAppFolders makes the folders;
 * ProgramAppFolders runs this chain once and keeps the result. A writable folder beside the
 * executable wins over the XDG folders. An empty path means that no place was found.
 */
#include "platform/AppFolders.h"

#include "platform/ExePath.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// An XDG variable counts only when it holds an absolute path.
std::string XdgBase(const std::string& variable, const std::string& home, const char* fallback)
{
    if (!variable.empty() && variable.front() == '/')
        return WithSlash(variable);
    // A relative home is refused too. With home "/home/u" and fallback ".config/" the result is
    // "/home/u/.config/".
    if (!home.empty() && home.front() == '/')
        return WithSlash(home) + fallback;
    return std::string();
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string AccountHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, hence the fallback size. The strings in
    // entry point into this buffer, so pw_dir has to be copied out before it goes.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return std::string();
    return found->pw_dir;
}

bool IsUnder(const std::string& folder, const std::string& root)
{
    // Plain prefix test. Both arguments need their closing slash, otherwise "/usr2" would count as
    // being under "/usr".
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
        // For "/a/b/" the partial paths are "", "/a" and "/a/b"; the closing slash adds no further
        // level.
        partial = folder.substr(0, slash);
        start = slash + 1;
        if (partial.empty())
            continue;  // the root
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also what mkdir gives when a plain file has the name, so the result is checked to
    // be a folder.
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

AppFolders ChooseAppFolders(const AppFolderSources& sources)
{
    AppFolders folders;
    if (!sources.executableFolder.empty() && sources.executableFolderWritable) {
        const std::string folder = WithSlash(sources.executableFolder);
        folders.besideExecutable = true;
        folders.stateFolder = folder;
        if (!sources.executableBaseName.empty())
            folders.settingsPath = folder + sources.executableBaseName + ".ini";
        return folders;
    }
    const std::string home = !sources.home.empty() ? sources.home : sources.accountHome;
    const std::string config = XdgBase(sources.xdgConfigHome, home, ".config/");
    const std::string state = XdgBase(sources.xdgStateHome, home, ".local/state/");
    const std::string name = kAppFolderName;
    if (!config.empty())
        folders.settingsPath = config + name + "/" + name + ".ini";
    if (!state.empty())
        folders.stateFolder = state + name + "/";
    return folders;
}

std::string WithSlash(std::string folder)
{
    // An empty folder stays empty; a slash added to it would turn "none" into the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

bool FolderWritableForProgram(const std::string& folder)
{
    if (folder.empty() || folder.front() != '/')
        return false;
    const std::string slashed = WithSlash(folder);
    // Refused before the access test, because root would pass that one even here. The added slash
    // makes "/usr" itself match.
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

bool CreateAppFolders(const AppFolders& folders)
{
    bool ok = true;
    if (folders.besideExecutable)
        return ok;  // the executable's folder exists; the log writer makes log/
    // The call stands before "&& ok" so that the second folder is still tried after the first has
    // failed.
    if (!folders.settingsPath.empty())
        ok = MakeFolders(folders.settingsPath.substr(0, folders.settingsPath.rfind('/')), 0700) && ok;
    if (!folders.stateFolder.empty())
        ok = MakeFolders(folders.LogFolder(), 0700) && ok;
    return ok;
}

const AppFolders& ProgramAppFolders()
{
    // Set up on the first call, so later changes to the environment have no effect. The paths are
    // handed out even if creating the folders failed.
    static const AppFolders folders = []() {
        AppFolders chosen = ChooseAppFolders(CurrentAppFolderSources());
        CreateAppFolders(chosen);
        return chosen;
    }();
    return folders;
}

}  // namespace platform
