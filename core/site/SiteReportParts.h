// The pieces every section of the handover report is made of: texts of the
// text table escaped, cells, tables whose header row repeats on every
// printed page, values one to a line. For the report's own files only.
#pragma once

#include <string>
#include <vector>

#include "model/DeviceRecord.h"
#include "site/SiteReport.h"
#include "texts/StringTable.h"

namespace korvo::report_detail {

// The text table's text, escaped.
std::string T(TextId id, UiLanguage language);
// The text with each "%s" taken by the next value (values already escaped).
std::string Filled(const std::string& text, const std::vector<std::string>& values);

// <td>escaped</td>, with a class when given ("mono": an address, kept on
// one line; "error").
std::string Cell(const std::string& escaped, const char* cls = nullptr);
// A table: its header row in <thead> (repeated on every printed page), the
// rows in <tbody>.
std::string Table(const std::vector<std::string>& escapedHeader, const std::string& rows,
                  const char* cls = nullptr);
// A section's heading, kept with what follows it.
std::string Heading(int level, const std::string& escaped);

// Values one to a line ("<br/>" between), the empty ones left out; the em
// dash when none is left.
std::string Lines(const std::vector<std::string>& escaped);
// An address as the report shows it: 0.0.0.0 (none reported) as the em dash.
std::string ShownAddress(const Address4& address);
std::string ShownAddressText(const std::string& dotted);
// Name, IP address, mask and gateway of a device, one to a line.
std::string DeviceValuesLines(const DeviceRecord& device);
// Name and MAC address of a device, one to a line.
std::string DeviceLabelLines(const std::string& name, const std::string& mac);

std::string Lower(std::string mac);

// The sections from the site file (SiteReportRecord.cpp).
std::string DetailsRows(const SiteReportRecord& record, UiLanguage language);
std::string VisitsSection(const SiteReportRecord& record, UiLanguage language);
std::string JournalSection(const SiteReportInput& report, UiLanguage language);
std::string AsFoundAsLeftSection(const SiteReportInput& report, UiLanguage language);
std::string SignatureSection(const SiteReportInput& report, UiLanguage language);

}  // namespace korvo::report_detail
