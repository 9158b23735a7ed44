// Site > Site report...: the handover report (core/site/SiteReport.h)
// written as HTML, or as PDF by Qt's own PDF writer from the same HTML
// (SiteReportPdf.h; the paper the system's: Letter in the US, else A4).
// The file is written beside the target and renamed over it, so a failure
// leaves the previous file as it was. HTML lines end in CR LF.
#pragma once

#include <QByteArray>

#include <string>

#include "site/SiteReport.h"
#include "ui/qt/site/SiteReportPdf.h"

namespace korvo {

enum class SiteReportFormat { Html, Pdf };

// PDF for a name ending in ".pdf" (letter case ignored), else HTML.
SiteReportFormat SiteReportFormatOf(const std::string& path);

// The file's bytes in that format.
QByteArray SiteReportBytes(const SiteReportInput& report, UiLanguage language, SiteReportFormat format,
                           SitePaper paper = SitePaper::A4);

// Writes the report; false with the reason when it could not be written.
bool WriteSiteReport(const SiteReportInput& report, UiLanguage language, const std::string& path,
                     std::string& error);

}  // namespace korvo
