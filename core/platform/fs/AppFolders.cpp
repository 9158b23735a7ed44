#include "platform/fs/AppFolders.h"

#include "platform/fs/AppFoldersSystem.h"

namespace platform {
namespace {

// An XDG variable counts only when it holds an absolute path.
std::string XdgBase(const std::string& variable, const std::string& home, const char* fallback)
{
    if (!variable.empty() && variable.front() == '/')
        return WithSlash(variable);
    if (!home.empty() && home.front() == '/')
        return WithSlash(home) + fallback;
    return std::string();
}

// A Windows folder with '/' between the names and at the end; empty unless
// it is absolute ("C:/..." or "//server/share/...").
std::string WindowsBase(std::string folder)
{
    for (char& c : folder) {
        if (c == '\\')
            c = '/';
    }
    const bool drive = folder.size() >= 3 &&
                       ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z')) &&
                       folder[1] == ':' && folder[2] == '/';
    const bool share = folder.size() >= 3 && folder[0] == '/' && folder[1] == '/' && folder[2] != '/';
    return drive || share ? WithSlash(folder) : std::string();
}

// The settings file and the state folder beside the executable.
AppFolders BesideExecutable(const AppFolderSources& sources)
{
    AppFolders folders;
    const std::string folder = WithSlash(sources.executableFolder);
    folders.besideExecutable = true;
    folders.stateFolder = folder;
    if (!sources.executableBaseName.empty())
        folders.settingsPath = folder + sources.executableBaseName + ".ini";
    return folders;
}

}  // namespace

AppFolders ChooseAppFolders(const AppFolderSources& sources)
{
    AppFolders folders;
    if (!sources.executableFolder.empty() && sources.executableFolderWritable)
        return BesideExecutable(sources);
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

AppFolders ChooseWindowsAppFolders(const AppFolderSources& sources)
{
    AppFolders folders;
    if (!sources.executableFolder.empty() && sources.portableMarker && sources.executableFolderWritable)
        return BesideExecutable(sources);
    const std::string roaming = WindowsBase(sources.roamingAppData);
    const std::string local = WindowsBase(sources.localAppData);
    const std::string name = kAppFolderName;
    if (!roaming.empty())
        folders.settingsPath = roaming + name + "/" + name + ".ini";
    if (!local.empty())
        folders.stateFolder = local + name + "/";
    return folders;
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

bool CreateAppFolders(const AppFolders& folders)
{
    bool ok = true;
    if (folders.besideExecutable)
        return ok;  // the executable's folder exists; the log writer makes log/
    if (!folders.settingsPath.empty())
        ok = MakeOwnFolders(folders.settingsPath.substr(0, folders.settingsPath.rfind('/'))) && ok;
    if (!folders.stateFolder.empty())
        ok = MakeOwnFolders(folders.LogFolder()) && ok;
    return ok;
}

const AppFolders& ProgramAppFolders()
{
    static const AppFolders folders = []() {
        AppFolders chosen = ChooseAppFoldersOfThisSystem(CurrentAppFolderSources());
        CreateAppFolders(chosen);
        return chosen;
    }();
    return folders;
}

}  // namespace platform
