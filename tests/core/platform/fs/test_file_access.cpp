// Files the program holds exclusively, and the facts about a path the log
// writer uses: one holder at a time, content kept or emptied, positions,
// sizes, identities, folders.
#include "platform/fs/FileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/fs/AppFolders.h"
#include "platform/fs/FilePath.h"
#include "tests/core/platform/fs/WritableFolderChecks.h"
#include "tests/support/TempFolder.h"

namespace {

struct OpenCase {
    const char* name;
    bool exists;
    const char* before;
    bool truncate;
    const char* after;  // content once opened
};

const OpenCase kOpenCases[] = {
    {"MissingIsCreated", false, "", false, ""},
    {"MissingIsCreatedEmptied", false, "", true, ""},
    {"ContentKept", true, "one\r\ntwo\r\n", false, "one\r\ntwo\r\n"},
    {"ContentEmptied", true, "one\r\ntwo\r\n", true, ""},
};

class ExclusiveFileOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ExclusiveFileOpen, KeepsOrEmpties)
{
    const OpenCase& c = GetParam();
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    const std::string path = temp.Path() + "file.csv";
    if (c.exists)
        korvotest::WriteBytes(path, c.before);
    platform::ExclusiveFile file;
    ASSERT_TRUE(file.Open(path, c.truncate));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), static_cast<long long>(std::string(c.after).size()));
    char buffer[64];
    const long long n = file.Read(buffer, sizeof buffer);
    ASSERT_GE(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), c.after);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);  // end of file
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(korvotest::ReadBytes(path), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExclusiveFileOpen, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

// While one object holds the file no other can open it, and a refused
// emptying open leaves the content alone.
TEST(ExclusiveFileTest, OneHolderAtATime)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    const std::string path = temp.Path() + "connectlog.log";
    korvotest::WriteBytes(path, "kept\r\n");
    platform::ExclusiveFile first;
    platform::ExclusiveFile second;
    ASSERT_TRUE(first.Open(path, false));
    EXPECT_FALSE(second.Open(path, false));
    EXPECT_FALSE(second.Open(path, true));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(korvotest::ReadBytes(path), "kept\r\n");  // others may still read it
    first.Close();
    EXPECT_TRUE(second.Open(path, true));
    EXPECT_EQ(second.Size(), 0);
}

TEST(ExclusiveFileTest, PositionsAndWrites)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    const std::string path = temp.Path() + "file.log";
    korvotest::WriteBytes(path, "abcdef");
    platform::ExclusiveFile file;
    ASSERT_TRUE(file.Open(path, false));
    char buffer[4];
    ASSERT_EQ(file.Read(buffer, 4), 4);
    ASSERT_TRUE(file.SeekBy(-2));
    ASSERT_TRUE(file.WriteAll("XY\r\n", 4));  // over "cdef"
    EXPECT_EQ(file.Size(), 6);
    ASSERT_TRUE(file.SeekToEnd());
    ASSERT_TRUE(file.WriteAll("z", 1));
    EXPECT_FALSE(file.SeekBy(-100));  // before the start
    file.Close();
    EXPECT_EQ(korvotest::ReadBytes(path), "abXY\r\nz");

    platform::ExclusiveFile closed;
    EXPECT_EQ(closed.Read(buffer, 4), -1);
    EXPECT_FALSE(closed.WriteAll("x", 1));
    EXPECT_FALSE(closed.SeekToEnd());
    EXPECT_EQ(closed.Size(), -1);
}

TEST(ExclusiveFileTest, OpenFailsWhereNoFileCanBe)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    platform::ExclusiveFile file;
    EXPECT_FALSE(file.Open("", false));
    EXPECT_FALSE(file.Open(temp.Path() + "missing/file.log", false));
    EXPECT_FALSE(file.Open(temp.Path(), false));  // a folder
    EXPECT_FALSE(file.IsOpen());
}

TEST(PathStatusTest, IdentitySizeAndKind)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    const std::string a = temp.Path() + "a.log";
    const std::string b = temp.Path() + "b.log";
    korvotest::WriteBytes(a, "12345");
    korvotest::WriteBytes(b, "");

    platform::PathStatus first, again, other, folder, missing;
    ASSERT_TRUE(platform::StatPath(a, first));
    EXPECT_EQ(first.size, 5);
    EXPECT_FALSE(first.folder);
    // The file held open by another object is still examined.
    platform::ExclusiveFile held;
    ASSERT_TRUE(held.Open(a, false));
    ASSERT_TRUE(platform::StatPath(a, again));
    EXPECT_EQ(again.device, first.device);
    EXPECT_EQ(again.index, first.index);
    ASSERT_TRUE(platform::StatPath(b, other));
    EXPECT_FALSE(other.device == first.device && other.index == first.index);
    EXPECT_EQ(other.size, 0);
    ASSERT_TRUE(platform::StatPath(temp.Path(), folder));
    EXPECT_TRUE(folder.folder);
    EXPECT_FALSE(platform::StatPath(temp.Path() + "missing.log", missing));
    EXPECT_FALSE(platform::StatPath("", missing));
}

struct MakeFolderCase {
    const char* name;
    const char* folder;  // under the temporary folder
    bool made;
};

const MakeFolderCase kMakeFolderCases[] = {
    {"New", "log", true},
    {"NewWithSlash", "log/", true},
    {"ThereAlready", "there", true},
    {"ParentMissing", "missing/log", false},
};

class MakeFolderTest : public ::testing::TestWithParam<MakeFolderCase> {};

TEST_P(MakeFolderTest, MakesOneLevel)
{
    const MakeFolderCase& c = GetParam();
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    ASSERT_TRUE(platform::MakeFolder(temp.Path() + "there"));
    const std::string folder = temp.Path() + c.folder;
    EXPECT_EQ(platform::MakeFolder(folder), c.made);
    platform::PathStatus status;
    EXPECT_EQ(platform::StatPath(folder, status) && status.folder, c.made);
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeFolderTest, ::testing::ValuesIn(kMakeFolderCases),
                         [](const ::testing::TestParamInfo<MakeFolderCase>& info) { return info.param.name; });

// The program folder test of both systems: an existing folder this process
// can write, with or without its last '/'.
TEST(ProgramFolderTest, WritableFolders)
{
    korvotest::TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    korvotest::WriteBytes(temp.Path() + "file", "x");
    korvotest::ExpectWritableFolderAnswers(temp.Path());
    // The test leaves nothing behind.
    EXPECT_EQ(korvotest::ReadBytes(temp.Path() + "file"), "x");
    std::size_t entries = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(platform::PathFromUtf8(temp.Path()), ec)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

}  // namespace
