// The handover report's open items: which journal entries are open (not
// verified, not superseded by a later verified change of the same thing),
// what a run without a site file did not get done, the errors the check
// still finds and the tables not read; each state in the report's language.
#include <gtest/gtest.h>

#include "site/SiteOpenItems.h"
#include "tests/core/site/ReportRecordFixture.h"

namespace {

using namespace korvo;
using korvotest::RowEntry;
using korvotest::SettingsEntry;

const char* const kCam2 = "02-4B-56-00-00-02";
const char* const kCam3 = "02-4B-56-00-00-03";
const char* const kCtl = "02-4B-56-01-00-01";

SiteReportInput WithJournal(std::vector<JournalEntry> journal)
{
    SiteReportInput report;
    report.site = korvotest::SoundSite();
    report.record = korvotest::TwoVisits();
    report.record.journal = std::move(journal);
    return report;
}

TEST(SiteOpenItems, JournalEntriesOpenUntilVerified)
{
    const struct {
        const char* name;
        std::vector<JournalEntry> journal;
        std::vector<SiteOpenItem> open;
    } cases[] = {
        {"every outcome but verified is open",
         {SettingsEntry(1, kCam2, "CAM002", "DOOR", JournalOutcome::Verified),
          SettingsEntry(1, kCam3, "CAM003", "GATE", JournalOutcome::Refused, "Write protected"),
          RowEntry(2, kCtl, 1, kCam2, kCam3, JournalOutcome::NoAnswer),
          RowEntry(2, kCtl, 2, kCam2, kCam3, JournalOutcome::NotVerified, "the read-back shows another camera"),
          RowEntry(2, kCtl, 3, kCam2, kCam3, JournalOutcome::Unknown)},
         {{"network settings: CAM003 02-4B-56-00-00-03", "refused", "Write protected"},
          {"camera table row: CTL01 02-4B-56-01-00-01 Group1-2", "no answer", ""},
          {"camera table row: CTL01 02-4B-56-01-00-01 Group1-3", "not verified", "the read-back shows another camera"},
          {"camera table row: CTL01 02-4B-56-01-00-01 Group1-4", "outcome unknown", ""}}},
        {"a refusal mended in a later visit is done",
         {SettingsEntry(1, kCam3, "CAM003", "GATE", JournalOutcome::Refused, "busy"),
          SettingsEntry(2, "02-4b-56-00-00-03", "CAM003", "GATE", JournalOutcome::Verified)},
         {}},
        {"a verified change made open by a later failure of the same row",
         {RowEntry(1, kCtl, 5, kCam2, kCam3, JournalOutcome::Verified),
          RowEntry(2, kCtl, 5, kCam3, kCam2, JournalOutcome::NoAnswer)},
         {{"camera table row: CTL01 02-4B-56-01-00-01 Group1-6", "no answer", ""}}},
        {"another row's success does not close a row",
         {RowEntry(1, kCtl, 5, kCam2, kCam3, JournalOutcome::Refused, "full"),
          RowEntry(2, kCtl, 6, kCam2, kCam3, JournalOutcome::Verified)},
         {{"camera table row: CTL01 02-4B-56-01-00-01 Group1-6", "refused", "full"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SiteOpenItems(WithJournal(c.journal), UiLanguage::English), c.open) << c.name;
    }
}

TEST(SiteOpenItems, WithoutSiteFileThisRunsNotDoneAndNotVerified)
{
    SiteReportInput report;
    report.site = korvotest::SoundSite();
    report.changes = {{"CAM001 02-4B-56-00-00-01", "CAM001", "A1", {}},
                      {"CAM002 02-4B-56-00-00-02", "CAM002", "DOOR", "answered twice"}};
    report.notDone = {{"CTL01 Group1-2", "-", "OLD 02-4B-56-00-00-09 10.231.0.12", {}}};
    const std::vector<SiteOpenItem> english = {
        {"CTL01 Group1-2", "Not done", "OLD 02-4B-56-00-00-09 10.231.0.12"},
        {"CAM002 02-4B-56-00-00-02", "not verified", "(not verified: answered twice)"}};
    EXPECT_EQ(SiteOpenItems(report, UiLanguage::English), english);
    const std::vector<SiteOpenItem> chinese = SiteOpenItems(report, UiLanguage::Chinese);
    ASSERT_EQ(chinese.size(), 2u);
    EXPECT_EQ(chinese[0].state, "\xE6\x9C\xAA\xE5\xAE\x8C\xE6\x88\x90");                  // 未完成
    EXPECT_EQ(chinese[1].state, "\xE6\x9C\xAA\xE9\xAA\x8C\xE8\xAF\x81");                  // 未验证
    EXPECT_EQ(chinese[1].reason, "\xEF\xBC\x88\xE6\x9C\xAA\xE9\xAA\x8C\xE8\xAF\x81\xEF\xBC\x9A"
                                 "answered twice\xEF\xBC\x89");                          // （未验证：…）
}

// The check's errors and the tables not read are open whatever the journal
// says; warnings and notes are not.
TEST(SiteOpenItems, ErrorsTheCheckFindsAndTablesNotRead)
{
    SiteReportInput report = WithJournal({});
    report.site.cameras[1].ip = report.site.cameras[0].ip;  // an address conflict: an error
    report.site.cameras[2].version = "2.01";                // software mix: a note
    report.site.tablesNotRead = {kCtl};
    report.findings = CheckSite(report.site, UiLanguage::English);
    const std::vector<SiteOpenItem> items = SiteOpenItems(report, UiLanguage::English);
    std::size_t errors = 0;
    for (const SiteFinding& f : report.findings)
        errors += f.severity == FindingSeverity::Error ? 1 : 0;
    ASSERT_GE(errors, 1u);
    ASSERT_EQ(items.size(), errors + 1);
    for (std::size_t i = 0; i < errors; ++i)
        EXPECT_EQ(items[i].state, "error the check finds");
    EXPECT_EQ(items.back(), (SiteOpenItem{"CTL01 02-4B-56-01-00-01", "camera table not read", ""}));
}

}  // namespace
