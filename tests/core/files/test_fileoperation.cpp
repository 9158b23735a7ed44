// Text file access: CR LF line ends, open modes, exclusive opening, short
// lines, file size, program folder and time stamps.
#include <gtest/gtest.h>

#include "tests/support/PortableTime.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "files/FileOperation.h"
#include "platform/fs/ExePath.h"
#include "tests/support/TempFolder.h"

using korvo::FileOperation;
using korvotest::ReadBytes;
using korvotest::TempFolder;
using korvotest::WriteBytes;

namespace {

// Takes calendar values in UTC. std::tm counts years from 1900 and months from 0, so December 2026
// is stored as 126 and 11; the fields not set here stay zero.
std::time_t Utc(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return korvotest::UtcTime(t);
}

class FileOperationTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running; with an empty folder path, File()
    // would name files in the working folder.
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }
    // The time source is static and outlives the fixture, so a test's clock must not reach the
    // next test.
    void TearDown() override { FileOperation::SetTimeSource({}); }

    // Joins without a separator and so relies on the folder path ending in a slash.
    std::string File(const char* name) const { return folder.Path() + name; }

    TempFolder folder;
};

TEST_F(FileOperationTest, WriteTextEndsEveryLineInCrLf)
{
    // Only "\n" is changed, and no line end is added to a text that lacks one. The strings with a
    // NUL need their lengths, 4 and 5, because a plain literal would end at the NUL.
    struct Case {
        std::string text;
        std::string bytes;
    } const cases[] = {
        {"a,b\nc,d\n", "a,b\r\nc,d\r\n"},
        {"no line end", "no line end"},
        {"\n\n", "\r\n\r\n"},
        {"", ""},
        {std::string("x\0y\n", 4), std::string("x\0y\r\n", 5)},
        {"\xff\x02%s\n", "\xff\x02%s\r\n"},
    };
    for (const auto& c : cases) {
        FileOperation file;
        file.SetPath(File("write.txt"));
        // All cases share one path, so each open has to discard the bytes of the case before.
        ASSERT_TRUE(file.Open(FileOperation::OpenMode::Truncate));
        EXPECT_EQ(file.WriteText(c.text), 0);
        file.Close();
        EXPECT_EQ(ReadBytes(File("write.txt")), c.bytes) << c.text;
    }
}

TEST_F(FileOperationTest, ReadLineRemovesLineEnds)
{
    // A CR is removed only as part of CR LF; alone, inside a line or at the end of the file, it is
    // data. The 5000 character line must come back in one read.
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } const cases[] = {
        {"a,b\r\nc,d\r\n", {"a,b", "c,d"}},
        {"a\nb", {"a", "b"}},
        {"last without end", {"last without end"}},
        {"", {}},
        {"\r\n\r\n", {"", ""}},
        {"a\rb\r\n", {"a\rb"}},
        {"x\r", {"x\r"}},
        {std::string(5000, 'z') + "\r\nshort\r\n", {std::string(5000, 'z'), "short"}},
    };
    for (const auto& c : cases) {
        WriteBytes(File("read.txt"), c.bytes);
        FileOperation file;
        file.SetPath(File("read.txt"));
        ASSERT_TRUE(file.Open(FileOperation::OpenMode::Keep));
        std::vector<std::string> lines;
        std::string line;
        // The result, not the text, tells an empty line from the end: "\r\n\r\n" gives two empty
        // lines with result 0, an empty file gives none.
        while (file.ReadLine(line) == 0)
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.bytes.substr(0, 40);
        // Reading on after the end keeps returning 1 and clears what the string held.
        EXPECT_EQ(file.ReadLine(line), 1);
        EXPECT_TRUE(line.empty());
    }
}

TEST_F(FileOperationTest, ReadShortLineCutsAt31Characters)
{
    const std::string l31(31, 'a');
    const std::string l40 = std::string(31, 'b') + "123456789";
    // A line of 40 characters comes back as 31 and then 9. When exactly 31 characters were read,
    // the line end behind them is consumed too, otherwise an empty read would appear before
    // "next". A CR without LF at that place is kept for the next read.
    struct Case {
        std::string bytes;
        std::vector<std::string> reads;
    } const cases[] = {
        {"short\r\nnext\r\n", {"short", "next"}},
        {l31 + "\r\nnext\r\n", {l31, "next"}},
        {l31 + "\nnext", {l31, "next"}},
        {l40 + "\r\nnext\r\n", {std::string(31, 'b'), "123456789", "next"}},
        {l31 + "\rx\r\n", {l31, "\rx"}},
        {l31 + "\r", {l31, "\r"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        WriteBytes(File("short.txt"), c.bytes);
        FileOperation file;
        file.SetPath(File("short.txt"));
        ASSERT_TRUE(file.Open(FileOperation::OpenMode::Keep));
        std::vector<std::string> reads;
        std::string text;
        while (file.ReadShortLine(text) == 0) {
            EXPECT_LE(text.size(), 31u);
            reads.push_back(text);
        }
        EXPECT_EQ(reads, c.reads) << c.bytes;
    }
}

TEST_F(FileOperationTest, OpenModesKeepOrTruncateAndCreate)
{
    const std::string path = File("modes.csv");
    FileOperation file;
    file.SetPath(path);

    // missing: both modes create the file
    ASSERT_TRUE(file.Open(FileOperation::OpenMode::Keep));
    file.Close();
    EXPECT_EQ(ReadBytes(path), "");
    // Removed so that the truncating mode also meets a missing file.
    std::filesystem::remove(path);
    ASSERT_TRUE(file.Open(FileOperation::OpenMode::Truncate));
    file.Close();
    EXPECT_TRUE(std::filesystem::exists(path));

    WriteBytes(path, "kept\r\n");
    ASSERT_TRUE(file.Open(FileOperation::OpenMode::Keep));
    // Four letters and CR LF: the size counts the bytes on disk, not the characters ReadLine
    // returns.
    EXPECT_EQ(file.FileSize(), 6);
    std::string line;
    EXPECT_EQ(file.ReadLine(line), 0);
    EXPECT_EQ(line, "kept");
    file.Close();
    EXPECT_EQ(ReadBytes(path), "kept\r\n");

    ASSERT_TRUE(file.Open(FileOperation::OpenMode::Truncate));
    // The content goes at the open itself, before anything is written.
    EXPECT_EQ(file.FileSize(), 0);
    EXPECT_EQ(file.WriteText("new\n"), 0);
    file.Close();
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST_F(FileOperationTest, SecondExclusiveOpenFailsUntilClosed)
{
    const std::string path = File("locked.log");
    WriteBytes(path, "content\r\n");
    FileOperation first;
    first.SetPath(path);
    ASSERT_TRUE(first.Open(FileOperation::OpenMode::Keep));

    // The truncating mode matters most: if it emptied the file before finding it held, the check
    // after the loop would read nothing.
    for (auto mode : {FileOperation::OpenMode::Keep, FileOperation::OpenMode::Truncate}) {
        FileOperation second;
        second.SetPath(path);
        EXPECT_FALSE(second.Open(mode));
        EXPECT_FALSE(second.IsOpen());
        EXPECT_EQ(second.WriteText("x"), 1);
    }
    // the refused truncating open left the content alone
    EXPECT_EQ(ReadBytes(path), "content\r\n");

    // Closing is enough to release the file; the first object still exists when the third one
    // opens it.
    first.Close();
    FileOperation third;
    third.SetPath(path);
    EXPECT_TRUE(third.Open(FileOperation::OpenMode::Keep));
}

TEST_F(FileOperationTest, SeekToEndAppendsAndWriteFollowsReading)
{
    const std::string path = File("append.log");
    WriteBytes(path, "one\r\ntwo\r\n");
    FileOperation file;
    file.SetPath(path);
    ASSERT_TRUE(file.Open(FileOperation::OpenMode::Keep));
    // Needed for appending, because Keep starts at the beginning of the file, as the read after
    // the next open shows.
    EXPECT_EQ(file.SeekToEnd(), 0);
    EXPECT_EQ(file.WriteText("three\n"), 0);
    // 10 bytes were there and "three" with CR LF adds 7; the size is already right before Close.
    EXPECT_EQ(file.FileSize(), 17);
    file.Close();
    EXPECT_EQ(ReadBytes(path), "one\r\ntwo\r\nthree\r\n");

    // a write after a read goes to the position after the line read, not
    // after whatever was read ahead
    ASSERT_TRUE(file.Open(FileOperation::OpenMode::Keep));
    std::string line;
    ASSERT_EQ(file.ReadLine(line), 0);
    // Overwrites bytes 5 to 7, the old "two", without a line end. The position is then before the
    // old CR LF, so the next read gives an empty line.
    EXPECT_EQ(file.WriteText("TWO"), 0);
    ASSERT_EQ(file.ReadLine(line), 0);
    EXPECT_EQ(line, "");
    ASSERT_EQ(file.ReadLine(line), 0);
    EXPECT_EQ(line, "three");
    file.Close();
    EXPECT_EQ(ReadBytes(path), "one\r\nTWO\r\nthree\r\n");
}

TEST_F(FileOperationTest, FailuresAreResultsNotErrors)
{
    FileOperation file;
    EXPECT_FALSE(file.Open(FileOperation::OpenMode::Keep));  // no path
    file.SetPath(File("missing-folder/x.csv"));
    EXPECT_FALSE(file.Open(FileOperation::OpenMode::Keep));
    // Without an open file the operations return 1. The size returns -1, because 0 is the valid
    // size of an empty file.
    EXPECT_EQ(file.SeekToEnd(), 1);
    EXPECT_EQ(file.WriteText("x\n"), 1);
    EXPECT_EQ(file.FileSize(), -1);
    std::string line = "old";
    EXPECT_EQ(file.ReadLine(line), 1);
    EXPECT_EQ(file.ReadShortLine(line), 1);

    // a folder opens read-only at best: the open mode needs write access
    file.SetPath(folder.Path());
    EXPECT_FALSE(file.Open(FileOperation::OpenMode::Keep));
}

TEST_F(FileOperationTest, TimeStamps)
{
    // The stamps use local time while the cases are given in UTC; in another zone the digits would
    // be shifted.
    korvotest::UseUtcAsLocalTime();
    struct Case {
        std::time_t when;
        // The short stamp has a two digit year and goes down to the second; the long one has a
        // four digit year and stops at the minute. Both have 12 characters.
        const char* stamp12;
        const char* stamp12Long;
    } const cases[] = {
        {Utc(2026, 12, 8, 22, 5, 9), "261208220509", "202612082205"},
        {Utc(2017, 12, 1, 15, 30, 0), "171201153000", "201712011530"},
        {Utc(2000, 1, 1, 0, 0, 0), "000101000000", "200001010000"},
        {Utc(1999, 12, 31, 23, 59, 59), "991231235959", "199912312359"},
        // conversion to local time fails: date 0, time -1
        {std::numeric_limits<std::time_t>::max(), "000000-1-1-1", "00000000-1-1"},
    };
    for (const auto& c : cases) {
        FileOperation::SetTimeSource([&c] { return c.when; });
        EXPECT_EQ(FileOperation::TimeStamp12(), c.stamp12);
        EXPECT_EQ(FileOperation::TimeStamp12Long(), c.stamp12Long);
    }

    // same second, same stamp; the long stamp holds for the whole minute
    std::time_t now = Utc(2026, 3, 4, 5, 6, 0);
    // The clock holds a reference to now, so the additions below move it. It has to be replaced
    // before now goes out of scope.
    FileOperation::SetTimeSource([&now] { return now; });
    const std::string a = FileOperation::TimeStamp12();
    const std::string la = FileOperation::TimeStamp12Long();
    EXPECT_EQ(FileOperation::TimeStamp12(), a);
    // 05:06:00 becomes 05:06:59, which changes the short stamp only; one second later the minute
    // is 05:07 and the long stamp changes as well.
    now += 59;
    EXPECT_NE(FileOperation::TimeStamp12(), a);
    EXPECT_EQ(FileOperation::TimeStamp12Long(), la);
    now += 1;
    EXPECT_NE(FileOperation::TimeStamp12Long(), la);

    // the system clock gives 12 digits
    FileOperation::SetTimeSource({});
    const std::string real = FileOperation::TimeStamp12();
    ASSERT_EQ(real.size(), 12u);
    EXPECT_EQ(real.find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(FileOperationTest, ProgramFolderIsTheExecutablesFolder)
{
    const std::string exe = platform::ExecutablePath();
    ASSERT_FALSE(exe.empty());
#ifdef _WIN32
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "test_fileoperation.exe");
#else
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "test_fileoperation");
#endif
    // The base name has no extension, so the same value holds on Windows, where the file name ends
    // in ".exe".
    EXPECT_EQ(platform::ExecutableBaseName(), "test_fileoperation");
    EXPECT_EQ(platform::ExecutableFolder(), exe.substr(0, exe.rfind('/') + 1));

    FileOperation plain;
    EXPECT_EQ(plain.ProgramFolder(), platform::ExecutableFolder());
    EXPECT_EQ(plain.ProgramFolder().back(), '/');
    EXPECT_TRUE(plain.Path().empty());
    EXPECT_FALSE(plain.IsOpen());

    FileOperation::SetProgramFolderOverride(folder.Path());
    // The folder is taken at construction: this object keeps the override after it was emptied,
    // and an object made afterwards gets the executable's folder again.
    FileOperation overridden;
    FileOperation::SetProgramFolderOverride("");
    EXPECT_EQ(overridden.ProgramFolder(), folder.Path());
    FileOperation restored;
    EXPECT_EQ(restored.ProgramFolder(), platform::ExecutableFolder());
}

// The two parts are put together as they are, with no separator added and no length limit.
TEST(FileOperationJoin, ProgramFolderParts)
{
    // 1 + 253 + 1 makes 255 characters; adding "x/" gives 257, and the deep path below has 603.
    const std::string f255 = "/" + std::string(253, 'd') + "/";
    EXPECT_EQ(FileOperation::JoinProgramFolder("", "/opt/korvo/"), "/opt/korvo/");
    EXPECT_EQ(FileOperation::JoinProgramFolder("C:", "\\tools\\"), "C:\\tools\\");
    EXPECT_EQ(FileOperation::JoinProgramFolder("", f255), f255);
    // Longer parts are kept whole: a cut one would name another folder.
    EXPECT_EQ(FileOperation::JoinProgramFolder("", f255 + "x/"), f255 + "x/");
    const std::string deep = "/" + std::string(300, 'a') + "/" + std::string(300, 'b') + "/";
    EXPECT_EQ(FileOperation::JoinProgramFolder("", deep), deep);
    EXPECT_EQ(FileOperation::JoinProgramFolder(std::string(256, 'C'), "/"), std::string(256, 'C') + "/");
}

}  // namespace
