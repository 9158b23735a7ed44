// The handover report with a site file's record: the site's details and
// technician, the open items before everything else, the changes of every
// visit with their values and outcomes, the site as found against as left,
// "—" for no gateway, the Chinese report in Chinese (fixes and notes too),
// and the printed page's header and footer texts.
#include <gtest/gtest.h>

#include <string>

#include "model/DottedAddress.h"
#include "site/SiteReportPrint.h"
#include "tests/core/site/ReportRecordFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XmlWellFormed.h"

namespace {

using namespace korvo;
using korvotest::RowEntry;
using korvotest::SettingsEntry;

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The text between a section's heading and the next h2.
std::string Section(const std::string& html, const std::string& heading)
{
    const std::size_t at = html.find("<h2>" + heading + "</h2>");
    if (at == std::string::npos)
        return std::string();
    const std::size_t end = html.find("<h2>", at + 4);
    return html.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

SiteReportInput Handover()
{
    SiteReportInput report;
    report.site = korvotest::SoundSite();
    report.record = korvotest::TwoVisits();
    report.record.journal = {
        SettingsEntry(1, "02-4B-56-00-00-02", "CAM002", "DOOR", JournalOutcome::Verified),
        RowEntry(1, "02-4B-56-01-00-01", 1, "02-4B-56-00-00-02", "02-4B-56-00-00-03", JournalOutcome::Refused,
                 "Write protected"),
        SettingsEntry(2, "02-4B-56-00-00-03", "CAM003", "GATE", JournalOutcome::NoAnswer),
    };
    // Left: CAM002 renamed, CAM003 gone, a new camera, a table row changed.
    report.site.cameras[1].name = "DOOR";
    report.site.cameras.pop_back();
    report.site.cameras.push_back(korvotest::SiteDevice("CAM009", "02-4B-56-00-00-09", "10.231.0.19"));
    report.site.cameras.back().gateway = {};
    report.site.tables[0].rows[2] = korvotest::SiteRow(report.site.cameras.back());
    report.findings = CheckSite(report.site, UiLanguage::English);
    report.date = "2026-12-12 16:45";
    report.pc = "LAPTOP-B 10.231.0.1";
    return report;
}

TEST(SiteReportRecord, OpenItemsComeFirstAfterTheSummary)
{
    const std::string html = SiteReportHtml(Handover(), UiLanguage::English);
    const std::size_t summary = html.find("<h2>Summary</h2>");
    const std::size_t open = html.find("<h2>Open items</h2>");
    ASSERT_NE(summary, std::string::npos);
    ASSERT_NE(open, std::string::npos);
    EXPECT_LT(summary, open);
    for (const char* later : {"<h2>Visits</h2>", "<h2>Changes of every visit</h2>", "<h2>As found and as left</h2>",
                              "<h2>Device inventory</h2>", "<h2>Findings</h2>", "<h2>Handover</h2>"}) {
        const std::size_t at = html.find(later);
        ASSERT_NE(at, std::string::npos) << later;
        EXPECT_LT(open, at) << later;
    }
    const std::string items = Section(html, "Open items");
    EXPECT_NE(items.find("camera table row: CTL01 02-4B-56-01-00-01 Group1-2</td><td class=\"error\">refused</td>"
                         "<td>Write protected</td>"),
              std::string::npos);
    EXPECT_NE(items.find("network settings: CAM003 02-4B-56-00-00-03</td><td class=\"error\">no answer</td>"),
              std::string::npos);
    EXPECT_EQ(items.find("CAM002"), std::string::npos);  // verified: not open
    // The summary names the site, its customer and the technician.
    const std::string summaryText = Section(html, "Summary");
    for (const char* detail : {"Harbour Hall", "City of Lenmar", "1 Quay Road", "Vantel Installations", "Mira Oster"})
        EXPECT_NE(summaryText.find(std::string("<td>") + detail + "</td>"), std::string::npos) << detail;
    // The signature block names the technician and the customer.
    const std::string signature = html.substr(html.find("<h2>Handover</h2>"));
    EXPECT_NE(signature.find("<td>Mira Oster</td><td>City of Lenmar</td>"), std::string::npos);
    EXPECT_EQ(Count(signature, "<th>Signature</th>"), 1u);
}

TEST(SiteReportRecord, ChangesOfEveryVisitWithValuesAndOutcome)
{
    const std::string journal = Section(SiteReportHtml(Handover(), UiLanguage::English), "Changes of every visit");
    const std::size_t first = journal.find("<h3>Visit 1: 2026-12-11 09:00:00, LAPTOP-A</h3>");
    const std::size_t second = journal.find("<h3>Visit 2: 2026-12-12 09:00:00, LAPTOP-B</h3>");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    // Visit 1: CAM002 renamed (before without a gateway: the em dash), verified.
    const std::string visit1 = journal.substr(first, second - first);
    EXPECT_NE(visit1.find("<td class=\"mono\">CAM002<br/>10.231.0.12<br/>255.255.255.0<br/>\xE2\x80\x94</td>"
                          "<td class=\"mono\">DOOR<br/>10.231.0.22<br/>255.255.255.0<br/>10.231.0.254</td>"
                          "<td>verified</td>"),
              std::string::npos);
    EXPECT_NE(visit1.find("<td class=\"mono\">OLD<br/>02-4B-56-00-00-02<br/>10.231.0.31</td>"
                          "<td class=\"mono\">NEW<br/>02-4B-56-00-00-03<br/>10.231.0.32</td>"
                          "<td class=\"error\">refused: Write protected</td>"),
              std::string::npos);
    const std::string visit2 = journal.substr(second);
    EXPECT_NE(visit2.find("<td class=\"error\">no answer</td>"), std::string::npos);
    EXPECT_EQ(Count(journal, "<tr><td class=\"mono\">"), 3u);  // one row per change
    EXPECT_EQ(journal.find("0.0.0.0"), std::string::npos);
}

TEST(SiteReportRecord, AsFoundAgainstAsLeftPerDeviceAndRow)
{
    const std::string compare = Section(SiteReportHtml(Handover(), UiLanguage::English), "As found and as left");
    const struct {
        const char* mac;
        const char* state;
    } devices[] = {{"02-4B-56-00-00-01", "unchanged"}, {"02-4B-56-00-00-02", "changed"},
                   {"02-4B-56-00-00-09", "added"},     {"02-4B-56-00-00-03", "gone"},
                   {"02-4B-56-01-00-01", "unchanged"}};
    for (const auto& d : devices) {
        const std::size_t at = compare.find(std::string("<br/>") + d.mac + "</td>");
        ASSERT_NE(at, std::string::npos) << d.mac;
        const std::size_t rowEnd = compare.find("</tr>", at);
        const std::string row = compare.substr(at, rowEnd - at);
        EXPECT_NE(row.find(std::string(">") + d.state + "</td>"), std::string::npos) << d.mac << row;
    }
    // The added camera reports no gateway: the em dash as left.
    EXPECT_NE(compare.find("CAM009<br/>10.231.0.19<br/>255.255.255.0<br/>\xE2\x80\x94</td>"), std::string::npos);
    // One table row changed (Group1-3: CAM003 to CAM009), two unchanged.
    EXPECT_NE(compare.find("<td class=\"mono\">CTL01<br/>02-4B-56-01-00-01<br/>Group1-3</td>"
                           "<td class=\"mono\">CAM003<br/>02-4B-56-00-00-03<br/>10.231.0.13</td>"
                           "<td class=\"mono\">CAM009<br/>02-4B-56-00-00-09<br/>10.231.0.19</td>"
                           "<td class=\"error\">changed</td>"),
              std::string::npos);
    EXPECT_NE(compare.find("<p>Table rows unchanged: 2.</p>"), std::string::npos);

    SiteReportInput none = Handover();
    none.record.hasAsFound = false;
    EXPECT_NE(SiteReportHtml(none, UiLanguage::English)
                  .find("<p>The site file keeps no reading of the site as found in this visit.</p>"),
              std::string::npos);
}

TEST(SiteReportRecord, NoGatewayIsADashNeverZeros)
{
    SiteReportInput report = Handover();
    for (DeviceRecord& d : report.site.controllers)
        d.gateway = {};
    const std::string html = SiteReportHtml(report, UiLanguage::English);
    EXPECT_EQ(html.find("0.0.0.0"), std::string::npos);
    const std::string inventory = Section(html, "Device inventory");
    EXPECT_NE(inventory.find("<td class=\"mono\">02-4B-56-01-00-01</td><td class=\"mono\">10.231.0.100</td>"
                             "<td class=\"mono\">255.255.255.0</td><td class=\"mono\">\xE2\x80\x94</td>"),
              std::string::npos);
}

// The Chinese report: the section headings, the open items' states, the
// journal's outcomes and the findings' fixes in Chinese.
TEST(SiteReportRecord, ChineseThroughout)
{
    SiteReportInput report = Handover();
    report.site.tables[0].rows[0].ip = AddressFromText("10.231.0.61");  // a stale row: a fix in words
    report.findings = CheckSite(report.site, UiLanguage::Chinese);
    const std::string html = SiteReportHtml(report, UiLanguage::Chinese);
    EXPECT_NE(html.find("<h2>\xE6\x9C\xAA\xE5\xAE\x8C\xE6\x88\x90\xE4\xBA\x8B\xE9\xA1\xB9</h2>"), std::string::npos);  // 未完成事项
    EXPECT_NE(html.find(">\xE8\xA2\xAB\xE6\x8B\x92\xE7\xBB\x9D</td>"), std::string::npos);  // 被拒绝
    EXPECT_NE(html.find(">\xE5\xB7\xB2\xE9\xAA\x8C\xE8\xAF\x81</td>"), std::string::npos);  // 已验证
    EXPECT_NE(html.find("<td>\xE5\xB0\x86Group1-1\xEF\xBC\x88\xE6\x8E\xA7\xE5\x88\xB6\xE5\x99\xA8"
                        "02-4B-56-01-00-01\xEF\xBC\x89\xE8\xAE\xBE\xE4\xB8\xBA\xE5\x9C\xB0\xE5\x9D\x80"
                        "10.231.0.11</td>"),
              std::string::npos);  // 将Group1-1（控制器…）设为地址10.231.0.11
    EXPECT_EQ(html.find("to address"), std::string::npos);
    EXPECT_EQ(html.find("verified"), std::string::npos);
    EXPECT_EQ(html.find("refused"), std::string::npos);
    EXPECT_EQ(korvotest::XmlProblem(html), "");
}

// Which reading of the site file is "as found": the state before the
// job's first change since the last handover of an earlier visit.
TEST(SiteReportRecord, AsFoundIsTheSiteBeforeTheJobsFirstChange)
{
    const auto reading = [](const std::string& cameraName, std::int64_t visit, SnapshotKind kind,
                            const std::string& taken) {
        SiteSnapshot s;
        s.visit = visit;
        s.kind = kind;
        s.taken = taken;
        s.cameras = {korvotest::SiteDevice(cameraName, "02-4B-56-00-00-01", "10.231.0.11")};
        return s;
    };
    const auto change = [](SiteFile& file, std::int64_t visit, const std::string& sent) {
        JournalIntent intent;
        intent.device = "02-4B-56-00-00-01";
        ASSERT_EQ(file.RecordIntents(visit, file.NewBatch(), {intent}, sent).size(), 1u);
    };
    const struct {
        const char* name;
        // a korvoctl-like job: every run a visit; a window-like one: one visit
        bool runsAreVisits;
        const char* expected;
    } cases[] = {{"korvoctl: the earlier report's as-left", true, "HANDED"},
                 {"window: the visit's first reading", false, "FIRST"}};
    for (const auto& c : cases) {
        korvotest::TempFolder folder;
        SiteFileError error = SiteFileError::None;
        std::unique_ptr<SiteFile> file = SiteFile::Create(folder.Path() + "s.korvosite", {"S", "", "", "", ""}, error);
        ASSERT_NE(file, nullptr);
        std::int64_t now = 0;
        if (c.runsAreVisits) {
            // An old job, handed over; a report (found and left); an apply; the report now.
            const std::int64_t v1 = file->BeginVisit("2026-12-01 09:00:00", "PC", "");
            file->SaveSnapshot(reading("OLDJOB", v1, SnapshotKind::AsFound, "2026-12-01 09:00:00"));
            change(*file, v1, "2026-12-01 09:10:00");
            file->SaveSnapshot(reading("OLDLEFT", v1, SnapshotKind::AsLeft, "2026-12-01 10:00:00"));
            const std::int64_t v2 = file->BeginVisit("2026-12-11 09:00:00", "PC", "");
            file->SaveSnapshot(reading("HANDED", v2, SnapshotKind::AsFound, "2026-12-11 09:00:00"));
            file->SaveSnapshot(reading("HANDED", v2, SnapshotKind::AsLeft, "2026-12-11 09:00:00"));
            const std::int64_t v3 = file->BeginVisit("2026-12-11 09:05:00", "PC", "");
            change(*file, v3, "2026-12-11 09:05:01");
            now = file->BeginVisit("2026-12-11 09:30:00", "PC", "");
            file->SaveSnapshot(reading("NOW", now, SnapshotKind::AsFound, "2026-12-11 09:30:00"));
            file->SaveSnapshot(reading("NOW", now, SnapshotKind::AsLeft, "2026-12-11 09:30:00"));
        } else {
            now = file->BeginVisit("2026-12-11 09:00:00", "PC", "");
            file->SaveSnapshot(reading("FIRST", now, SnapshotKind::AsFound, "2026-12-11 09:01:00"));
            change(*file, now, "2026-12-11 09:10:00");
        }
        const SiteReportRecord record = ReportRecordOf(*file, now);
        ASSERT_TRUE(record.hasAsFound) << c.name;
        ASSERT_EQ(record.asFound.cameras.size(), 1u) << c.name;
        EXPECT_EQ(record.asFound.cameras[0].name, c.expected) << c.name;
        EXPECT_EQ(record.details.siteName, "S");
        EXPECT_EQ(record.journal.size(), c.runsAreVisits ? 2u : 1u);
    }
}

TEST(SiteReportPrint, EveryPageNamesTheSiteTheDateAndItsNumber)
{
    const SiteReportInput report = Handover();
    EXPECT_EQ(PageNumberText(2, 5, UiLanguage::English), "Page 2 of 5");
    EXPECT_EQ(PageNumberText(2, 5, UiLanguage::Chinese), "\xE7\xAC\xAC 2 \xE9\xA1\xB5\xEF\xBC\x8C\xE5\x85\xB1 5 \xE9\xA1\xB5");
    const SiteReportRunningHead head = RunningHeadOf(report, UiLanguage::English);
    EXPECT_EQ(head.left, "Harbour Hall \xE2\x80\x94 City of Lenmar");
    EXPECT_EQ(head.right, "2026-12-12 16:45");
    const std::string style = SiteReportStyle(report, UiLanguage::English);
    EXPECT_NE(style.find("@top-left{font-family:sans-serif;font-size:8pt;content:\"Harbour Hall \xE2\x80\x94 City of "
                         "Lenmar\"}"),
              std::string::npos);
    EXPECT_NE(style.find("@top-right{font-family:sans-serif;font-size:8pt;content:\"2026-12-12 16:45\"}"),
              std::string::npos);
    EXPECT_NE(style.find("content:\"Page \" counter(page) \" of \" counter(pages) }"), std::string::npos);
    // Without a site file: the tool and the report.
    SiteReportInput plain = report;
    plain.record = {};
    EXPECT_EQ(RunningHeadOf(plain, UiLanguage::English).left, "Orvane Setup Tool \xE2\x80\x94 Site report");
}

// A site name cannot end the CSS string or the style element.
TEST(SiteReportPrint, MacListsGetAWordJoinerAfterEveryHyphen)
{
    const std::string wj = "\xE2\x81\xA0";
    struct Case {
        std::string html;
        std::string expected;
    };
    const Case cases[] = {
        {"<td><span class=\"mac\">02-AB-CD</span>, <span class=\"mac\">0A-0B</span></td>",
         "<td><span class=\"mac\">02-" + wj + "AB-" + wj + "CD</span>, <span class=\"mac\">0A-" + wj + "0B</span></td>"},
        // Hyphens outside a MAC list, and other spans, stay as they are.
        {"<p>a-b <span class=\"mono\">x-y</span></p>", "<p>a-b <span class=\"mono\">x-y</span></p>"},
        // A span that never closes is left alone, nothing is lost.
        {"<span class=\"mac\">02-AB", "<span class=\"mac\">02-AB"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithMacListsUnbroken(c.html), c.expected) << c.html;
}

TEST(SiteReportPrint, SiteNameStaysInsideItsCssString)
{
    const struct {
        std::string text;
        std::string css;
    } cases[] = {
        {"A\"B", "\"A\\22 B\""},
        {"x</style><script>", "\"x\\3C \\2F style\\3E \\3C script\\3E \""},
        {"a\\b;}", "\"a\\5C b\\3B \\7D \""},
        {"\xE5\x8E\x85 1\n", "\"\xE5\x8E\x85 1\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CssString(c.text), c.css) << c.text;
    SiteReportInput report = Handover();
    report.record.details.siteName = "x</style><b>&";
    const std::string html = SiteReportHtml(report, UiLanguage::English);
    EXPECT_EQ(korvotest::XmlProblem(html), "");
    EXPECT_EQ(Count(html, "</style>"), 1u);
}

}  // namespace
