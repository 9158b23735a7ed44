// The site file: what is written comes back whole after the file is closed
// and opened again; foreign, newer and damaged files are refused and left
// as they were; a second opener is told the file is in use; a change whose
// run was killed after its intent reads as "outcome unknown".
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "model/DottedAddress.h"
#include "platform/fs/FilePath.h"
#include "sitefile/SiteFile.h"
#include "sitefile/ChangeJournalRules.h"
#include "tests/core/sitefile/SiteDevices.h"
#include "tests/support/TempFolder.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace korvo;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(platform::PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// An SQLite database made with these statements, not through SiteFile.
void MakeDatabase(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

DeviceRecord Device(const std::string& mac, const std::string& name, const char* ip)
{
    DeviceRecord d = korvotest::SiteDevice(mac, name, ip);
    d.model = "IPCARD";
    d.version = "2.10";
    d.writable = 1;
    return d;
}

const SiteDetails kDetails{"Harbour", "Port Authority", "Quay 4", "Lens & Co", "Mei Lin"};

TEST(SiteFile, WhatIsWrittenComesBackAfterReopening)
{
    korvotest::TempFolder folder;
    const std::string path = folder.Path() + "harbour.korvosite";
    SiteFileError error = SiteFileError::None;
    std::int64_t visit = 0;
    std::vector<std::int64_t> ids;
    SiteSnapshot found;
    {
        std::unique_ptr<SiteFile> file = SiteFile::Create(path, kDetails, error);
        ASSERT_NE(file, nullptr) << SiteFileErrorName(error);
        visit = file->BeginVisit("2027-01-04 09:00:00", "LAPTOP-7", "eth0 10.231.0.1");
        ASSERT_GT(visit, 0);

        found.visit = visit;
        found.kind = SnapshotKind::AsFound;
        found.taken = "2027-01-04 09:01:00";
        // Device texts are bytes: a zero byte, 0xFF and a lone surrogate's
        // UTF-8 are kept exactly.
        found.cameras = {Device("02-4B-56-00-00-01", std::string("A\0\xFF\xED\xA0\x80", 6), "10.0.0.5"),
                         Device("02-4B-56-00-00-02", "CAM002", "10.0.0.6")};
        found.controllers = {Device("02-4B-56-01-00-01", "CTL01", "10.0.0.100")};
        CameraTableEntry row;
        row.mac = "02-4B-56-00-00-01";
        row.ip = AddressFromText("10.0.0.5");
        row.name = "GATE";
        row.number = 1;
        found.tables = {{"02-4B-56-01-00-01", {row, CameraTableEntry{}}}};
        ASSERT_TRUE(file->SaveSnapshot(found));
        SiteSnapshot second = found;
        second.cameras.clear();
        EXPECT_FALSE(file->SaveSnapshot(second)) << "a visit keeps what it found first";

        const std::int64_t batch = file->NewBatch();
        JournalIntent settings{JournalChangeKind::DeviceSettings, "02-4B-56-00-00-02", -1,
                               {"CAM002", "10.0.0.6", "255.255.255.0", "10.0.0.1", ""},
                               {"LOBBY-01", "10.0.0.60", "255.255.255.0", "10.0.0.1", ""}};
        JournalIntent tableRow{JournalChangeKind::TableRow, "02-4B-56-01-00-01", 0,
                               {"GATE", "10.0.0.5", "", "", "02-4B-56-00-00-01"},
                               {"GATE", "10.0.0.9", "", "", "02-4B-56-00-00-01"}};
        ids = file->RecordIntents(visit, batch, {settings, tableRow}, "2027-01-04 09:02:00");
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_TRUE(file->RecordOutcome(ids[0], JournalOutcome::Verified, "", "2027-01-04 09:02:03"));
        EXPECT_TRUE(file->RecordOutcome(ids[1], JournalOutcome::Refused, "Write protected", "2027-01-04 09:02:04"));
        EXPECT_FALSE(file->RecordOutcome(ids[1], JournalOutcome::Pending, "", "")) << "only an outcome completes";
        // A batch's outcomes are written all or none: one that names no
        // change leaves the others as they were.
        EXPECT_FALSE(file->RecordOutcomes(
            {{ids[0], JournalOutcome::NoAnswer, ""}, {ids[1] + 100, JournalOutcome::Verified, ""}}, "t"));
        EXPECT_TRUE(file->EndVisit(visit, "2027-01-04 11:00:00"));
    }

    std::unique_ptr<SiteFile> file = SiteFile::Open(path, error);
    ASSERT_NE(file, nullptr) << SiteFileErrorName(error);
    EXPECT_EQ(file->Details(), kDetails);
    ASSERT_EQ(file->Visits().size(), 1u);
    EXPECT_EQ(file->Visits()[0], (SiteVisit{visit, "2027-01-04 09:00:00", "2027-01-04 11:00:00", "LAPTOP-7",
                                            "eth0 10.231.0.1"}));

    SiteSnapshot back;
    ASSERT_TRUE(file->Snapshot(visit, SnapshotKind::AsFound, back));
    EXPECT_EQ(back.taken, found.taken);
    ASSERT_EQ(back.cameras.size(), 2u);
    EXPECT_EQ(back.cameras[0].name, found.cameras[0].name);
    DeviceRecord second = found.cameras[1];
    second.index = 1;  // a device's index is its place in the snapshot's list
    EXPECT_EQ(back.cameras[1], second);
    EXPECT_EQ(back.controllers[0].mac, "02-4B-56-01-00-01");
    EXPECT_EQ(back.tables, found.tables);
    EXPECT_FALSE(file->Snapshot(visit, SnapshotKind::AsLeft, back));

    const std::vector<JournalEntry> journal = file->Journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].intent.after.name, "LOBBY-01");
    EXPECT_EQ(journal[0].intent.before.ip, "10.0.0.6");
    EXPECT_EQ(journal[0].outcome, JournalOutcome::Verified);
    EXPECT_EQ(journal[1].intent.kind, JournalChangeKind::TableRow);
    EXPECT_EQ(journal[1].intent.tableIndex, 0);
    EXPECT_EQ(journal[1].outcome, JournalOutcome::Refused);
    EXPECT_EQ(journal[1].note, "Write protected");
    EXPECT_EQ(journal[0].batch, journal[1].batch);

    const SiteSummary summary = file->Summary();
    EXPECT_EQ(summary.visits, 1u);
    EXPECT_EQ(summary.changes, 2u);
    EXPECT_EQ(summary.verified, 1u);
    EXPECT_EQ(summary.open, 1u);
}

TEST(SiteFile, AsLeftReplacesTheVisitsEarlierOneAndTheNewestIsTheHandover)
{
    korvotest::TempFolder folder;
    SiteFileError error = SiteFileError::None;
    std::unique_ptr<SiteFile> file = SiteFile::Create(folder.Path() + "s.korvosite", kDetails, error);
    ASSERT_NE(file, nullptr);
    const std::int64_t first = file->BeginVisit("2027-01-04 09:00:00", "PC", "");
    const std::int64_t second = file->BeginVisit("2027-01-05 09:00:00", "PC", "");
    const auto left = [](std::int64_t visit, const char* name) {
        SiteSnapshot s;
        s.visit = visit;
        s.kind = SnapshotKind::AsLeft;
        s.cameras = {Device("02-4B-56-00-00-01", name, "10.0.0.5")};
        return s;
    };
    ASSERT_TRUE(file->SaveSnapshot(left(first, "OLD")));
    ASSERT_TRUE(file->SaveSnapshot(left(first, "NEWER")));
    SiteSnapshot out;
    ASSERT_TRUE(file->LastAsLeft(out));
    EXPECT_EQ(out.visit, first);
    EXPECT_EQ(out.cameras.at(0).name, "NEWER");
    ASSERT_TRUE(file->SaveSnapshot(left(second, "SECOND")));
    ASSERT_TRUE(file->LastAsLeft(out));
    EXPECT_EQ(out.visit, second);
    EXPECT_EQ(out.cameras.size(), 1u);
}

struct RefusedCase {
    const char* what;
    std::function<void(const std::string& path)> make;
    SiteFileError expected;
};

TEST(SiteFile, ForeignNewerAndDamagedFilesAreRefusedAndLeftAsTheyWere)
{
    const std::vector<RefusedCase> cases = {
        {"a text file", [](const std::string& p) { WriteAll(p, "Camera Name,MAC Address\r\nGATE,02-00\r\n"); },
         SiteFileError::NotASiteFile},
        {"an empty file", [](const std::string& p) { WriteAll(p, ""); }, SiteFileError::NotASiteFile},
        {"another program's database",
         [](const std::string& p) { MakeDatabase(p, "CREATE TABLE site(x); INSERT INTO site VALUES (1);"); },
         SiteFileError::NotASiteFile},
        {"a site file of a newer version",
         [](const std::string& p) {
             MakeDatabase(p, ("PRAGMA application_id=" + std::to_string(kSiteFileApplicationId) +
                              "; PRAGMA user_version=" + std::to_string(kSiteFileSchemaVersion + 1) +
                              "; CREATE TABLE future(x);")
                                 .c_str());
         },
         SiteFileError::NewerVersion},
        {"a site file whose pages were overwritten",
         [](const std::string& p) {
             SiteFileError e = SiteFileError::None;
             {
                 std::unique_ptr<SiteFile> f = SiteFile::Create(p, kDetails, e);
                 ASSERT_NE(f, nullptr);
                 const std::int64_t v = f->BeginVisit("2027-01-04 09:00:00", "PC", "");
                 std::vector<JournalIntent> many(200, JournalIntent{JournalChangeKind::DeviceSettings,
                                                                    "02-4B-56-00-00-01", -1, {}, {}});
                 ASSERT_EQ(f->RecordIntents(v, f->NewBatch(), many, "t").size(), many.size());
             }
             std::string bytes = ReadAll(p);
             ASSERT_GT(bytes.size(), 8192u);
             // The header stays, the pages after the first are garbage.
             for (std::size_t k = 4096; k < bytes.size(); ++k)
                 bytes[k] = static_cast<char>(0xA5 ^ (k * 7));
             WriteAll(p, bytes);
         },
         SiteFileError::Damaged},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        korvotest::TempFolder folder;
        const std::string path = folder.Path() + "site.korvosite";
        c.make(path);
        const std::string before = ReadAll(path);
        SiteFileError error = SiteFileError::None;
        EXPECT_EQ(SiteFile::Open(path, error), nullptr);
        EXPECT_EQ(error, c.expected) << SiteFileErrorName(error);
        EXPECT_EQ(ReadAll(path), before) << "a refused file is never written";
        EXPECT_EQ(SiteFile::Create(path, kDetails, error), nullptr);
        EXPECT_EQ(error, SiteFileError::AlreadyExists);
        EXPECT_EQ(ReadAll(path), before);
    }
    korvotest::TempFolder folder;
    SiteFileError error = SiteFileError::None;
    EXPECT_EQ(SiteFile::Open(folder.Path() + "none.korvosite", error), nullptr);
    EXPECT_EQ(error, SiteFileError::NotFound);
}

TEST(SiteFile, AnOlderSchemaIsUpgradedWhenOpened)
{
    // Version 0: a file marked as a site file whose tables were never made.
    korvotest::TempFolder folder;
    const std::string path = folder.Path() + "old.korvosite";
    MakeDatabase(path, ("PRAGMA application_id=" + std::to_string(kSiteFileApplicationId) + ";").c_str());
    SiteFileError error = SiteFileError::None;
    {
        std::unique_ptr<SiteFile> file = SiteFile::Open(path, error);
        ASSERT_NE(file, nullptr) << SiteFileErrorName(error);
        EXPECT_GT(file->BeginVisit("2027-01-04 09:00:00", "PC", ""), 0);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), kSiteFileSchemaVersion);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// A plan is kept byte for byte and comes back after reopening; a file of
// the schema before plans (version 1) keeps its journal and takes plans once
// opened.
TEST(SiteFile, PlansAreKeptWholeAndAVersionOneFileTakesThem)
{
    korvotest::TempFolder folder;
    const std::string path = folder.Path() + "plans.korvosite";
    static constexpr char kPlan[] = "\xEF\xBB\xBFMAC Address;Camera Name\r\n02-00-00-00-00-01;\xE9\x97\xA8\0x\r\n";
    const std::string bytes(kPlan, sizeof kPlan - 1);  // a zero byte inside too
    SiteFileError error = SiteFileError::None;
    {
        std::unique_ptr<SiteFile> file = SiteFile::Create(path, kDetails, error);
        ASSERT_NE(file, nullptr) << SiteFileErrorName(error);
        const std::int64_t visit = file->BeginVisit("2027-01-04 09:00:00", "PC", "");
        ASSERT_EQ(file->RecordIntents(visit, file->NewBatch(),
                                      {DeviceSettingsIntent(Device("02-00-00-00-00-01", "A", "10.0.0.5"),
                                                            Device("02-00-00-00-00-01", "B", "10.0.0.6"))},
                                      "2027-01-04 09:01:00")
                      .size(),
                  1u);
        EXPECT_GT(file->KeepPlan(visit, "site plan.csv", bytes, "2027-01-04 09:00:30"), 0);
    }
    {
        std::unique_ptr<SiteFile> file = SiteFile::Open(path, error);
        ASSERT_NE(file, nullptr) << SiteFileErrorName(error);
        const std::vector<KeptPlan> plans = file->Plans();
        ASSERT_EQ(plans.size(), 1u);
        EXPECT_EQ(plans[0].content, bytes);
        EXPECT_EQ(plans[0].file, "site plan.csv");
        EXPECT_EQ(plans[0].kept, "2027-01-04 09:00:30");
        EXPECT_EQ(plans[0].visit, 1);
    }
    // Back to version 1: no plan table.
    MakeDatabase(path, "DROP TABLE plan; PRAGMA user_version=1;");
    std::unique_ptr<SiteFile> file = SiteFile::Open(path, error);
    ASSERT_NE(file, nullptr) << SiteFileErrorName(error);
    EXPECT_TRUE(file->Plans().empty());
    EXPECT_EQ(file->Journal().size(), 1u);
    const std::int64_t visit = file->BeginVisit("2027-01-05 09:00:00", "PC", "");
    EXPECT_GT(file->KeepPlan(visit, "again.csv", "x", "2027-01-05 09:00:01"), 0);
    ASSERT_EQ(file->Plans().size(), 1u);
    EXPECT_EQ(file->Plans()[0].visit, visit);
}

TEST(SiteFile, ASecondOpenerIsToldTheFileIsInUse)
{
    korvotest::TempFolder folder;
    const std::string path = folder.Path() + "site.korvosite";
    SiteFileError error = SiteFileError::None;
    std::unique_ptr<SiteFile> first = SiteFile::Create(path, kDetails, error);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SiteFile::Open(path, error), nullptr);
    EXPECT_EQ(error, SiteFileError::InUse);
    // The first instance goes on writing undisturbed.
    EXPECT_GT(first->BeginVisit("2027-01-04 09:00:00", "PC", ""), 0);
    first.reset();
    std::unique_ptr<SiteFile> second = SiteFile::Open(path, error);
    ASSERT_NE(second, nullptr) << SiteFileErrorName(error);
    EXPECT_EQ(second->Visits().size(), 1u);
}

#if !defined(_WIN32)
TEST(SiteFile, AChangeWhoseRunWasKilledReadsAsOutcomeUnknown)
{
    korvotest::TempFolder folder;
    const std::string path = folder.Path() + "site.korvosite";
    SiteFileError error = SiteFileError::None;
    ASSERT_NE(SiteFile::Create(path, kDetails, error), nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The run that is killed: one change verified, the next one's
        // intent written and then the process dies before its outcome.
        std::unique_ptr<SiteFile> file = SiteFile::Open(path, error);
        if (file == nullptr)
            ::_exit(3);
        const std::int64_t visit = file->BeginVisit("2027-01-04 09:00:00", "PC", "");
        const std::int64_t batch = file->NewBatch();
        const std::vector<std::int64_t> done = file->RecordIntents(
            visit, batch, {{JournalChangeKind::DeviceSettings, "02-4B-56-00-00-01", -1, {}, {"A", "", "", "", ""}}},
            "t1");
        if (done.size() != 1 || !file->RecordOutcome(done[0], JournalOutcome::Verified, "", "t2"))
            ::_exit(4);
        if (file->RecordIntents(visit, batch,
                                {{JournalChangeKind::DeviceSettings, "02-4B-56-00-00-02", -1, {"OLD", "", "", "", ""},
                                  {"NEW", "10.0.0.9", "", "", ""}}},
                                "t3")
                .size() != 1)
            ::_exit(5);
        ::kill(::getpid(), SIGKILL);
        ::_exit(6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    std::unique_ptr<SiteFile> file = SiteFile::Open(path, error);
    ASSERT_NE(file, nullptr) << SiteFileErrorName(error);
    const std::vector<JournalEntry> journal = file->Journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].outcome, JournalOutcome::Verified);
    EXPECT_EQ(journal[1].outcome, JournalOutcome::Unknown);
    EXPECT_STREQ(JournalOutcomeName(journal[1].outcome), "outcome unknown");
    EXPECT_EQ(journal[1].intent.before.name, "OLD");
    EXPECT_EQ(journal[1].intent.after.ip, "10.0.0.9");
    ASSERT_EQ(file->Visits().size(), 1u);
    EXPECT_EQ(file->Visits()[0].ended, "") << "the killed run never ended its visit";
}
#endif

}  // namespace
