// Whole-file writes that never lose the previous file: a fault at any byte
// leaves it as it was, no temporary file stays behind, links are replaced and
// never written through, new files are the owner's only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ReplaceFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own, so that counting its entries shows whether a write
// left a temporary file behind.
class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("korvo-replace-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The seed and test name can repeat from one run to the next, so a leftover folder is
        // removed first; its files would spoil the counts.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // The write fault is set outside the fixture and outlives a test. Clearing it here covers
        // a test that ends early, which would otherwise make writes in later tests fail.
        SetWriteFaultForTesting(std::nullopt);
        fs::remove_all(m_dir);
    }
    // Only builds the path. The name may contain folders, and none of them is created.
    std::string PathOf(const char* name) const { return (m_dir / name).string(); }
    static std::string Read(const std::string& path)
    {
        // Binary mode keeps CR LF visible to the comparisons. A missing file reads as an empty
        // string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& path, const std::string& content)
    {
        // The temporary stream closes at the end of the statement, so the content is written out
        // before the caller goes on.
        std::ofstream(path, std::ios::binary) << content;
    }
    std::size_t FilesInFolder() const
    {
        // Counts direct entries only, folders as well as files.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
};

TEST_F(ReplaceFileTest, WritesANewFileAndReplacesAnOldOne)
{
    const std::string path = PathOf("export.CSV");
    std::string error;
    ASSERT_TRUE(ReplaceFileContent(path, "first\r\n", error)) << error;
    EXPECT_EQ(Read(path), "first\r\n");
    ASSERT_TRUE(ReplaceFileContent(path, "second, longer\r\n", error)) << error;
    EXPECT_EQ(Read(path), "second, longer\r\n");
    // Empty content is a valid write: it leaves an empty file and does not count as a failure or
    // delete the file.
    ASSERT_TRUE(ReplaceFileContent(path, "", error)) << error;
    EXPECT_EQ(Read(path), "");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReplaceFileTest, AFaultAtAnyByteLeavesThePreviousFile)
{
    const std::string path = PathOf("report.csv");
    const std::string previous = "Line,MAC Address\r\n2,02-00-C0-A8-00-01\r\n";
    const std::string next = "Line,MAC Address\r\n2,02-00-C0-A8-00-02\r\n3,02-00-C0-A8-00-03\r\n";
    // The faults fall before the first byte, after one byte, after the 18 bytes of the header line
    // with its CR LF, and one byte before the end. The new content has 18 + 21 + 21 = 60 bytes, so
    // the last fault comes after 59, when nearly everything has been written.
    for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{18}, next.size() - 1}) {
        // Restored in each round, so that damage done in one round cannot be mistaken for damage
        // in the next.
        Write(path, previous);
        SetWriteFaultForTesting(after);
        std::string error;
        EXPECT_FALSE(ReplaceFileContent(path, next, error)) << after;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Read(path), previous) << after;
        EXPECT_EQ(FilesInFolder(), 1u) << "a temporary file was left, fault after " << after;
    }
    // With the fault cleared the same write succeeds, which shows that the failures above came
    // from the fault and not from the path or content.
    SetWriteFaultForTesting(std::nullopt);
    std::string error;
    EXPECT_TRUE(ReplaceFileContent(path, next, error)) << error;
    EXPECT_EQ(Read(path), next);
}

TEST_F(ReplaceFileTest, AMissingFolderFailsAndCreatesNothing)
{
    const std::string path = PathOf("no/such/folder/x.CSV");
    std::string error;
    EXPECT_FALSE(CanCreateBeside(path, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ReplaceFileContent(path, "x", error));
    // Neither the check nor the write may create the missing folders; even the first one, "no",
    // would be counted here.
    EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(ReplaceFileTest, TheCheckBeforeALongRunLeavesTheFileAlone)
{
    const std::string path = PathOf("backup.csv");
    Write(path, "the previous backup\r\n");
    std::string error;
    EXPECT_TRUE(CanCreateBeside(path, error)) << error;
    EXPECT_EQ(Read(path), "the previous backup\r\n");
    // The check must not leave a trial file beside the existing one.
    EXPECT_EQ(FilesInFolder(), 1u);
}

#ifndef _WIN32
TEST_F(ReplaceFileTest, ALinkIsReplacedNotWrittenThrough)
{
    const std::string target = PathOf("elsewhere.txt");
    Write(target, "not yours\n");
    const std::string path = PathOf("export.CSV");
    fs::create_symlink(target, path);
    std::string error;
    ASSERT_TRUE(ReplaceFileContent(path, "export\r\n", error)) << error;
    EXPECT_EQ(Read(target), "not yours\n");
    // Reading through the path would give the new content even if the link had been followed, so
    // the untouched target and this test of the link itself are what tell the two apart.
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(Read(path), "export\r\n");
}

TEST_F(ReplaceFileTest, NewFilesAreTheOwnersOnlyAndReplacedOnesKeepTheirMode)
{
    const std::string fresh = PathOf("new.csv");
    std::string error;
    ASSERT_TRUE(ReplaceFileContent(fresh, "x", error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::string shared = PathOf("shared.csv");
    Write(shared, "old");
    ::chmod(shared.c_str(), 0644);
    ASSERT_TRUE(ReplaceFileContent(shared, "new", error)) << error;
    ASSERT_EQ(::stat(shared.c_str(), &info), 0);
    // The old file's 0644 carries over to the replacement; without that step it would end up with
    // the 0600 of a new file.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}
#endif

}  // namespace
}  // namespace platform
