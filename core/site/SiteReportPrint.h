// The handover report on paper: what every page carries and the print
// style sheet. Every page's header names the site (its name and customer
// from the site file; without one the tool and the report) on the left and
// the report's date on the right; its footer says "Page n of m". The HTML
// report's style sheet asks the browser for that with @page margin boxes
// and counter(page) / counter(pages); the window's PDF draws the same texts
// itself on each page. The paper (A4, Letter) is the printer's: the sheet
// sets margins only. Headings stay with what follows them, table rows and
// the signature block are never split, address cells never wrap.
// Tested in: tests/core/site/test_site_report.cpp, tests/ui/site/test_site_report_pdf.cpp.
#pragma once

#include <string>

#include "site/SiteReport.h"

namespace korvo {

struct SiteReportRunningHead {
    std::string left;   // the site, UTF-8 as shown (device and user bytes made safe)
    std::string right;  // the date
};

SiteReportRunningHead RunningHeadOf(const SiteReportInput& report, UiLanguage language);

// "Page 2 of 5" in the language asked for.
std::string PageNumberText(int page, int pages, UiLanguage language);

// The report's style sheet: the screen's look and the printed page's.
std::string SiteReportStyle(const SiteReportInput& report, UiLanguage language);

// A UTF-8 text as a CSS string, quotes included: every character that could
// end the string or the style element is escaped.
std::string CssString(const std::string& utf8);

// The report's HTML with every MAC address of a list (span class "mac")
// kept on one line by a word joiner (U+2060) after each of its hyphens.
// For writers that ignore white-space on a span (Qt's rich text): they may
// break a line after a hyphen that a letter follows ("02-AB"). The joiner
// is invisible and not part of the text a PDF reader copies.
std::string WithMacListsUnbroken(const std::string& html);

}  // namespace korvo
