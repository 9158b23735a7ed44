// The connection log file: entry format, rotation at 1 MiB, recreation,
// lost entries and whole entries from several threads.
#include <gtest/gtest.h>

#include "tests/support/PortableTime.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/DiagLog.h"
#include "files/FileOperation.h"
#include "files/LogFile.h"
#include "files/LogFolderCap.h"
#include "tests/support/TempFolder.h"

using korvo::FileOperation;
using korvo::LogFile;
using korvotest::ReadBytes;
using korvotest::TempFolder;
using korvotest::WriteBytes;

namespace {

constexpr long long kMiB = 1048576;

// UTC calendar values to a time: the month is counted from 0 and the year from 1900, as std::tm
// wants them.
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

const std::time_t kT = Utc(2026, 12, 8, 22, 5, 9);  // 261208220509
// The literal is split because "\x02E" would read the E as another hex digit. The length is 1 + 4
// + 7 + 2 = 14.
const std::string kFrame("\x02" "ENQ:" "network" "\xff\x03", 14);

// A clock for the time stamps: hands out the queued times one per reading,
// then keeps the last one.
class TestClock {
public:
    void Set(std::time_t t)
    {
        // Logging threads may read the clock at the same time, and a reading also changes the
        // queue.
        std::lock_guard<std::mutex> guard(m_mutex);
        // Queued times are dropped, otherwise the new time would take effect only after they were
        // used up.
        m_queue.clear();
        m_last = t;
    }
    void Queue(std::initializer_list<std::time_t> times)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_queue.assign(times);
    }
    std::time_t Read()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // After Queue({a, b}) the readings are a, b, b and so on, since the last time handed out
        // is remembered.
        if (!m_queue.empty()) {
            m_last = m_queue.front();
            m_queue.pop_front();
        }
        return m_last;
    }

private:
    std::mutex m_mutex;
    std::deque<std::time_t> m_queue;
    std::time_t m_last = 0;
};

// Formats the stamp apart from FileOperation, so that expected file names do not come from the
// code under test. A tm_year of 126 gives "26".
std::string Stamp(std::time_t t)
{
    const std::tm tm = korvotest::UtcParts(t);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%02d%02d%02d", tm.tm_year % 100, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        korvotest::UseUtcAsLocalTime();
        CRLog::ClearListeners();
        // Clock and program folder must be in place before a test constructs a LogFile, which
        // takes its folder and its first file name at that moment.
        clock.Set(kT);
        FileOperation::SetTimeSource([this] { return clock.Read(); });
        FileOperation::SetProgramFolderOverride(temp.Path());
    }
    void TearDown() override
    {
        // Listeners go first, while the clock they may still read exists: the time source holds a
        // pointer to this fixture.
        CRLog::ClearListeners();
        FileOperation::SetTimeSource({});
        FileOperation::SetProgramFolderOverride("");
    }

    std::string LogFolder() const { return temp.Path() + "log/"; }
    std::string LogPath(std::time_t t) const { return LogFolder() + "connectlog_" + Stamp(t) + ".log"; }

    // A missing folder gives an empty set, because the error code overload does not throw. The set
    // also sorts the names, and with stamps of fixed width that is the order of time.
    std::set<std::string> LogFiles() const
    {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(LogFolder(), ec))
            names.insert(e.path().filename().string());
        return names;
    }

    TempFolder temp;
    TestClock clock;
};

TEST_F(LogFileTest, ConstructionCreatesTheFolderNotTheFile)
{
    ASSERT_FALSE(std::filesystem::exists(LogFolder()));
    // The name is settled here but the file appears only with the first entry. Other tests use
    // this gap to put a prepared file at that path.
    LogFile log;
    EXPECT_TRUE(std::filesystem::is_directory(LogFolder()));
    EXPECT_EQ(log.CurrentPath(), LogFolder() + "connectlog_261208220509.log");
    EXPECT_EQ(log.Path(), log.CurrentPath());
    EXPECT_TRUE(LogFiles().empty());
    EXPECT_EQ(log.Id(), -1);
}

TEST_F(LogFileTest, NetworkInquiryFrameAsHexDump)
{
    ASSERT_TRUE(CRLog::AddListener(std::make_unique<LogFile>()));
    WriteDiagnostic(KORVO_WHERE("UdpClient", CRLog::kSndNetInq), "%s", kFrame.c_str());
    EXPECT_EQ(ReadBytes(LogPath(kT)),
              "[SND/NETINQ] 261208220509\r\n02454e513a6e6574776f726bff03\r\n\r\n");
}

TEST_F(LogFileTest, BodyFormatByCategory)
{
    // Categories 0 to 3 and 13 have their body dumped as two hex digits per byte, 4 to 12 are
    // written as text. An entry is a header line, a body line and an empty line, also for an empty
    // body. An unsupported category drops the text and has no empty line after it.
    struct Case {
        int category;
        std::string text;
        std::string entry;
    } const cases[] = {
        {0, kFrame, "[SND/NETINQ] 261208220509\r\n02454e513a6e6574776f726bff03\r\n\r\n"},
        {1, "\x02" "A", "[SND/NETSET] 261208220509\r\n0241\r\n\r\n"},
        {2, "\xff", "[SND/CAMINQ] 261208220509\r\nff\r\n\r\n"},
        {3, "", "[SND/CAMSET] 261208220509\r\n\r\n\r\n"},
        {13, "\x03\n", "[RECIEVE] 261208220509\r\n030a\r\n\r\n"},
        {4, "Start", "[RCV/NETINQ] 261208220509\r\nStart\r\n\r\n"},
        {5, "cam", "[RCV/CAMINQ] 261208220509\r\ncam\r\n\r\n"},
        {6, "ack", "[RCV/ACK] 261208220509\r\nack\r\n\r\n"},
        {7, "nak", "[RCV/NAK] 261208220509\r\nnak\r\n\r\n"},
        {8, "what", "[RCV/UNKNOWN] 261208220509\r\nwhat\r\n\r\n"},
        {9, "Success!!", "[SUCCESS] 261208220509\r\nSuccess!!\r\n\r\n"},
        {10, "NAK:busy", "[FAILURE] 261208220509\r\nNAK:busy\r\n\r\n"},
        {11, "[FileImport]FileName=a.csv\n",
         "[SYMPTOM] 261208220509\r\n[FileImport]FileName=a.csv\r\n\r\n\r\n"},
        {12, "", "[NETWORKERR] 261208220509\r\n\r\n\r\n"},
        {14, "ignored", "[CATEGORY=14] 261208220509\r\nNot supported log format.\r\n"},
        {-1, "ignored", "[CATEGORY=-1] 261208220509\r\nNot supported log format.\r\n"},
    };
    LogFile log;
    std::string expected;
    for (const auto& c : cases) {
        log.Log(c.category, c.text, "Judge", 1);
        // All entries go to one file, so each comparison also shows that the earlier entries were
        // left as they were.
        expected += c.entry;
        ASSERT_EQ(ReadBytes(LogPath(kT)), expected) << c.category;
    }
}

TEST_F(LogFileTest, PercentInAFrameIsLoggedUnchanged)
{
    ASSERT_TRUE(CRLog::AddListener(std::make_unique<LogFile>()));
    const std::string frame = "\x02NAME:%s%d%n\xff\x03";
    WriteDiagnostic(KORVO_WHERE("UdpClient", CRLog::kSndNetSet), "%s", frame.c_str());
    // Here the percent signs are in an argument and stay unchanged. The format's own "\n" becomes
    // CR LF, which gives this entry one more empty line.
    WriteDiagnostic(KORVO_WHERE("KorvoIPSetupDlg", CRLog::kSymptom), "[FileExport]FileName=%.255s\n",
                    "/tmp/100%d.csv");
    EXPECT_EQ(ReadBytes(LogPath(kT)),
              "[SND/NETSET] 261208220509\r\n024e414d453a25732564256eff03\r\n\r\n"
              "[SYMPTOM] 261208220509\r\n[FileExport]FileName=/tmp/100%d.csv\r\n\r\n\r\n");
}

TEST_F(LogFileTest, LongDatagramIsWrittenInPieces)
{
    ASSERT_TRUE(CRLog::AddListener(std::make_unique<LogFile>()));
    const std::string datagram(10000, 'A');
    WriteDiagnostic(KORVO_WHERE("UdpClient", CRLog::kReceive), "%s", datagram.c_str());
    // 'A' is 0x41, so each character takes two digits on disk. The 10000 characters arrive as 8191
    // and 1809, and each piece becomes an entry with its own header.
    auto hexOfA = [](int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += "41";
        return s;
    };
    const std::string header = "[RECIEVE] 261208220509\r\n";
    EXPECT_EQ(ReadBytes(LogPath(kT)),
              header + hexOfA(8191) + "\r\n\r\n" + header + hexOfA(10000 - 8191) + "\r\n\r\n");
}

TEST_F(LogFileTest, NoListenerWritesNothing)
{
    // Constructing a LogFile does not register it; only AddListener connects it to
    // WriteDiagnostic.
    LogFile unregistered;
    WriteDiagnostic(KORVO_WHERE("UdpClient", CRLog::kSndNetInq), "%s", kFrame.c_str());
    EXPECT_TRUE(LogFiles().empty());
}

TEST_F(LogFileTest, ListenersWithoutIdentityAreAllKept)
{
    ASSERT_TRUE(CRLog::AddListener(std::make_unique<LogFile>()));
    // Both objects are made at the same second and so share one file name. The entry arrives twice
    // because neither keeps the file open between entries; a held file would refuse the other.
    ASSERT_TRUE(CRLog::AddListener(std::make_unique<LogFile>()));
    EXPECT_EQ(CRLog::ListenerCount(), 2u);
    WriteDiagnostic(KORVO_WHERE("KorvoIPSetup", CRLog::kSuccess), "Success!!");
    const std::string entry = "[SUCCESS] 261208220509\r\nSuccess!!\r\n\r\n";
    EXPECT_EQ(ReadBytes(LogPath(kT)), entry + entry);
}

// The current file holds exactly enough for the header: the header fills it
// to 1 MiB, the body goes to the next file, named after the moment of the
// change.
TEST_F(LogFileTest, HeaderAndBodyInDifferentFiles)
{
    LogFile log;
    const std::string header = "[SND/NETINQ] 261208220509\r\n";
    // The header has 27 bytes, so 1048549 bytes stand before it and it ends exactly at 1048576.
    const std::string before(static_cast<std::size_t>(kMiB) - header.size(), 'x');
    WriteBytes(LogPath(kT), before);
    clock.Queue({kT, kT + 1});  // header stamp, then the new file's name
    log.Log(CRLog::kSndNetInq, kFrame, "UdpClient", 1);
    const std::string first = ReadBytes(LogPath(kT));
    // The limit is inclusive: a file of exactly 1 MiB is allowed, and only the body behind it
    // moves on.
    EXPECT_EQ(static_cast<long long>(first.size()), kMiB);
    EXPECT_EQ(first, before + header);
    EXPECT_EQ(ReadBytes(LogPath(kT + 1)), "02454e513a6e6574776f726bff03\r\n\r\n");
    EXPECT_EQ(log.CurrentPath(), LogPath(kT + 1));
    EXPECT_EQ(LogFiles().size(), 2u);

    // the next entry stays in the new file
    clock.Set(kT + 2);
    // A file keeps the name it was started with. The entry carries the stamp of kT + 2 but lands
    // in the file named after kT + 1.
    log.Log(CRLog::kSuccess, "next", "KorvoIPSetup", 1);
    EXPECT_EQ(ReadBytes(LogPath(kT + 1)),
              "02454e513a6e6574776f726bff03\r\n\r\n[SUCCESS] " + Stamp(kT + 2) + "\r\nnext\r\n\r\n");
    EXPECT_EQ(ReadBytes(LogPath(kT)), first);
}

// One byte more and the header itself no longer fits.
TEST_F(LogFileTest, WholeEntryInTheNextFileWhenTheHeaderDoesNotFit)
{
    LogFile log;
    const std::string header = "[SND/NETINQ] 261208220509\r\n";
    // 1048550 + 27 is 1048577, one byte over the limit, so the old file gets nothing at all.
    const std::string before(static_cast<std::size_t>(kMiB) - header.size() + 1, 'x');
    WriteBytes(LogPath(kT), before);
    // The clock has to move on after construction; at kT the new name would equal the old one and
    // the full file would be continued.
    clock.Set(kT + 1);
    log.Log(CRLog::kSndNetInq, kFrame, "UdpClient", 1);
    EXPECT_EQ(ReadBytes(LogPath(kT)), before);
    EXPECT_EQ(ReadBytes(LogPath(kT + 1)),
              "[SND/NETINQ] " + Stamp(kT + 1) + "\r\n02454e513a6e6574776f726bff03\r\n\r\n");
}

// A change of file within the same second gives the same name, so the log
// continues the current file beyond the limit.
TEST_F(LogFileTest, RotationWithinTheSameSecondContinuesTheFile)
{
    LogFile log;
    const std::string before(static_cast<std::size_t>(kMiB), 'x');
    WriteBytes(LogPath(kT), before);
    // The clock stands at kT for both entries, so each change of file arrives at the name already
    // in use.
    log.Log(CRLog::kSuccess, "one", "KorvoIPSetup", 1);
    log.Log(CRLog::kSuccess, "two", "KorvoIPSetup", 1);
    EXPECT_EQ(ReadBytes(LogPath(kT)), before + "[SUCCESS] 261208220509\r\none\r\n\r\n" +
                                          "[SUCCESS] 261208220509\r\ntwo\r\n\r\n");
    EXPECT_EQ(LogFiles(), std::set<std::string>{"connectlog_261208220509.log"});
}

// Many entries with a clock that moves on: every file stays within 1 MiB
// and together they hold every entry in order.
TEST_F(LogFileTest, RotationKeepsEveryFileWithinOneMiB)
{
    LogFile log;
    std::time_t now = kT;
    const int entries = 300;  // about 2.4 MiB
    for (int i = 0; i < entries; ++i) {
        // Each entry gets its own second, so whenever a file is full the next name is a new one.
        clock.Set(now++);
        std::string text = "entry " + std::to_string(i) + " ";
        // With a header of 24 bytes and two line ends, an entry takes 8028 bytes.
        text.resize(8000, '.');
        log.Log(CRLog::kSymptom, text, "Judge", 1);
    }
    const auto files = LogFiles();
    // 130 entries fill a file to 1043640 bytes. The next header still fits and its body does not,
    // so two files hold about 1.04 million bytes each and the third the remaining 321096, which is
    // above the quarter checked below.
    EXPECT_EQ(files.size(), 3u);
    std::string all;
    for (const auto& name : files) {  // names sort by time
        const std::string content = ReadBytes(LogFolder() + name);
        EXPECT_LE(static_cast<long long>(content.size()), kMiB) << name;
        EXPECT_GT(static_cast<long long>(content.size()), kMiB / 4) << name;
        all += content;
    }
    std::size_t pos = 0;
    for (int i = 0; i < entries; ++i) {
        // The space at the end keeps "entry 1 " from matching "entry 10 ", and searching on from
        // the last find checks the order. A header and body split over two files still match,
        // since the contents are joined without a gap.
        const std::string mark = "\r\nentry " + std::to_string(i) + " ";
        const std::size_t found = all.find(mark, pos);
        ASSERT_NE(found, std::string::npos) << i;
        pos = found + mark.size();
    }
}

TEST_F(LogFileTest, DeletedFileIsCreatedAgain)
{
    LogFile log;
    log.Log(CRLog::kSuccess, "one", "KorvoIPSetup", 1);
    ASSERT_TRUE(std::filesystem::remove(LogPath(kT)));
    // Separates the two stamps: the file comes back under its old name from kT, while the entry in
    // it is stamped kT + 5.
    clock.Set(kT + 5);
    log.Log(CRLog::kSuccess, "two", "KorvoIPSetup", 1);
    EXPECT_EQ(ReadBytes(LogPath(kT)), "[SUCCESS] " + Stamp(kT + 5) + "\r\ntwo\r\n\r\n");
    EXPECT_EQ(LogFiles().size(), 1u);

    // even the folder may go: it is made again
    std::filesystem::remove_all(LogFolder());
    log.Log(CRLog::kSuccess, "three", "KorvoIPSetup", 1);
    EXPECT_EQ(ReadBytes(LogPath(kT)), "[SUCCESS] " + Stamp(kT + 5) + "\r\nthree\r\n\r\n");
}

TEST_F(LogFileTest, EntriesAreLostQuietlyWhenTheFileCannotBeOpened)
{
    LogFile log;
    log.Log(CRLog::kSuccess, "one", "KorvoIPSetup", 1);
    {
        // Open only within this block; its end releases the file. The entry refused meanwhile is
        // not kept for later, as the final content has only "one" and "two".
        FileOperation holder;  // someone else has the file open
        holder.SetPath(LogPath(kT));
        ASSERT_TRUE(holder.Open(FileOperation::OpenMode::Keep));
        log.Log(CRLog::kSuccess, "lost", "KorvoIPSetup", 1);
    }
    log.Log(CRLog::kSuccess, "two", "KorvoIPSetup", 1);
    EXPECT_EQ(ReadBytes(LogPath(kT)),
              "[SUCCESS] 261208220509\r\none\r\n\r\n[SUCCESS] 261208220509\r\ntwo\r\n\r\n");

    // a program folder that does not exist: nothing can be written
    FileOperation::SetProgramFolderOverride(temp.Path() + "missing/deeper/");
    LogFile nowhere;
    nowhere.Log(CRLog::kSuccess, "lost", "KorvoIPSetup", 1);
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "missing"));
}

// A log folder named by the caller holds the files itself; without a folder
// nothing is written anywhere (never beside the working folder).
TEST_F(LogFileTest, LogInAFolderOfTheCallersChoice)
{
    // The folder is given without a slash at its end and reported with one, and no "log/" is added
    // below it.
    LogFile chosen(temp.Path() + "chosen");
    EXPECT_EQ(chosen.LogFolder(), temp.Path() + "chosen/");
    chosen.Log(CRLog::kSuccess, "here", "korvoctl", 1);
    EXPECT_EQ(ReadBytes(temp.Path() + "chosen/connectlog_" + Stamp(kT) + ".log"),
              "[SUCCESS] " + Stamp(kT) + "\r\nhere\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(LogFolder()));

    const std::string cwd = std::filesystem::current_path().string();
    // The temporary folder becomes the working folder, so that a file written by a relative path
    // would show up there. The setting belongs to the whole process and is restored afterwards.
    std::filesystem::current_path(temp.Path());
    // An empty folder is passed on purpose and differs from the default constructor, which uses
    // the program's folder. With round brackets this line would declare a function.
    LogFile none{std::string()};
    EXPECT_EQ(none.LogFolder(), "");
    none.Log(CRLog::kSuccess, "lost", "korvoctl", 1);
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "log"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "connectlog_" + Stamp(kT) + ".log"));
}

// Entries of several threads never interleave: the file is a sequence of
// whole entries, each thread's in its own order.
TEST_F(LogFileTest, ConcurrentEntriesStayWhole)
{
    ASSERT_TRUE(CRLog::AddListener(std::make_unique<LogFile>()));
    const int threads = 4;
    const int perThread = 150;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                // The text describes itself: thread and number give the length, 50 to 349 fill
                // characters, and the fill letter. The reader below can rebuild it and notice
                // foreign or missing bytes.
                const std::string text = "T" + std::to_string(t) + "#" + std::to_string(i) + "|" +
                                         std::string(static_cast<std::size_t>(50 + (i * 7) % 300), 'a' + t);
                // Even numbers go through the hex dump and odd ones are written as text, so
                // entries of both forms compete for the file.
                if (i % 2 == 0)
                    WriteDiagnostic(KORVO_WHERE("UdpClient", CRLog::kReceive), "%s", text.c_str());
                else
                    WriteDiagnostic(KORVO_WHERE("UdpClient", CRLog::kRcvUnknown), "%s", text.c_str());
            }
        });
    }
    // All writers must have finished before the file is read and counted.
    for (auto& w : workers)
        w.join();

    const std::string content = ReadBytes(LogPath(kT));
    std::map<int, int> next;  // thread -> next expected number
    std::size_t pos = 0;
    int count = 0;
    // Returns false when no CR LF is left, so an entry cut off at the end fails the test instead
    // of being taken as a line.
    auto readLine = [&](std::string& line) {
        const std::size_t end = content.find("\r\n", pos);
        if (end == std::string::npos)
            return false;
        line = content.substr(pos, end - pos);
        pos = end + 2;
        return true;
    };
    // Reverses the hex dump, two digits to a byte: "54" becomes 'T'.
    auto unhex = [](const std::string& hex) {
        std::string out;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return out;
    };
    std::string header, body, blank;
    while (pos < content.size()) {
        // The texts contain no line ends, so an entry is exactly three lines; any interleaving
        // would put something else where the header or the empty line belongs.
        ASSERT_TRUE(readLine(header) && readLine(body) && readLine(blank)) << "entry " << count;
        ASSERT_TRUE(blank.empty()) << "entry " << count;
        std::string text;
        if (header == "[RECIEVE] 261208220509")
            text = unhex(body);
        else if (header == "[RCV/UNKNOWN] 261208220509")
            text = body;
        else
            FAIL() << "bad header " << header;
        ASSERT_EQ(text[0], 'T');
        const int t = text[1] - '0';
        // Skips "T", one digit and "#"; std::stoi stops at the "|". This holds for thread numbers
        // up to 9.
        const int i = std::stoi(text.substr(3));
        // The map starts a thread at 0 on first use, so a lost, repeated or reordered entry shows
        // up here.
        EXPECT_EQ(i, next[t]) << "thread " << t;
        // "RE" occurs only in the header of the hex form, the other one starts with "RC"; this
        // ties the category to even numbers.
        EXPECT_EQ(header[1] == 'R' && header[2] == 'E', i % 2 == 0);
        const std::string expected = "T" + std::to_string(t) + "#" + std::to_string(i) + "|" +
                                     std::string(static_cast<std::size_t>(50 + (i * 7) % 300), 'a' + t);
        EXPECT_EQ(text, expected);
        next[t] = i + 1;
        ++count;
    }
    EXPECT_EQ(count, threads * perThread);
}

}  // namespace

// While a series runs the file stays open, yet every entry is in the file as
// soon as Log returns; a file deleted meanwhile is created again once the
// path is checked (at most every 20 ms); after the series the file is
// closed, so another writer can open it again.
TEST_F(LogFileTest, SeriesKeepsTheFileOpenButWritesEveryEntryAtOnce)
{
    LogFile log;
    // Moves only when the test advances it, so the machine's speed does not decide when the path
    // check is due.
    auto steadyNow = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    log.SetSteadyClockForTesting([&] { return steadyNow; });
    log.BeginSeries();
    log.Log(CRLog::kSuccess, "one", "KorvoIPSetup", 1);
    const std::string one = "[SUCCESS] 261208220509\r\none\r\n\r\n";
    // Read while the series still holds the file: an entry left in a buffer would be missing here.
    EXPECT_EQ(ReadBytes(LogPath(kT)), one);
    log.Log(CRLog::kSndNetInq, kFrame, "UdpClient", 1);
    const std::string frame = "[SND/NETINQ] 261208220509\r\n02454e513a6e6574776f726bff03\r\n\r\n";
    EXPECT_EQ(ReadBytes(LogPath(kT)), one + frame);
    {
        FileOperation other;  // the series holds the file
        other.SetPath(LogPath(kT));
        EXPECT_FALSE(other.Open(FileOperation::OpenMode::Keep));
    }

    // On POSIX systems a deleted file lives on behind an open handle, so without the path check
    // later entries would go to a file nobody can find.
    ASSERT_TRUE(std::filesystem::remove(LogPath(kT)));
    // Exactly 20 ms already counts as due. "two" then stands alone in the new file, as the earlier
    // entries went with the deleted one.
    steadyNow += std::chrono::milliseconds(20);  // the path check is due
    log.Log(CRLog::kSuccess, "two", "KorvoIPSetup", 1);
    EXPECT_EQ(ReadBytes(LogPath(kT)), "[SUCCESS] 261208220509\r\ntwo\r\n\r\n");
    log.EndSeries();

    FileOperation other;
    other.SetPath(LogPath(kT));
    EXPECT_TRUE(other.Open(FileOperation::OpenMode::Keep)) << "the file is closed after the series";
}

// A series changes nothing in rotation: the header that still fits stays,
// the body that would overflow the file starts the next one.
TEST_F(LogFileTest, RotationInASeriesAsWithoutOne)
{
    // The first entry takes 614400 + 28 bytes. The second header brings the file to 614452, and
    // another body would pass 1048576.
    const std::string body(600 * 1024, 'x');
    LogFile log;
    log.BeginSeries();
    log.Log(CRLog::kSymptom, body, "UdpClient", 1);
    // One second on, so the second header and the new file's name both carry 261208220510.
    clock.Set(kT + 1);
    log.Log(CRLog::kSymptom, body, "UdpClient", 1);
    log.EndSeries();
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both long strings on a failure.
    EXPECT_TRUE(ReadBytes(LogPath(kT)) ==
                "[SYMPTOM] 261208220509\r\n" + body + "\r\n\r\n[SYMPTOM] 261208220510\r\n");
    EXPECT_TRUE(ReadBytes(LogPath(kT + 1)) == body + "\r\n\r\n");
}

namespace {

// ---- the log folder's limit ----

TEST_F(LogFileTest, PruneRemovesTheOldestLogFilesOnly)
{
    std::filesystem::create_directories(LogFolder());
    // Older runs, this run's first file, the file being written, and files
    // that are not logs (never counted, never touched).
    const std::vector<std::pair<std::string, std::size_t>> files = {
        {"connectlog_261201000000.log", 400}, {"connectlog_261202000000.log", 300},
        {"connectlog_261208220509.log", 200}, {"connectlog_261208220510.log", 100},
        {"notes.txt", 5000},                  {"connectlog_x.txt", 5000},
    };
    for (const auto& [name, size] : files)
        WriteBytes(LogFolder() + name, std::string(size, 'x'));

    // The cases run on the same folder one after the other, each starting from what the last one
    // left. The limits therefore fall, and removed counts only the files of that step.
    struct Case {
        long long limit;
        std::set<std::string> left;
        int removed;
        bool earlierRuns;
    };
    // The sizes are 400, 300, 200 and 100. At limit 700 removing the first leaves 600; at 300
    // removing the next leaves exactly 300, which counts as within.
    const std::string a = "connectlog_261201000000.log", b = "connectlog_261202000000.log",
                      first = "connectlog_261208220509.log", current = "connectlog_261208220510.log";
    const Case cases[] = {
        {0, {a, b, first, current}, 0, false},      // no limit
        {1000, {a, b, first, current}, 0, false},   // 1000 in all: within
        {700, {b, first, current}, 1, true},        // the oldest goes
        {300, {first, current}, 1, true},
        {100, {current}, 1, false},                 // this run's own file: no earlier run
        {1, {current}, 0, false},                   // the file being written stays
    };
    for (const Case& c : cases) {
        // The third argument is the limit. The file being written is spared even above it, and the
        // first file of this run marks where earlier runs end.
        const korvo::LogPruneResult result = korvo::PruneLogFolder(LogFolder(), current, c.limit, first);
        EXPECT_EQ(result.removedFiles, c.removed) << c.limit;
        EXPECT_EQ(result.removedEarlierRuns, c.earlierRuns) << c.limit;
        std::set<std::string> left = LogFiles();
        // The other files are taken out before comparing. Their 10000 bytes would break the limit
        // of 1000 if they were counted.
        left.erase("notes.txt");
        left.erase("connectlog_x.txt");
        EXPECT_EQ(left, c.left) << c.limit;
    }
    EXPECT_EQ(LogFiles().count("notes.txt"), 1u);
}

TEST_F(LogFileTest, AFloodKeepsTheFolderUnderItsLimitAndSaysSo)
{
    // Earlier runs' logs, then a flood of received datagrams (hex: twice
    // their size on disk) across many seconds.
    std::filesystem::create_directories(LogFolder());
    // Its stamp is older than kT, so it is the first to go once the limit is passed.
    WriteBytes(LogFolder() + "connectlog_261101000000.log", std::string(900000, 'x'));
    LogFile log;
    std::vector<korvo::LogPruneResult> told;
    log.SetPruneListener([&](const korvo::LogPruneResult& result) { told.push_back(result); });
    log.SetMaxTotalBytes(3 * kMiB);
    // Log is called directly, so the datagram is not cut into pieces. An entry takes 40000 hex
    // digits and 28 more bytes.
    const std::string datagram(20000, '\x55');
    std::time_t now = kT;
    for (int i = 0; i < 400; ++i) {  // about 16 MB of log
        // A file holds about 26 such entries and the second changes after 20, so a full file finds
        // a new name for the next one.
        if (i % 20 == 0)
            clock.Set(now++);
        log.Log(CRLog::kReceive, datagram, "UdpClient", 1);
    }
    long long total = 0;
    std::string all;
    for (const auto& name : LogFiles()) {
        const std::string content = ReadBytes(LogFolder() + name);
        total += static_cast<long long>(content.size());
        all += content;
    }
    // The limit, and at most the file being written beyond it.
    EXPECT_LE(total, 3 * kMiB + kMiB);
    EXPECT_EQ(LogFiles().count("connectlog_261101000000.log"), 0u);
    // The removal is itself logged, and at least one such note has to be in the files that remain.
    EXPECT_NE(all.find("[LOG]Removed "), std::string::npos);
    EXPECT_NE(all.find("the log folder keeps at most 3 MB."), std::string::npos);
    ASSERT_FALSE(told.empty());
    // The first removal takes the file from before this run; later ones may take only files of
    // this run, so just the first report is checked.
    EXPECT_TRUE(told.front().removedEarlierRuns);
}

}  // namespace
