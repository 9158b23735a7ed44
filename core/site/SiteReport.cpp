#include "site/SiteReport.h"

#include <algorithm>
#include <map>

#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "site/FindingGroups.h"
#include "site/SiteOpenItems.h"
#include "site/SiteReportParts.h"
#include "site/SiteReportPrint.h"
#include "texts/ShownText.h"

namespace korvo {

using namespace report_detail;

namespace {

// A severity in the report's language.
std::string SeverityText(FindingSeverity severity, UiLanguage language)
{
    // Note leaves the switch and shares the last return, so the function yields a text for any
    // value.
    switch (severity) {
    case FindingSeverity::Error:
        return T(TextId::SiteSeverityError, language);
    case FindingSeverity::Warning:
        return T(TextId::SiteSeverityWarning, language);
    case FindingSeverity::Note:
        break;
    }
    return T(TextId::SiteSeverityNote, language);
}

std::string DeviceRows(const std::vector<DeviceRecord>& devices, UiLanguage language)
{
    std::string out;
    for (const DeviceRecord& d : devices) {
        out += "<tr>" + Cell(EscapedDeviceText(d.name)) + Cell(EscapedDeviceText(d.mac), "mono") +
               Cell(ShownAddress(d.ip), "mono") + Cell(ShownAddress(d.mask), "mono") +
               Cell(ShownAddress(d.gateway), "mono") + Cell(EscapedDeviceText(d.version)) +
               Cell(EscapedDeviceText(d.model)) +
               Cell(T(d.writable == 1 ? TextId::ReportYes : TextId::ReportNo, language)) + "</tr>\n";
    }
    return out;
}

std::string CardsText(const SiteInput& site)
{
    std::string cards;
    for (const platform::NetworkCard& card : site.cards) {
        const unsigned a = card.address;
        cards += (cards.empty() ? "" : ", ") + EscapedUtf8Text(card.name) + " " + std::to_string(a >> 24) + "." +
                 std::to_string((a >> 16) & 255) + "." + std::to_string((a >> 8) & 255) + "." + std::to_string(a & 255) +
                 "/" + std::to_string(card.prefixLength);
    }
    return cards;
}

std::string SummarySection(const SiteReportInput& report, UiLanguage language)
{
    const SiteInput& site = report.site;
    std::map<FindingSeverity, std::size_t> counts;
    for (const SiteFinding& f : report.findings)
        ++counts[f.severity];
    std::string out = "<section class=\"first\">\n" + Heading(2, T(TextId::ReportSummary, language)) + "<table>\n";
    out += DetailsRows(report.record, language);
    out += "<tr><th>" + T(TextId::ReportDate, language) + "</th>" + Cell(EscapedUtf8Text(report.date)) + "</tr>\n";
    out += "<tr><th>" + T(TextId::ReportPc, language) + "</th>" + Cell(EscapedDeviceText(report.pc)) + "</tr>\n";
    out += "<tr><th>" + T(TextId::ReportCards, language) + "</th>" + Cell(CardsText(site)) + "</tr>\n";
    out += "<tr><th>" + T(TextId::ReportCounts, language) + "</th>" +
           Cell(T(TextId::CameraListLabel, language) + ": " + std::to_string(site.cameras.size()) + "; " +
                T(TextId::ControllerListLabel, language) + ": " + std::to_string(site.controllers.size())) +
           "</tr>\n";
    out += "<tr><th>" + T(TextId::ReportCheckResult, language) + "</th>" +
           Cell(Filled(T(TextId::SiteFindingsCount, language),
                       {std::to_string(counts[FindingSeverity::Error]), std::to_string(counts[FindingSeverity::Warning]),
                        std::to_string(counts[FindingSeverity::Note])})) +
           "</tr>\n";
    if (!report.outcome.empty()) {
        out += "<tr><th>" + T(TextId::ReportOutcome, language) + "</th>" +
               Cell(EscapedUtf8Text(report.outcome), report.notDone.empty() ? nullptr : "error") + "</tr>\n";
    }
    return out + "</table>\n</section>\n";
}

std::string OpenItemsSection(const SiteReportInput& report, UiLanguage language)
{
    std::string out = "<section class=\"open\">\n" + Heading(2, T(TextId::ReportOpenItems, language));
    const std::vector<SiteOpenItem> items = SiteOpenItems(report, language);
    if (items.empty())
        return out + "<p>" + T(TextId::ReportNoOpenItems, language) + "</p>\n</section>\n";
    std::string rows;
    for (const SiteOpenItem& item : items) {
        rows += "<tr>" + Cell(EscapedUtf8Text(item.what)) + Cell(EscapedUtf8Text(item.state), "error") +
                Cell(EscapedUtf8Text(item.reason)) + "</tr>\n";
    }
    return out +
           Table({T(TextId::ReportOpenItem, language), T(TextId::ReportOpenState, language),
                  T(TextId::ReportOpenReason, language)},
                 rows) +
           "</section>\n";
}

std::string InventorySection(const SiteInput& site, UiLanguage language)
{
    const std::vector<std::string> header = {
        T(TextId::Name, language),        T(TextId::MacAddress, language),     T(TextId::IpAddress, language),
        T(TextId::SubnetMask, language),  T(TextId::GatewayAddress, language), T(TextId::VersionColumn, language),
        T(TextId::ReportModel, language), T(TextId::ReportWritable, language)};
    return "<section>\n" + Heading(2, T(TextId::ReportInventory, language)) +
           Heading(3, T(TextId::CameraListLabel, language)) + Table(header, DeviceRows(site.cameras, language)) +
           Heading(3, T(TextId::ControllerListLabel, language)) +
           Table(header, DeviceRows(site.controllers, language)) + "</section>\n";
}

std::string TablesSection(const SiteInput& site, UiLanguage language)
{
    std::map<std::string, const DeviceRecord*> cameraByMac;
    for (const DeviceRecord& camera : site.cameras)
        cameraByMac.emplace(Lower(camera.mac), &camera);
    std::string out = "<section>\n" + Heading(2, T(TextId::ReportTables, language));
    for (const DeviceRecord& controller : site.controllers) {
        out += Heading(3, EscapedDeviceText(controller.name) + " " + EscapedDeviceText(controller.mac));
        const SiteTable* table = nullptr;
        for (const SiteTable& t : site.tables) {
            if (Lower(t.controllerMac) == Lower(controller.mac))
                table = &t;
        }
        if (table == nullptr) {
            out += "<p>" + T(TextId::ReportTableNotRead, language) + "</p>\n";
            continue;
        }
        const TableLayout layout = LayoutForModel(controller.model);
        std::string rows;
        const int size = std::min(TableSize(layout), static_cast<int>(table->rows.size()));
        for (int k = 0; k < size; ++k) {
            const CameraTableEntry& row = table->rows[static_cast<std::size_t>(k)];
            if (row.mac.empty() || row.mac.find_first_not_of("0-:") == std::string::npos)
                continue;
            const auto found = cameraByMac.find(Lower(row.mac));
            const TextId state = found == cameraByMac.end()       ? TextId::ReportRowNotFound
                                 : found->second->ip != row.ip ? TextId::ReportRowOtherAddress
                                                                : TextId::ReportRowAnswered;
            rows += "<tr>" + Cell(GroupText(k, layout)) + Cell(std::to_string(k + 1)) +
                    Cell(EscapedDeviceText(row.name)) + Cell(EscapedDeviceText(row.mac), "mono") +
                    Cell(AddressText(row.ip), "mono") +
                    Cell(T(state, language), state == TextId::ReportRowAnswered ? nullptr : "error") + "</tr>\n";
        }
        out += Table({T(TextId::ReportPosition, language), T(TextId::ReportCameraNumber, language),
                      T(TextId::Name, language), T(TextId::MacAddress, language), T(TextId::IpAddress, language),
                      T(TextId::ReportState, language)},
                     rows);
    }
    return out + "</section>\n";
}

std::string FindingsSection(const std::vector<SiteFinding>& findings, const SiteInput& site, UiLanguage language)
{
    std::string out = "<section>\n" + Heading(2, T(TextId::ReportFindings, language));
    if (findings.empty())
        return out + "<p>" + T(TextId::ReportNoFindings, language) + "</p>\n</section>\n";
    std::string rows;
    // One row for one cause (site/FindingGroups.h), every device it concerns
    // named (each MAC address kept whole), its fix in words and its command.
    for (const FindingGroup& g : GroupFindings(findings, site, language)) {
        std::string text = EscapedUtf8Text(g.text);
        if (g.members.size() > 1) {
            std::string devices;
            for (const std::string& mac : g.macs)
                devices += (devices.empty() ? "" : ", ") + std::string("<span class=\"mac\">") +
                           EscapedDeviceText(mac) + "</span>";
            text += "<br/>" + devices;
        }
        std::string fix = EscapedUtf8Text(g.fixWords);
        if (!g.command.empty())
            fix += (fix.empty() ? "" : "<br/>") + std::string("<span class=\"mono\">") + EscapedDeviceText(g.command) +
                   "</span>";
        // The class (the severity's fixed name) styles the cell; the text is
        // the operator's language.
        rows += "<tr>" + Cell(SeverityText(g.severity, language), FindingSeverityName(g.severity)) +
                Cell(FindingKindName(g.kind), "mono") + Cell(text) + Cell(fix) + "</tr>\n";
    }
    return out +
           Table({T(TextId::ReportSeverity, language), T(TextId::ReportKind, language),
                  T(TextId::MessageColumn, language), T(TextId::ReportFix, language)},
                 rows) +
           "</section>\n";
}

// Without a site file: the changes of this run as the tool recorded them.
std::string RunChangesSection(const SiteReportInput& report, UiLanguage language)
{
    std::string out = "<section>\n" + Heading(2, T(TextId::ReportChanges, language));
    const std::vector<std::string> header = {T(TextId::ReportCounts, language), T(TextId::ReportBefore, language),
                                             T(TextId::ReportAfter, language)};
    if (report.changes.empty()) {
        out += "<p>" + T(TextId::ReportNoChanges, language) + "</p>\n";
    } else {
        std::string rows;
        for (const SiteChange& change : report.changes) {
            std::string after = EscapedDeviceText(change.after);
            if (!change.notVerified.empty())
                after += " " + EscapedUtf8Text(NotVerifiedNoteText(change.notVerified, language));
            rows += "<tr>" + Cell(EscapedDeviceText(change.what)) + Cell(EscapedDeviceText(change.before)) +
                    Cell(after, change.notVerified.empty() ? nullptr : "error") + "</tr>\n";
        }
        out += Table(header, rows);
    }
    if (!report.notDone.empty()) {
        std::string rows;
        for (const SiteChange& change : report.notDone) {
            rows += "<tr>" + Cell(EscapedDeviceText(change.what)) + Cell(EscapedDeviceText(change.before)) +
                    Cell(EscapedDeviceText(change.after), "error") + "</tr>\n";
        }
        out += Heading(3, T(TextId::ReportNotDone, language)) + Table(header, rows);
    }
    return out + "</section>\n";
}

}  // namespace

namespace {

// & < > " ' escaped for an element or an attribute.
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string EscapedUtf8Text(const std::string& text)
{
    return XmlEscaped(ShownUtf8(text, TextOutput::Document));
}

std::string EscapedDeviceText(const std::string& bytes)
{
    return XmlEscaped(ShownDeviceBytes(bytes, TextOutput::Document));
}

std::string SiteReportHtml(const SiteReportInput& report, UiLanguage language)
{
    const std::string lang = language == UiLanguage::Chinese ? "zh" : "en";
    std::string out = "<!DOCTYPE html>\n<html lang=\"" + lang + "\" xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
                      "<meta charset=\"utf-8\"/>\n<title>" + T(TextId::ReportTitle, language) + "</title>\n<style>" +
                      SiteReportStyle(report, language) + "</style>\n</head>\n<body>\n";
    out += "<h1>" + T(TextId::AppTitle, language) + " \xE2\x80\x94 " + T(TextId::ReportTitle, language) + "</h1>\n";
    out += SummarySection(report, language);
    out += OpenItemsSection(report, language);
    out += "<section>\n" + VisitsSection(report.record, language) + "</section>\n";
    if (report.record.open) {
        out += "<section>\n" + JournalSection(report, language) + "</section>\n";
    } else {
        out += RunChangesSection(report, language);
    }
    out += "<section>\n" + AsFoundAsLeftSection(report, language) + "</section>\n";
    out += InventorySection(report.site, language);
    out += TablesSection(report.site, language);
    out += FindingsSection(report.findings, report.site, language);
    out += "<section>\n" + SignatureSection(report, language) + "</section>\n";
    return out + "</body>\n</html>\n";
}

}  // namespace korvo
