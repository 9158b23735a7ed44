// Whole-file writes that never lose the previous file: a fault at any byte
// leaves it as it was, no temporary file stays behind, links are replaced and
// never written through, new files are the owner's only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/fs/ReplaceFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("korvo-replace-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        SetWriteFaultForTesting(std::nullopt);
        fs::remove_all(m_dir);
    }
    std::string PathOf(const char* name) const { return (m_dir / name).string(); }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    std::size_t FilesInFolder() const
    {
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
    ASSERT_TRUE(ReplaceFileContent(path, "", error)) << error;
    EXPECT_EQ(Read(path), "");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ReplaceFileTest, AFaultAtAnyByteLeavesThePreviousFile)
{
    const std::string path = PathOf("report.csv");
    const std::string previous = "Line,MAC Address\r\n2,02-00-C0-A8-00-01\r\n";
    const std::string next = "Line,MAC Address\r\n2,02-00-C0-A8-00-02\r\n3,02-00-C0-A8-00-03\r\n";
    for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{18}, next.size() - 1}) {
        Write(path, previous);
        SetWriteFaultForTesting(after);
        std::string error;
        EXPECT_FALSE(ReplaceFileContent(path, next, error)) << after;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Read(path), previous) << after;
        EXPECT_EQ(FilesInFolder(), 1u) << "a temporary file was left, fault after " << after;
    }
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
    EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(ReplaceFileTest, TheCheckBeforeALongRunLeavesTheFileAlone)
{
    const std::string path = PathOf("backup.csv");
    Write(path, "the previous backup\r\n");
    std::string error;
    EXPECT_TRUE(CanCreateBeside(path, error)) << error;
    EXPECT_EQ(Read(path), "the previous backup\r\n");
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
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::string shared = PathOf("shared.csv");
    Write(shared, "old");
    ::chmod(shared.c_str(), 0644);
    ASSERT_TRUE(ReplaceFileContent(shared, "new", error)) << error;
    ASSERT_EQ(::stat(shared.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}
#endif

// Reading a whole file: its bytes up to the limit, or a refusal that leaves
// nothing half read; a missing file is not created.
TEST_F(ReplaceFileTest, ReadFileContentReadsUpToItsLimit)
{
    struct Case {
        const char* what;
        const char* name;  // nullptr: no such file
        std::string content;
        std::size_t maxBytes;
        ReadFileResult expected;
    };
    const std::string big(200000, 'x');
    const Case cases[] = {
        {"a line", "a.csv", "Group1-1,cam1\r\n", 100, ReadFileResult::Ok},
        {"empty", "b.csv", "", 10, ReadFileResult::Ok},
        {"exactly the limit, over several reads", "c.csv", big, big.size(), ReadFileResult::Ok},
        {"one byte over", "d.csv", big, big.size() - 1, ReadFileResult::TooLarge},
        {"missing", nullptr, "", 10, ReadFileResult::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.name != nullptr ? PathOf(c.name) : PathOf("missing.csv");
        if (c.name != nullptr)
            Write(path, c.content);
        std::string content = "left over";
        EXPECT_EQ(ReadFileContent(path, c.maxBytes, content), c.expected);
        EXPECT_EQ(content, c.expected == ReadFileResult::Ok ? c.content : std::string());
        EXPECT_EQ(fs::exists(path), c.name != nullptr);
    }
}

// A file the user may not write, and a file another program holds open for
// writing and renaming (a spreadsheet, an editor, a synchronised folder),
// read as well as any.
TEST_F(ReplaceFileTest, ReadFileContentReadsFilesOthersHoldOrProtect)
{
    const std::string path = PathOf("edited.csv");
    Write(path, "name,mac\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string content;
    EXPECT_EQ(ReadFileContent(path, 100, content), ReadFileResult::Ok);
    EXPECT_EQ(content, "name,mac\r\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
#ifdef _WIN32
    // Held with write and delete access, sharing everything: an open that
    // does not share writing and deleting in turn fails.
    const HANDLE holder = ::CreateFileW(fs::path(path).wstring().c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    content.clear();
    EXPECT_EQ(ReadFileContent(path, 100, content), ReadFileResult::Ok);
    EXPECT_EQ(content, "name,mac\r\n");
    ::CloseHandle(holder);
#endif
}

#ifdef _WIN32
// Another program holding the settings file open a moment (without sharing
// its deletion, as backup tools and indexers do) delays the write; one that
// keeps holding it makes the write fail, with the previous file intact.
TEST_F(ReplaceFileTest, AFileHeldOpenAMomentIsReplacedOnceLetGo)
{
    const std::string path = PathOf("KorvoIPSetup.ini");
    Write(path, "[Language]\r\nLanguage=en\r\n");
    const auto hold = [&] {
        return ::CreateFileW(fs::path(path).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    struct Case {
        const char* what;
        int releaseBeforeRetry;  // 0: never let go
        bool written;
        int retries;
    };
    const Case cases[] = {
        {"let go before the second attempt", 1, true, 1},
        {"let go before the fifth attempt", 4, true, 4},
        {"held throughout", 0, false, kRenameAttempts - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE holder = hold();
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        int retries = 0;
        SetRenameRetryHookForTesting([&] {
            ++retries;
            if (retries == c.releaseBeforeRetry) {
                ::CloseHandle(holder);
                holder = INVALID_HANDLE_VALUE;
            }
        });
        std::string error;
        EXPECT_EQ(ReplaceFileContent(path, "[Language]\r\nLanguage=cn\r\n", error), c.written) << error;
        SetRenameRetryHookForTesting({});
        if (holder != INVALID_HANDLE_VALUE)
            ::CloseHandle(holder);
        EXPECT_EQ(retries, c.retries);
        EXPECT_EQ(Read(path), c.written ? "[Language]\r\nLanguage=cn\r\n" : "[Language]\r\nLanguage=en\r\n");
        EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file left
        Write(path, "[Language]\r\nLanguage=en\r\n");
    }
}
#endif

}  // namespace
}  // namespace platform
