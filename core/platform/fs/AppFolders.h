// Where the tool keeps its settings file and its connection log folder.
//
// Beside the executable when the executable's folder is writable (a build
// or a copied program folder): "<exe folder><base name>.ini" and
// "<exe folder>log/". Otherwise (an installed package) in the user's
// folders of the XDG base directory rules:
//   $XDG_CONFIG_HOME/KorvoIPSetup/KorvoIPSetup.ini   (default $HOME/.config)
//   $XDG_STATE_HOME/KorvoIPSetup/log/                (default $HOME/.local/state)
// A variable that is unset, empty or not an absolute path takes its
// default; without HOME the home folder of the user's account is used.
// On Windows a program folder's writability does not tell a copy from an
// installation (run once as administrator, an installed program may write
// into Program Files): there the files lie beside the executable only when
// a file named "portable" lies beside it too (the zip and the build folders
// carry one, the installer removes it) and the folder is writable.
// Otherwise the user's folders are the roaming and the local application
// data folders (known folders RoamingAppData and LocalAppData, as a rule
// %APPDATA% and %LOCALAPPDATA%):
//   <RoamingAppData>/KorvoIPSetup/KorvoIPSetup.ini
//   <LocalAppData>/KorvoIPSetup/log/
// A known folder that is unknown or not an absolute path leaves its path
// empty. All paths are UTF-8 with '/' between the names (platform/fs/FilePath.h).
// When no folder can be found the paths are empty: the settings take their
// defaults and connection log entries are lost.
#pragma once

#include <string>

namespace platform {

// Name of the folder under the XDG folders, and of the settings file there.
inline constexpr const char* kAppFolderName = "KorvoIPSetup";
// Windows: the file beside the executable that marks a portable copy.
inline constexpr const char* kPortableMarkerName = "portable";

struct AppFolders {
    std::string settingsPath;  // full path of the settings file, or empty
    std::string stateFolder;   // folder that holds "log/", ends with '/', or empty
    bool besideExecutable = false;

    // The connection log folder ("log/" in the state folder), or empty.
    std::string LogFolder() const { return stateFolder.empty() ? std::string() : stateFolder + "log/"; }
};

// What the choice depends on; every text as found (empty = unset).
struct AppFolderSources {
    std::string executableFolder;  // ends with '/', empty if unknown
    std::string executableBaseName;
    bool executableFolderWritable = false;
    bool portableMarker = false;  // Windows: kPortableMarkerName beside the executable
    std::string xdgConfigHome;
    std::string xdgStateHome;
    std::string home;         // $HOME
    std::string accountHome;  // home folder of the user's account
    std::string roamingAppData;  // Windows: known folder RoamingAppData
    std::string localAppData;    // Windows: known folder LocalAppData
};

// The choice of a Linux system (XDG folders); touches nothing.
AppFolders ChooseAppFolders(const AppFolderSources& sources);
// The choice of a Windows system (application data folders, where '\' and
// '/' both separate names); touches nothing.
AppFolders ChooseWindowsAppFolders(const AppFolderSources& sources);
// The one of the two for the system the program runs on.
AppFolders ChooseAppFoldersOfThisSystem(const AppFolderSources& sources);

// True when the program may keep its files in the folder: it exists and is
// writable by this process, and it is not a system program folder (/usr,
// /bin, /sbin: read-only by convention, also for root). On Windows the test
// is creating (and removing) a file there, as the access rights of a folder
// do not tell.
bool FolderWritableForProgram(const std::string& folder);
// True when the program whose executable lies in the folder keeps its files
// there (as the folder choice above decides): Linux, the folder is writable
// for it; Windows, a portable copy (the marker beside it) in a writable
// folder, so an installed program run once as administrator does not count.
bool ProgramKeepsFilesIn(const std::string& folder);

// The folder with one trailing '/' (an empty folder stays empty).
std::string WithSlash(std::string folder);

// The sources of this process: its executable, its environment, its user.
AppFolderSources CurrentAppFolderSources();

// Creates the folders of the choice that are missing (the XDG ones with
// their parents, mode 0700 as the XDG rules ask; on Windows with the rights
// they inherit from the application data folder). False when one could not
// be made.
bool CreateAppFolders(const AppFolders& folders);

// The folders of this process: chosen and created on the first call, the
// same afterwards.
const AppFolders& ProgramAppFolders();

}  // namespace platform
