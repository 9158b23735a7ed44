// Where the settings file and the connection log folder go: beside the
// executable when its folder is writable, else in the user's XDG folders.
#include "platform/fs/AppFolders.h"
#include "platform/fs/FileAccess.h"
#include "tests/core/platform/fs/WritableFolderChecks.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

using platform::AppFolders;
using platform::AppFolderSources;

namespace {

struct FolderCase {
    const char* name;
    AppFolderSources sources;
    const char* settingsPath;
    const char* logFolder;
    bool besideExecutable;
};

AppFolderSources Sources(const char* exeFolder, bool writable, const char* config, const char* state,
                         const char* home, const char* accountHome = "")
{
    AppFolderSources s;
    s.executableFolder = exeFolder;
    s.executableBaseName = "KorvoIPSetup";
    s.executableFolderWritable = writable;
    s.xdgConfigHome = config;
    s.xdgStateHome = state;
    s.home = home;
    s.accountHome = accountHome;
    return s;
}

class ChooseAppFoldersTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ChooseAppFoldersTest, ChoosesTheFolders)
{
    const FolderCase& c = GetParam();
    const AppFolders folders = platform::ChooseAppFolders(c.sources);
    EXPECT_EQ(folders.settingsPath, c.settingsPath);
    EXPECT_EQ(folders.LogFolder(), c.logFolder);
    EXPECT_EQ(folders.besideExecutable, c.besideExecutable);
}

const FolderCase kFolderCases[] = {
    {"WritableExeFolder", Sources("/opt/k/bin/", true, "/x/config", "/x/state", "/home/u"),
     "/opt/k/bin/KorvoIPSetup.ini", "/opt/k/bin/log/", true},
    {"ReadOnlyExeFolderWithXdgVariables", Sources("/usr/bin/", false, "/x/config", "/x/state/", "/home/u"),
     "/x/config/KorvoIPSetup/KorvoIPSetup.ini", "/x/state/KorvoIPSetup/log/", false},
    {"ReadOnlyExeFolderWithoutXdgVariables", Sources("/usr/bin/", false, "", "", "/home/u"),
     "/home/u/.config/KorvoIPSetup/KorvoIPSetup.ini", "/home/u/.local/state/KorvoIPSetup/log/", false},
    {"OneXdgVariableSet", Sources("/usr/bin/", false, "", "/x/state", "/home/u/"),
     "/home/u/.config/KorvoIPSetup/KorvoIPSetup.ini", "/x/state/KorvoIPSetup/log/", false},
    {"RelativeXdgVariablesAreIgnored", Sources("/usr/bin/", false, "rel/config", "state", "/home/u"),
     "/home/u/.config/KorvoIPSetup/KorvoIPSetup.ini", "/home/u/.local/state/KorvoIPSetup/log/", false},
    {"HomeUnsetTakesTheAccountHome", Sources("/usr/bin/", false, "", "", "", "/var/lib/u"),
     "/var/lib/u/.config/KorvoIPSetup/KorvoIPSetup.ini", "/var/lib/u/.local/state/KorvoIPSetup/log/", false},
    {"HomeUnsetXdgVariablesStillCount", Sources("/usr/bin/", false, "/x/config", "/x/state", ""),
     "/x/config/KorvoIPSetup/KorvoIPSetup.ini", "/x/state/KorvoIPSetup/log/", false},
    {"RelativeHomeIsNoHome", Sources("/usr/bin/", false, "", "", "home/u"), "", "", false},
    {"NoFolderAtAll", Sources("/usr/bin/", false, "", "", ""), "", "", false},
    {"UnknownExecutableFolder", Sources("", true, "", "", "/home/u"),
     "/home/u/.config/KorvoIPSetup/KorvoIPSetup.ini", "/home/u/.local/state/KorvoIPSetup/log/", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChooseAppFoldersTest, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// The Windows rule, a choice among given folders that runs on every system.
AppFolderSources WindowsSources(const char* exeFolder, bool writable, const char* roaming, const char* local,
                                bool portableMarker = false)
{
    AppFolderSources s;
    s.executableFolder = exeFolder;
    s.executableBaseName = "KorvoIPSetup";
    s.executableFolderWritable = writable;
    s.portableMarker = portableMarker;
    s.roamingAppData = roaming;
    s.localAppData = local;
    // Linux variables play no part on Windows.
    s.xdgConfigHome = "/x/config";
    s.xdgStateHome = "/x/state";
    s.home = "/home/u";
    return s;
}

class ChooseWindowsAppFoldersTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ChooseWindowsAppFoldersTest, ChoosesTheFolders)
{
    const FolderCase& c = GetParam();
    const AppFolders folders = platform::ChooseWindowsAppFolders(c.sources);
    EXPECT_EQ(folders.settingsPath, c.settingsPath);
    EXPECT_EQ(folders.LogFolder(), c.logFolder);
    EXPECT_EQ(folders.besideExecutable, c.besideExecutable);
}

// "Zoë" and "张伟" as UTF-8.
#define KORVO_ZOE "Zo\xC3\xAB"
#define KORVO_ZHANG_WEI "\xE5\xBC\xA0\xE4\xBC\x9F"

const FolderCase kWindowsFolderCases[] = {
    {"PortableCopyKeepsItsFilesBesideIt",
     WindowsSources("D:/Tools/Korvo/", true, "C:/Users/u/AppData/Roaming", "C:/Users/u/AppData/Local", true),
     "D:/Tools/Korvo/KorvoIPSetup.ini", "D:/Tools/Korvo/log/", true},
    // Run as administrator, an installed program may write into Program
    // Files; without the marker it still keeps its files in the user's.
    {"InstalledProgramRunAsAdministrator",
     WindowsSources("C:/Program Files/Korvo/", true, "C:/Users/u/AppData/Roaming", "C:/Users/u/AppData/Local"),
     "C:/Users/u/AppData/Roaming/KorvoIPSetup/KorvoIPSetup.ini", "C:/Users/u/AppData/Local/KorvoIPSetup/log/",
     false},
    {"CopyWithoutTheMarker",
     WindowsSources("D:/Tools/Korvo/", true, "C:/Users/u/AppData/Roaming", "C:/Users/u/AppData/Local"),
     "C:/Users/u/AppData/Roaming/KorvoIPSetup/KorvoIPSetup.ini", "C:/Users/u/AppData/Local/KorvoIPSetup/log/",
     false},
    // A portable copy on a read-only share cannot keep its files there.
    {"PortableCopyInAFolderItMayNotWrite",
     WindowsSources("//srv/tools/Korvo/", false, "C:/Users/u/AppData/Roaming", "C:/Users/u/AppData/Local", true),
     "C:/Users/u/AppData/Roaming/KorvoIPSetup/KorvoIPSetup.ini", "C:/Users/u/AppData/Local/KorvoIPSetup/log/",
     false},
    {"InstalledProgramTakesTheAppDataFolders",
     WindowsSources("C:/Program Files/Korvo/", false, "C:/Users/u/AppData/Roaming/", "C:/Users/u/AppData/Local/"),
     "C:/Users/u/AppData/Roaming/KorvoIPSetup/KorvoIPSetup.ini", "C:/Users/u/AppData/Local/KorvoIPSetup/log/",
     false},
    {"BackslashesBecomeSlashes",
     WindowsSources("C:/Program Files/Korvo/", false, "C:\\Users\\u\\AppData\\Roaming",
                    "C:\\Users\\u\\AppData\\Local\\"),
     "C:/Users/u/AppData/Roaming/KorvoIPSetup/KorvoIPSetup.ini", "C:/Users/u/AppData/Local/KorvoIPSetup/log/",
     false},
    {"UserNamesInAnyScript",
     WindowsSources("C:/Program Files/Korvo/", false, "C:/Users/" KORVO_ZOE "/AppData/Roaming",
                    "C:/Users/" KORVO_ZHANG_WEI "/AppData/Local"),
     "C:/Users/" KORVO_ZOE "/AppData/Roaming/KorvoIPSetup/KorvoIPSetup.ini",
     "C:/Users/" KORVO_ZHANG_WEI "/AppData/Local/KorvoIPSetup/log/", false},
    {"NetworkShare", WindowsSources("C:/Program Files/Korvo/", false, "\\\\srv\\home\\u", "//srv/home/u/local"),
     "//srv/home/u/KorvoIPSetup/KorvoIPSetup.ini", "//srv/home/u/local/KorvoIPSetup/log/", false},
    {"LowerCaseDrive", WindowsSources("C:/Program Files/Korvo/", false, "c:/r", "c:/l"),
     "c:/r/KorvoIPSetup/KorvoIPSetup.ini", "c:/l/KorvoIPSetup/log/", false},
    {"RelativeFoldersAreIgnored", WindowsSources("C:/Program Files/Korvo/", false, "AppData/Roaming", "C:AppData"),
     "", "", false},
    {"RootOfTheCurrentDriveIsNotAbsolute", WindowsSources("C:/Program Files/Korvo/", false, "/Users/u", "\\Users"),
     "", "", false},
    {"LocalFolderUnknown", WindowsSources("C:/Program Files/Korvo/", false, "C:/R", ""),
     "C:/R/KorvoIPSetup/KorvoIPSetup.ini", "", false},
    {"RoamingFolderUnknown", WindowsSources("C:/Program Files/Korvo/", false, "", "C:/L"), "",
     "C:/L/KorvoIPSetup/log/", false},
    {"UnknownExecutableFolder", WindowsSources("", true, "C:/R", "C:/L", true), "C:/R/KorvoIPSetup/KorvoIPSetup.ini",
     "C:/L/KorvoIPSetup/log/", false},
};

#undef KORVO_ZOE
#undef KORVO_ZHANG_WEI

INSTANTIATE_TEST_SUITE_P(Cases, ChooseWindowsAppFoldersTest, ::testing::ValuesIn(kWindowsFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

TEST(AppFoldersTest, ThisSystemsRule)
{
    const AppFolderSources s = WindowsSources("/usr/bin/", false, "C:/R", "C:/L");
    const AppFolders chosen = platform::ChooseAppFoldersOfThisSystem(s);
#if defined(_WIN32)
    EXPECT_EQ(chosen.settingsPath, platform::ChooseWindowsAppFolders(s).settingsPath);
    EXPECT_EQ(chosen.settingsPath, "C:/R/KorvoIPSetup/KorvoIPSetup.ini");
#else
    EXPECT_EQ(chosen.settingsPath, platform::ChooseAppFolders(s).settingsPath);
    EXPECT_EQ(chosen.settingsPath, "/x/config/KorvoIPSetup/KorvoIPSetup.ini");
#endif
}

TEST(AppFoldersTest, SettingsFileBesideExecutableIsNamedAfterIt)
{
    AppFolderSources s = Sources("/work/build/bin/", true, "", "", "/home/u");
    s.executableBaseName = "test_app_shell";
    EXPECT_EQ(platform::ChooseAppFolders(s).settingsPath, "/work/build/bin/test_app_shell.ini");
}

TEST(AppFoldersTest, WritableFolders)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    std::ofstream(temp.Path() + "file") << "x";
    korvotest::ExpectWritableFolderAnswers(temp.Path());
    // System program folders never hold the program's files, even where
    // this process (root) could write there.
    EXPECT_FALSE(platform::FolderWritableForProgram("/usr/bin/"));
    EXPECT_FALSE(platform::FolderWritableForProgram("/usr/local/bin"));
    EXPECT_FALSE(platform::FolderWritableForProgram("/bin/"));
    EXPECT_FALSE(platform::FolderWritableForProgram("/sbin"));
}

// The Linux rule on disk (XDG folders, mode 0700); Windows has no such
// folders or modes, and its folders are made by CreatesTheFoldersOfThisSystem.
#if !defined(_WIN32)
TEST(AppFoldersTest, CreatesTheUserFoldersPrivately)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    const AppFolders folders = platform::ChooseAppFolders(
        Sources("/usr/bin/", false, "", (temp.Path() + "state").c_str(), (temp.Path() + "home").c_str()));
    ASSERT_TRUE(platform::CreateAppFolders(folders));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() + "home/.config/KorvoIPSetup"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() + "state/KorvoIPSetup/log"));
    EXPECT_FALSE(std::filesystem::exists(folders.settingsPath));  // only the folder is made
    struct stat st {};
    ASSERT_EQ(::stat((temp.Path() + "home/.config").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Made again when already there.
    EXPECT_TRUE(platform::CreateAppFolders(folders));
}

TEST(AppFoldersTest, CreationFailsWhereAFileBlocksTheWay)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    std::ofstream(temp.Path() + "state") << "not a folder";
    const AppFolders folders = platform::ChooseAppFolders(
        Sources("/usr/bin/", false, (temp.Path() + "config").c_str(), (temp.Path() + "state").c_str(), ""));
    EXPECT_FALSE(platform::CreateAppFolders(folders));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() + "config/KorvoIPSetup"));
}
#endif

// The rule of this system on disk, under user names in other scripts.
TEST(AppFoldersTest, CreatesTheFoldersOfThisSystem)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    const std::string zoe = temp.Path() + "Zo\xC3\xAB/";
    const std::string zhangWei = temp.Path() + "\xE5\xBC\xA0\xE4\xBC\x9F/";
    AppFolderSources s = Sources("", false, (zoe + "config").c_str(), (zoe + "state").c_str(), "");
    s.roamingAppData = zhangWei + "Roaming";
    s.localAppData = zhangWei + "Local";
    const AppFolders folders = platform::ChooseAppFoldersOfThisSystem(s);
#if defined(_WIN32)
    EXPECT_EQ(folders.settingsPath, zhangWei + "Roaming/KorvoIPSetup/KorvoIPSetup.ini");
    EXPECT_EQ(folders.LogFolder(), zhangWei + "Local/KorvoIPSetup/log/");
#else
    EXPECT_EQ(folders.settingsPath, zoe + "config/KorvoIPSetup/KorvoIPSetup.ini");
    EXPECT_EQ(folders.LogFolder(), zoe + "state/KorvoIPSetup/log/");
#endif
    ASSERT_TRUE(platform::CreateAppFolders(folders));
    platform::PathStatus status;
    const std::string settingsFolder = folders.settingsPath.substr(0, folders.settingsPath.rfind('/'));
    EXPECT_TRUE(platform::StatPath(settingsFolder, status) && status.folder);
    EXPECT_TRUE(platform::StatPath(folders.LogFolder(), status) && status.folder);
    EXPECT_FALSE(platform::StatPath(folders.settingsPath, status));  // only the folder is made
    EXPECT_TRUE(platform::CreateAppFolders(folders));                 // made again when already there
}

TEST(AppFoldersTest, BesideTheExecutableNothingIsCreated)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    const AppFolders folders =
        platform::ChooseAppFolders(Sources(temp.Path().c_str(), true, "", "", (temp.Path() + "home").c_str()));
    EXPECT_TRUE(platform::CreateAppFolders(folders));
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

}  // namespace
