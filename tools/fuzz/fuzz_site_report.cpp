// libFuzzer target: the handover report.
//
// Input: a site (tools/fuzz/FuzzSite.h), then the changes of the run (what,
// before, after, why not verified: raw bytes), the PC's name and, when the
// next byte is odd, a site file's record: the site's name and technician
// (in the report's style sheet too) and journal entries of any outcome with
// their values and notes.
// Checked, in both languages: the report is well-formed XML (what any XML
// parser reads: valid UTF-8 of characters XML allows, every element
// closed), whatever bytes the devices sent; it holds no control and no
// invisible format character (bidirectional overrides and isolates,
// zero-width characters, byte order marks) but the line ends between its
// elements; it has its nine sections and one style element.
#include <cstddef>
#include <cstdint>
#include <string>

#include "site/SiteReport.h"
#include "tests/support/XmlWellFormed.h"
#include "tools/fuzz/FuzzSite.h"

namespace {

using korvo::fuzz::InvariantBroken;
using namespace korvo;

constexpr const char* kTarget = "fuzz_site_report";

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvo::fuzz::SilenceLog();
    korvo::fuzz::ByteReader in(data, size);
    SiteReportInput report;
    report.site = korvo::fuzz::FuzzSiteInput(in);
    const int changes = in.Byte() & 3;
    for (int i = 0; i < changes; ++i) {
        SiteChange change;
        change.what = in.Text();
        change.before = in.Text();
        change.after = in.Text();
        change.notVerified = in.Text();
        report.changes.push_back(change);
    }
    report.pc = in.Text();
    if (in.Byte() & 1) {
        SiteReportRecord& record = report.record;
        record.open = true;
        record.details.siteName = in.Text();
        record.details.technician = in.Text();
        record.visits = {{1, "2026-12-14 09:00:00", "", in.Text(), in.Text()}};
        record.visit = 1;
        const int entries = in.Byte() & 3;
        for (int i = 0; i < entries; ++i) {
            JournalEntry e;
            e.visit = 1;
            e.intent.kind = static_cast<JournalChangeKind>(in.Byte() & 3);
            e.intent.device = in.Text();
            e.intent.tableIndex = (in.Byte() & 1) ? in.Byte() % 112 : -1;
            e.intent.before = {in.Text(), in.Text(), in.Text(), in.Text(), in.Text()};
            e.intent.after = {in.Text(), in.Text(), in.Text(), in.Text(), in.Text()};
            e.sent = in.Text();
            e.outcome = static_cast<JournalOutcome>(in.Byte() % 6);
            e.note = in.Text();
            record.journal.push_back(e);
        }
        record.hasAsFound = (in.Byte() & 1) != 0;
        record.asFound.cameras = report.site.cameras;
        record.asFound.controllers = report.site.controllers;
    }
    report.date = "2026-12-14 21:30";
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Chinese}) {
        report.findings = CheckSite(report.site, language);
        const std::string html = SiteReportHtml(report, language);
        const std::string problem = korvotest::XmlProblem(html);
        if (!problem.empty())
            InvariantBroken(kTarget, "the report is no well-formed XML: " + problem);
        const std::string shown = korvo::fuzz::ShownTextProblem(html, true);
        if (!shown.empty())
            InvariantBroken(kTarget, "the report holds " + shown);
        if (Count(html, "<section") != 9)
            InvariantBroken(kTarget, "the report has not its nine sections");
        if (Count(html, "</style>") != 1)
            InvariantBroken(kTarget, "a text ended the style sheet");
    }
    return 0;
}
