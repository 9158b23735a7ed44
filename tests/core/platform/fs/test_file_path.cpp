// UTF-8 paths of the program and the system's paths: names in any script
// round trip, and files under such names can be made, written, read back,
// examined and removed.
#include "platform/fs/FilePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/fs/AppFolders.h"
#include "platform/fs/FileAccess.h"
#include "platform/fs/Profile.h"
#include "tests/support/TempFolder.h"

namespace {

struct NameCase {
    const char* name;
    std::string utf8;
    std::wstring windows;  // the system's path on Windows
};

// "Zoë" and "张伟" written as UTF-8 bytes and as UTF-16 code units.
const NameCase kNames[] = {
    {"Ascii", "C:/Users/anna/KorvoIPSetup.ini", L"C:\\Users\\anna\\KorvoIPSetup.ini"},
    {"Latin", "C:/Users/Zo\xC3\xAB/AppData", L"C:\\Users\\Zo\u00EB\\AppData"},
    {"Chinese", "C:/Users/\xE5\xBC\xA0\xE4\xBC\x9F/Documents/", L"C:\\Users\\\u5F20\u4F1F\\Documents\\"},
    {"BeyondTheBasicPlane", "D:/\xF0\x9F\x93\xB7 cams/x.csv", L"D:\\\U0001F4F7 cams\\x.csv"},
    {"Share", "//server/share/Zo\xC3\xAB", L"\\\\server\\share\\Zo\u00EB"},
    {"Empty", "", L""},
};

class FilePathNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FilePathNames, RoundTrip)
{
    const NameCase& c = GetParam();
    const std::filesystem::path path = platform::PathFromUtf8(c.utf8);
    EXPECT_EQ(platform::Utf8FromPath(path), c.utf8);
#if defined(_WIN32)
    EXPECT_EQ(path.native(), c.windows);
#else
    EXPECT_EQ(path.native(), c.utf8);  // the bytes as they are
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, FilePathNames, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

#if defined(_WIN32)
TEST(FilePathTest, SystemSeparatorsBecomeSlashes)
{
    EXPECT_EQ(platform::Utf8FromPath(std::filesystem::path(L"C:\\Users\\Zo\u00EB\\x.ini")),
              "C:/Users/Zo\xC3\xAB/x.ini");
    // Not UTF-8: replaced, never thrown.
    EXPECT_EQ(platform::PathFromUtf8("C:/a\xFF").native(), std::wstring(L"C:\\a\uFFFD"));
}
#endif

struct FolderCase {
    const char* name;
    const char* folder;  // UTF-8
};

const FolderCase kFolders[] = {
    {"Ascii", "anna"},
    {"Latin", "Zo\xC3\xAB"},
    {"Chinese", "\xE5\xBC\xA0\xE4\xBC\x9F"},
    {"Mixed", "Zo\xC3\xAB \xE5\xBC\xA0\xE4\xBC\x9F"},
};

class FilesUnderNames : public ::testing::TestWithParam<FolderCase> {};

// A folder and files under the name: made, written with CR LF line ends,
// read back byte for byte, found under the same name by the system's
// listing, and removed.
TEST_P(FilesUnderNames, MadeWrittenReadAndRemoved)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    const std::string folder = temp.Path() + GetParam().folder + "/";
    ASSERT_TRUE(platform::MakeFolder(folder));
    EXPECT_TRUE(platform::FolderWritableForProgram(folder));

    // The system lists the folder under its real name, not a code page's.
    std::error_code ec;
    std::string listed;
    for (const auto& entry : std::filesystem::directory_iterator(platform::PathFromUtf8(temp.Path()), ec))
        listed += platform::Utf8FromPath(entry.path().filename()) + "|";
    EXPECT_EQ(listed, std::string(GetParam().folder) + "|");

    const std::string file = folder + GetParam().folder + ".csv";
    const std::string content = "a,b\r\n\xC3\xAB,\xE5\xBC\xA0\r\n";
    {
        platform::ExclusiveFile out;
        ASSERT_TRUE(out.Open(file, true));
        ASSERT_TRUE(out.WriteAll(content.data(), content.size()));
        EXPECT_EQ(out.Size(), static_cast<long long>(content.size()));
    }
    EXPECT_EQ(korvotest::ReadBytes(file), content);
    platform::PathStatus status;
    ASSERT_TRUE(platform::StatPath(file, status));
    EXPECT_EQ(status.size, static_cast<long long>(content.size()));
    EXPECT_FALSE(status.folder);

    const std::string ini = folder + "KorvoIPSetup.ini";
    ASSERT_TRUE(platform::WriteProfileString(ini, "Language", "Language", "cn"));
    EXPECT_EQ(platform::GetProfileString(ini, "Language", "Language", "en"), "cn");
    EXPECT_EQ(korvotest::ReadBytes(ini), "[Language]\r\nLanguage=cn\r\n");
    ASSERT_TRUE(platform::WriteProfileString(ini, "Language", "Language", "en"));  // replaces the file
    EXPECT_EQ(korvotest::ReadBytes(ini), "[Language]\r\nLanguage=en\r\n");

    EXPECT_TRUE(std::filesystem::remove(platform::PathFromUtf8(file), ec));
    EXPECT_TRUE(std::filesystem::remove(platform::PathFromUtf8(ini), ec));
    EXPECT_TRUE(std::filesystem::remove(platform::PathFromUtf8(folder), ec));
    EXPECT_FALSE(platform::StatPath(folder, status));
}

INSTANTIATE_TEST_SUITE_P(Cases, FilesUnderNames, ::testing::ValuesIn(kFolders),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

}  // namespace
