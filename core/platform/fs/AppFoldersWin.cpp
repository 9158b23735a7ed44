// The folders of a Windows system: known folders of the shell, writability by
// a file created and removed.
#include "platform/fs/AppFolders.h"
#include "platform/fs/AppFoldersSystem.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/fs/ExePath.h"
#include "platform/fs/FileAccess.h"
#include "platform/fs/FilePath.h"
#include "platform/text/WinText.h"

namespace platform {
namespace {

std::string KnownFolder(const KNOWNFOLDERID& id, const wchar_t* variable)
{
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr)
        folder = Utf8FromPath(std::filesystem::path(path));
    ::CoTaskMemFree(path);  // also when the call failed
    if (folder.empty() && variable != nullptr)
        folder = Utf8FromPath(PathFromUtf8(EnvironmentUtf8(variable)));
    return folder.empty() ? folder : WithSlash(folder);
}

bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path path = PathFromUtf8(folder);
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

AppFolders ChooseAppFoldersOfThisSystem(const AppFolderSources& sources)
{
    return ChooseWindowsAppFolders(sources);
}

bool ProgramKeepsFilesIn(const std::string& folder)
{
    PathStatus marker;
    return !folder.empty() && StatPath(WithSlash(folder) + kPortableMarkerName, marker) && !marker.folder &&
           FolderWritableForProgram(folder);
}

bool FolderWritableForProgram(const std::string& folder)
{
    if (folder.empty() || !PathFromUtf8(folder).is_absolute())
        return false;
    PathStatus status;
    if (!StatPath(folder, status) || !status.folder)
        return false;
    // A file of a name nobody else uses, removed when its handle closes.
    const std::string base = WithSlash(folder) + ".korvo-write-check-" + std::to_string(::GetCurrentProcessId()) + "-";
    for (unsigned attempt = 0; attempt < 8; ++attempt) {
        const std::wstring probe = PathFromUtf8(base + std::to_string(::GetTickCount64()) + "-" +
                                                std::to_string(attempt)).native();
        const HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN |
                                                FILE_FLAG_DELETE_ON_CLOSE,
                                            nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

AppFolderSources CurrentAppFolderSources()
{
    AppFolderSources sources;
    sources.executableFolder = ExecutableFolder();
    sources.executableBaseName = ExecutableBaseName();
    sources.executableFolderWritable = FolderWritableForProgram(sources.executableFolder);
    PathStatus marker;
    sources.portableMarker = !sources.executableFolder.empty() &&
                             StatPath(sources.executableFolder + kPortableMarkerName, marker) && !marker.folder;
    sources.roamingAppData = KnownFolder(FOLDERID_RoamingAppData, L"APPDATA");
    sources.localAppData = KnownFolder(FOLDERID_LocalAppData, L"LOCALAPPDATA");
    return sources;
}

bool MakeOwnFolders(const std::string& folder)
{
    return MakeFolders(folder);
}

}  // namespace platform
