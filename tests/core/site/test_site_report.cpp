// The handover report's content: every device, every table row and every
// finding appears; device bytes cannot break out of their cell (markup,
// control bytes); nothing is fetched or run; both languages.
#include <gtest/gtest.h>

#include <string>

#include "model/DottedAddress.h"
#include "site/SiteReport.h"
#include "tests/core/site/SiteFixture.h"
#include "tests/support/XmlWellFormed.h"

namespace {

using namespace korvo;

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

SiteReportInput Report()
{
    SiteReportInput report;
    report.site = korvotest::SoundSite();
    report.site.cameras[2].version = "2.01";           // a note
    report.site.tables[0].rows[1].mac = "02-4B-56-00-00-77";  // a row whose camera is gone
    report.findings = CheckSite(report.site, UiLanguage::English);
    report.date = "2026-12-14 21:30";
    report.pc = "laptop 10.231.0.1";
    report.changes = {{"CAM002 02-4B-56-00-00-02", "CAM002 10.231.0.12", "DOOR 10.231.0.12", {}}};
    return report;
}

TEST(SiteReport, HoldsEveryDeviceRowAndFinding)
{
    const SiteReportInput report = Report();
    const std::string html = SiteReportHtml(report, UiLanguage::English);
    for (const DeviceRecord& d : report.site.cameras)
        EXPECT_NE(html.find(d.mac), std::string::npos) << d.mac;
    for (const DeviceRecord& d : report.site.controllers)
        EXPECT_NE(html.find(d.mac), std::string::npos) << d.mac;
    EXPECT_NE(html.find("02-4B-56-00-00-77"), std::string::npos);
    ASSERT_FALSE(report.findings.empty());
    for (const SiteFinding& f : report.findings)
        EXPECT_NE(html.find(std::string(">") + FindingKindName(f.kind) + "<"), std::string::npos)
            << FindingKindName(f.kind);
    // The row whose camera did not answer says so, the others that they answered.
    EXPECT_EQ(Count(html, ">did not answer<"), 1u);
    EXPECT_EQ(Count(html, ">answered<"), 2u);
    EXPECT_NE(html.find("DOOR 10.231.0.12"), std::string::npos);
    EXPECT_NE(html.find("laptop 10.231.0.1"), std::string::npos);
    // Nine sections: summary, open items, visits, changes, as found and as
    // left, inventory, tables, findings, signatures; printed, every table's
    // header repeats and no row is split.
    EXPECT_EQ(Count(html, "<section"), 9u);
    EXPECT_EQ(Count(html, "<section class=\"first\">"), 1u);
    EXPECT_NE(html.find("@media print"), std::string::npos);
    EXPECT_EQ(Count(html, "<table>") + Count(html, "<table class="), Count(html, "<thead>") + 1);  // the summary has none
    EXPECT_NE(html.find("thead{display:table-header-group}"), std::string::npos);
    EXPECT_NE(html.find("tr,table.signature,div.signature{break-inside:avoid"), std::string::npos);
    // Self-contained: nothing fetched, nothing run.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos);
    EXPECT_EQ(html.find("<link"), std::string::npos);
    EXPECT_EQ(Count(html, "http"), 1u);  // the XHTML name space, which fetches nothing
}

// A run that ended without success says so, and lists what it did not do;
// a report without a run's ending has neither line.
TEST(SiteReport, SaysHowTheRunEndedAndWhatWasNotDone)
{
    SiteReportInput report = Report();
    const std::string plain = SiteReportHtml(report, UiLanguage::English);
    EXPECT_EQ(plain.find(">Outcome<"), std::string::npos);
    EXPECT_EQ(plain.find(">Not done<"), std::string::npos);
    report.outcome = "refused: CTL04 02-4B-56-01-00-04 is write protected; nothing was sent";
    report.notDone = {{"CTL04 Group1-2", "OLD 02-4B-56-00-00-09 10.231.0.12", "OLD 02-4B-56-00-00-02 10.231.0.12", {}}};
    const std::string html = SiteReportHtml(report, UiLanguage::English);
    EXPECT_NE(html.find("<th>Outcome</th><td class=\"error\">refused: CTL04 02-4B-56-01-00-04 is write protected; "
                        "nothing was sent</td>"),
              std::string::npos);
    const std::size_t notDone = html.find("<h3>Not done</h3>");
    ASSERT_NE(notDone, std::string::npos);
    EXPECT_NE(html.find("OLD 02-4B-56-00-00-02 10.231.0.12", notDone), std::string::npos);
    EXPECT_NE(SiteReportHtml(report, UiLanguage::Chinese).find("<h3>\xE6\x9C\xAA\xE5\xAE\x8C\xE6\x88\x90</h3>"),
              std::string::npos);
}

TEST(SiteReport, DeviceBytesStayInTheirCell)
{
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"<b>x</b>", "&lt;b&gt;x&lt;/b&gt;"},
        {"a&b\"c'd", "a&amp;b&quot;c&#39;d"},
        {"\x1b]52;c;\x07", "\xEF\xBF\xBD]52;c;\xEF\xBF\xBD"},
        {"caf\xE9", "caf\xC3\xA9"},   // Latin-1 é
        {"\x85\x9F", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapedDeviceText(c.bytes), c.shown) << c.bytes;
        SiteReportInput report = Report();
        report.site.cameras[0].name = c.bytes;
        const std::string html = SiteReportHtml(report, UiLanguage::English);
        EXPECT_NE(html.find("<td>" + c.shown + "</td>"), std::string::npos) << c.bytes;
        EXPECT_EQ(html.find(c.bytes), c.bytes == c.shown ? html.find(c.bytes) : std::string::npos) << c.bytes;
    }
    // A finding's sentence is UTF-8: the table's characters stay, what is no UTF-8 becomes U+FFFD.
    EXPECT_EQ(EscapedUtf8Text("\xE6\x91\x84 caf\xC3\xA9 <"), "\xE6\x91\x84 caf\xC3\xA9 &lt;");
    EXPECT_EQ(EscapedUtf8Text("caf\xE9"), "caf\xEF\xBF\xBD");
}

// Whatever bytes the devices sent (in names, MAC addresses, versions, a
// table's rows, and so in the findings' sentences), the report is
// well-formed XML and holds no control or invisible format character.
TEST(SiteReport, WellFormedForAnyDeviceBytes)
{
    const std::string names[] = {
        "\xED\xA0\x80",                  // a surrogate's UTF-8
        "\xC0\xAF\xE0\x80\xAF",          // overlong forms
        "X\xE2\x80\xAE" "99-00-00-56-4B-20",  // a right-to-left override
        "\xE2\x81\xA6\xEF\xBB\xBF\xE2\x80\x8B", // an isolate, a byte order mark, a zero width space
        "\x85\x9B\x01\x7F]]>&<\"'",       // C1, C0, DEL and markup
        "\xF4\x90\x80\x80\xFF\xFE",       // beyond U+10FFFF, bytes never in UTF-8
    };
    for (const std::string& name : names) {
        SiteReportInput report = Report();
        report.site.cameras[2].name = name;             // in the inventory and the name finding's sentence
        report.site.cameras[0].version = name;
        report.site.tables[0].rows[0].name = name;
        report.site.controllers[0].name = name;         // in every table finding's sentence
        report.findings = CheckSite(report.site, UiLanguage::English);
        report.changes = {{name, name, name, {}}};
        for (UiLanguage language : {UiLanguage::English, UiLanguage::Chinese}) {
            const std::string html = SiteReportHtml(report, language);
            EXPECT_EQ(korvotest::XmlProblem(html), "") << name;
            for (const char* unshown : {"\xE2\x80\xAE", "\xE2\x81\xA6", "\xEF\xBB\xBF", "\xE2\x80\x8B", "\xC2\x85",
                                        "\xC2\x9B", "\x01", "\x7F"})
                EXPECT_EQ(html.find(unshown), std::string::npos) << name;
        }
    }
}

TEST(SiteReport, BothLanguages)
{
    const SiteReportInput report = Report();
    const std::string english = SiteReportHtml(report, UiLanguage::English);
    const std::string chinese = SiteReportHtml(report, UiLanguage::Chinese);
    EXPECT_NE(english.find("<html lang=\"en\""), std::string::npos);
    EXPECT_NE(english.find("<h2>Device inventory</h2>"), std::string::npos);
    EXPECT_NE(chinese.find("<html lang=\"zh\""), std::string::npos);
    EXPECT_NE(chinese.find("<h2>\xE8\xAE\xBE\xE5\xA4\x87\xE6\xB8\x85\xE5\x8D\x95</h2>"), std::string::npos);
    for (const DeviceRecord& d : report.site.cameras)
        EXPECT_NE(chinese.find(d.mac), std::string::npos);

    // The check's counts and each finding's severity in the report's
    // language; the kinds keep their fixed names.
    std::size_t counts[3] = {};
    for (const SiteFinding& f : report.findings)
        ++counts[static_cast<int>(f.severity)];
    ASSERT_GT(counts[0], 0u);
    ASSERT_GT(counts[2], 0u);
    const std::string e = std::to_string(counts[0]), w = std::to_string(counts[1]), n = std::to_string(counts[2]);
    EXPECT_NE(english.find("Errors: " + e + ", warnings: " + w + ", notes: " + n), std::string::npos);
    EXPECT_NE(chinese.find("\xE9\x94\x99\xE8\xAF\xAF\xEF\xBC\x9A" + e + "\xEF\xBC\x8C\xE8\xAD\xA6\xE5\x91\x8A\xEF\xBC\x9A" + w +
                           "\xEF\xBC\x8C\xE6\x8F\x90\xE7\xA4\xBA\xEF\xBC\x9A" + n),
              std::string::npos);
    EXPECT_EQ(Count(chinese, "<td class=\"error\">\xE9\x94\x99\xE8\xAF\xAF</td>"), counts[0]);
    EXPECT_EQ(Count(chinese, "<td class=\"note\">\xE6\x8F\x90\xE7\xA4\xBA</td>"), counts[2]);
    EXPECT_EQ(Count(english, "<td class=\"error\">Error</td>"), counts[0]);
    EXPECT_EQ(Count(chinese, ">error<") + Count(chinese, ">note<"), 0u);
    for (const SiteFinding& f : report.findings)
        EXPECT_NE(chinese.find(std::string(">") + FindingKindName(f.kind) + "<"), std::string::npos);
}

// The report's findings are grouped by cause: a camera's old address in
// three controllers' tables is one row naming every table row and the fix.
TEST(SiteReport, FindingsOfOneCauseAreOneRow)
{
    SiteReportInput report;
    report.site = korvotest::SoundSite();
    report.site.tables[0].rows[2].ip = korvo::AddressFromText("10.231.0.53");
    for (int c = 2; c <= 3; ++c) {
        report.site.controllers.push_back(korvotest::SiteDevice("CTL0" + std::to_string(c),
                                                                "02-4B-56-01-00-0" + std::to_string(c),
                                                                "10.231.0.10" + std::to_string(c), "CONTROLLER"));
        korvo::SiteTable table = report.site.tables.front();
        table.controllerMac = report.site.controllers.back().mac;
        report.site.tables.push_back(table);
    }
    report.findings = CheckSite(report.site, UiLanguage::English);
    ASSERT_EQ(report.findings.size(), 3u);
    const std::string html = SiteReportHtml(report, UiLanguage::English);
    std::size_t rows = 0;
    for (std::size_t at = html.find(">table-address-stale<"); at != std::string::npos;
         at = html.find(">table-address-stale<", at + 1)) {
        ++rows;
    }
    EXPECT_EQ(rows, 1u);
    EXPECT_NE(html.find("but 3 camera table rows still hold its old address 10.231.0.53: CTL01 (02-4B-56-01-00-01) "
                        "Group1-3, CTL02 (02-4B-56-01-00-02) Group1-3, CTL03 (02-4B-56-01-00-03) Group1-3."),
              std::string::npos);
    EXPECT_NE(html.find("Write 10.231.0.13 into these rows"), std::string::npos);
    EXPECT_NE(html.find("korvoctl check --fix-stale"), std::string::npos);
    EXPECT_EQ(korvotest::XmlProblem(html), "");
}

}  // namespace
