// The handover report as PDF, by Qt's own PDF writer: the report's HTML laid
// out by QTextDocument on the paper asked for (A4 or Letter, portrait) and
// painted page by page, each page with the site and the date in its header
// and "Page n of m" in its footer (core/site/SiteReportPrint.h). Table
// headers repeat on every page (each table's <thead> is its header rows);
// a heading that would stand alone at a page's foot goes to the next page,
// and so does a table row that would be split.
// Tested in: tests/ui/site/test_site_report_pdf.cpp.
#pragma once

#include <QByteArray>

#include "site/SiteReport.h"

namespace korvo {

enum class SitePaper { A4, Letter };

// Letter where the system's measurement system is the US's, else A4.
SitePaper DefaultSitePaper();

QByteArray SiteReportPdf(const SiteReportInput& report, UiLanguage language, SitePaper paper);

}  // namespace korvo
