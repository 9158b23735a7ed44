#include "site/SiteReport.h"

#include <map>

#include "model/CameraTableLayout.h"
#include "model/AsciiCase.h"
#include "model/DottedAddress.h"
#include "site/FindingGroups.h"
#include "texts/ShownText.h"

namespace korvo {

namespace {

const char* const kStyle =
    "body{font-family:sans-serif;font-size:10.5pt;color:#000;background:#fff;margin:1.5em}"
    "h1{font-size:18pt;margin:0 0 .5em}h2{font-size:14pt;border-bottom:2px solid #000;margin-top:1.5em}"
    "h3{font-size:11.5pt;margin:1em 0 .3em}"
    "table{border-collapse:collapse;width:100%;margin:.3em 0 1em}"
    "th,td{border:1px solid #555;padding:2px 5px;text-align:left;vertical-align:top}"
    "th{background:#e8e8e8}td.mono{font-family:monospace}"
    ".error{font-weight:bold}.warning{font-style:italic}"
    "@page{size:auto;margin:15mm}"
    "@media print{body{margin:0}section{page-break-before:always;break-before:page}"
    "section.first{page-break-before:auto;break-before:auto}tr{page-break-inside:avoid}"
    "th{background:#fff}}";

std::string T(TextId id, UiLanguage language)
{
    return EscapedUtf8Text(LoadText(id, language));
}

// A severity in the report's language.
std::string SeverityText(FindingSeverity severity, UiLanguage language)
{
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

// "Errors: 1, warnings: 0, notes: 2" in the report's language (each "%s"
// of the text takes the next count).
std::string CountsText(const std::vector<std::size_t>& counts, UiLanguage language)
{
    const std::string text = T(TextId::SiteFindingsCount, language);
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "%s") == 0 && next < counts.size()) {
            out += std::to_string(counts[next++]);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Cell(const std::string& escaped, const char* cls = nullptr)
{
    return std::string(cls ? "<td class=\"" + std::string(cls) + "\">" : "<td>") + escaped + "</td>";
}

std::string HeaderRow(const std::vector<std::string>& escaped)
{
    std::string row = "<tr>";
    for (const std::string& h : escaped)
        row += "<th>" + h + "</th>";
    return row + "</tr>\n";
}


std::string DeviceRows(const std::vector<DeviceRecord>& devices, UiLanguage language)
{
    std::string out;
    for (const DeviceRecord& d : devices) {
        out += "<tr>" + Cell(EscapedDeviceText(d.name)) + Cell(EscapedDeviceText(d.mac), "mono") +
               Cell(AddressText(d.ip), "mono") + Cell(AddressText(d.mask), "mono") +
               Cell(AddressText(d.gateway), "mono") + Cell(EscapedDeviceText(d.version)) +
               Cell(EscapedDeviceText(d.model)) +
               Cell(T(d.writable == 1 ? TextId::ReportYes : TextId::ReportNo, language)) + "</tr>\n";
    }
    return out;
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
    const SiteInput& site = report.site;
    const std::string lang = language == UiLanguage::Chinese ? "zh" : "en";
    std::map<FindingSeverity, std::size_t> counts;
    for (const SiteFinding& f : report.findings)
        ++counts[f.severity];

    std::string out = "<!DOCTYPE html>\n<html lang=\"" + lang + "\" xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
                      "<meta charset=\"utf-8\"/>\n<title>" + T(TextId::ReportTitle, language) + "</title>\n<style>" +
                      kStyle + "</style>\n</head>\n<body>\n";
    out += "<h1>" + T(TextId::AppTitle, language) + " \xE2\x80\x94 " + T(TextId::ReportTitle, language) + "</h1>\n";

    // Summary.
    std::string cards;
    for (const platform::NetworkCard& card : site.cards) {
        const unsigned a = card.address;
        cards += (cards.empty() ? "" : ", ") + EscapedUtf8Text(card.name) + " " + std::to_string(a >> 24) + "." +
                 std::to_string((a >> 16) & 255) + "." + std::to_string((a >> 8) & 255) + "." + std::to_string(a & 255) +
                 "/" + std::to_string(card.prefixLength);
    }
    out += "<section class=\"first\">\n<h2>" + T(TextId::ReportSummary, language) + "</h2>\n<table>\n";
    out += "<tr><th>" + T(TextId::ReportDate, language) + "</th>" + Cell(EscapedUtf8Text(report.date)) + "</tr>\n";
    out += "<tr><th>" + T(TextId::ReportPc, language) + "</th>" + Cell(EscapedDeviceText(report.pc)) + "</tr>\n";
    out += "<tr><th>" + T(TextId::ReportCards, language) + "</th>" + Cell(cards) + "</tr>\n";
    out += "<tr><th>" + T(TextId::ReportCounts, language) + "</th>" +
           Cell(T(TextId::CameraListLabel, language) + ": " + std::to_string(site.cameras.size()) + "; " +
                T(TextId::ControllerListLabel, language) + ": " + std::to_string(site.controllers.size())) +
           "</tr>\n";
    out += "<tr><th>" + T(TextId::ReportCheckResult, language) + "</th>" +
           Cell(CountsText({counts[FindingSeverity::Error], counts[FindingSeverity::Warning],
                             counts[FindingSeverity::Note]},
                            language)) +
           "</tr>\n";
    if (!report.outcome.empty()) {
        out += "<tr><th>" + T(TextId::ReportOutcome, language) + "</th>" +
               Cell(EscapedUtf8Text(report.outcome), report.notDone.empty() ? nullptr : "error") + "</tr>\n";
    }
    out += "</table>\n</section>\n";

    // Inventory.
    const std::vector<std::string> deviceHeader = {
        T(TextId::Name, language),          T(TextId::MacAddress, language),     T(TextId::IpAddress, language),
        T(TextId::SubnetMask, language),    T(TextId::GatewayAddress, language), T(TextId::VersionColumn, language),
        T(TextId::ReportModel, language),   T(TextId::ReportWritable, language)};
    out += "<section>\n<h2>" + T(TextId::ReportInventory, language) + "</h2>\n";
    out += "<h3>" + T(TextId::CameraListLabel, language) + "</h3>\n<table>\n" + HeaderRow(deviceHeader) +
           DeviceRows(site.cameras, language) + "</table>\n";
    out += "<h3>" + T(TextId::ControllerListLabel, language) + "</h3>\n<table>\n" + HeaderRow(deviceHeader) +
           DeviceRows(site.controllers, language) + "</table>\n</section>\n";

    // Camera tables.
    std::map<std::string, const DeviceRecord*> cameraByMac;
    for (const DeviceRecord& camera : site.cameras)
        cameraByMac.emplace(AsciiLower(camera.mac), &camera);
    out += "<section>\n<h2>" + T(TextId::ReportTables, language) + "</h2>\n";
    for (const DeviceRecord& controller : site.controllers) {
        out += "<h3>" + EscapedDeviceText(controller.name) + " " + EscapedDeviceText(controller.mac) + "</h3>\n";
        const SiteTable* table = nullptr;
        for (const SiteTable& t : site.tables) {
            if (AsciiLower(t.controllerMac) == AsciiLower(controller.mac))
                table = &t;
        }
        if (table == nullptr) {
            out += "<p>" + T(TextId::ReportTableNotRead, language) + "</p>\n";
            continue;
        }
        const TableLayout layout = LayoutForModel(controller.model);
        out += "<table>\n" +
               HeaderRow({T(TextId::ReportPosition, language), T(TextId::ReportCameraNumber, language),
                          T(TextId::Name, language), T(TextId::MacAddress, language), T(TextId::IpAddress, language),
                          T(TextId::ReportState, language)});
        const int size = std::min(TableSize(layout), static_cast<int>(table->rows.size()));
        for (int k = 0; k < size; ++k) {
            const CameraTableEntry& row = table->rows[static_cast<std::size_t>(k)];
            if (row.mac.empty() || row.mac.find_first_not_of("0-:") == std::string::npos)
                continue;
            const auto found = cameraByMac.find(AsciiLower(row.mac));
            const TextId state = found == cameraByMac.end()       ? TextId::ReportRowNotFound
                                 : found->second->ip != row.ip ? TextId::ReportRowOtherAddress
                                                                : TextId::ReportRowAnswered;
            out += "<tr>" + Cell(GroupText(k, layout)) + Cell(std::to_string(k + 1)) +
                   Cell(EscapedDeviceText(row.name)) + Cell(EscapedDeviceText(row.mac), "mono") +
                   Cell(AddressText(row.ip), "mono") +
                   Cell(T(state, language), state == TextId::ReportRowAnswered ? nullptr : "error") + "</tr>\n";
        }
        out += "</table>\n";
    }
    out += "</section>\n";

    // Findings.
    out += "<section>\n<h2>" + T(TextId::ReportFindings, language) + "</h2>\n";
    if (report.findings.empty()) {
        out += "<p>" + T(TextId::ReportNoFindings, language) + "</p>\n";
    } else {
        out += "<table>\n" +
               HeaderRow({T(TextId::ReportSeverity, language), T(TextId::ReportKind, language),
                          T(TextId::MessageColumn, language), T(TextId::ReportFix, language)});
        // One row for one cause (site/FindingGroups.h), every device it
        // concerns named, its fix in words and its command.
        for (const FindingGroup& g : GroupFindings(report.findings, report.site, language)) {
            std::string text = EscapedUtf8Text(g.text);
            if (g.members.size() > 1) {
                std::string devices;
                for (const std::string& mac : g.macs) {
                    devices += (devices.empty() ? "" : ", ") + EscapedDeviceText(mac);
                }
                text += "<br/><span class=\"mono\">" + devices + "</span>";
            }
            std::string fix = EscapedUtf8Text(g.fixWords);
            if (!g.command.empty()) {
                fix += (fix.empty() ? "" : "<br/>") + std::string("<span class=\"mono\">") +
                       EscapedDeviceText(g.command) + "</span>";
            }
            // The class (the severity's fixed name) styles the cell; the
            // text is the operator's language.
            out += "<tr>" + Cell(SeverityText(g.severity, language), FindingSeverityName(g.severity)) +
                   Cell(FindingKindName(g.kind), "mono") + "<td>" + text + "</td><td>" + fix + "</td></tr>\n";
        }
        out += "</table>\n";
    }
    out += "</section>\n";

    // Changes.
    out += "<section>\n<h2>" + T(TextId::ReportChanges, language) + "</h2>\n";
    if (report.changes.empty()) {
        out += "<p>" + T(TextId::ReportNoChanges, language) + "</p>\n";
    } else {
        out += "<table>\n" +
               HeaderRow({T(TextId::ReportCounts, language), T(TextId::ReportBefore, language),
                          T(TextId::ReportAfter, language)});
        for (const SiteChange& change : report.changes) {
            out += "<tr>" + Cell(EscapedDeviceText(change.what)) + Cell(EscapedDeviceText(change.before)) +
                   Cell(EscapedDeviceText(change.after)) + "</tr>\n";
        }
        out += "</table>\n";
    }
    if (!report.notDone.empty()) {
        out += "<h3>" + T(TextId::ReportNotDone, language) + "</h3>\n<table>\n" +
               HeaderRow({T(TextId::ReportCounts, language), T(TextId::ReportBefore, language),
                          T(TextId::ReportAfter, language)});
        for (const SiteChange& change : report.notDone) {
            out += "<tr>" + Cell(EscapedDeviceText(change.what)) + Cell(EscapedDeviceText(change.before)) +
                   Cell(EscapedDeviceText(change.after), "error") + "</tr>\n";
        }
        out += "</table>\n";
    }
    out += "</section>\n</body>\n</html>\n";
    return out;
}

}  // namespace korvo
