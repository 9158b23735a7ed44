// The handover report's sections from the site file: the site's details,
// the visits, the changes of every visit, the site as found against as
// left, and the signature block.
#include <algorithm>
#include <map>
#include <set>

#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "site/SiteOpenItems.h"
#include "site/SiteReportParts.h"
#include "texts/ShownText.h"

namespace korvo {

using namespace report_detail;

// The site as found for this handover: the state before the first change
// made since the last handover of an earlier visit. Of the readings since
// that handover (its as-left state, the as-found readings of the visits
// after it, this one's included) the newest taken before that first change;
// with no change since, the first of them. A window's visit keeps its first
// reading as found before it changes anything; korvoctl's runs are visits
// of their own, so a report's own reading is never taken for what it found.
SiteReportRecord ReportRecordOf(const SiteFile& file, std::int64_t visit)
{
    SiteReportRecord record;
    record.open = true;
    record.details = file.Details();
    record.visits = file.Visits();
    record.visit = visit;
    record.journal = file.Journal();
    std::vector<SiteSnapshot> readings;
    for (const SiteVisit& v : record.visits) {
        if (v.id > visit)
            break;
        SiteSnapshot left;
        if (v.id < visit && file.Snapshot(v.id, SnapshotKind::AsLeft, left)) {
            readings.clear();  // a handover: the readings before it are an earlier job's
            readings.push_back(left);
        }
        SiteSnapshot found;
        if (file.Snapshot(v.id, SnapshotKind::AsFound, found) && (readings.empty() || readings.back().visit != v.id))
            readings.push_back(found);
    }
    if (readings.empty())
        return record;
    std::string firstChange;
    for (const JournalEntry& e : record.journal) {
        if (e.visit >= readings.front().visit && (readings.front().kind == SnapshotKind::AsFound ||
                                                  e.visit > readings.front().visit)) {
            firstChange = e.sent;
            break;
        }
    }
    const SiteSnapshot* chosen = &readings.front();
    for (const SiteSnapshot& r : readings) {
        if (!firstChange.empty() && r.taken <= firstChange)
            chosen = &r;
    }
    record.hasAsFound = true;
    record.asFound = *chosen;
    return record;
}

namespace report_detail {

std::string DetailsRows(const SiteReportRecord& record, UiLanguage language)
{
    if (!record.open)
        return std::string();
    const SiteDetails& d = record.details;
    std::string out;
    const std::pair<TextId, const std::string*> rows[] = {
        {TextId::ReportSiteName, &d.siteName},  {TextId::ReportCustomer, &d.customer},
        {TextId::ReportSiteAddress, &d.address}, {TextId::ReportCompany, &d.company},
        {TextId::ReportTechnician, &d.technician}};
    for (const auto& [id, value] : rows)
        out += "<tr><th>" + T(id, language) + "</th>" + Cell(EscapedUtf8Text(*value)) + "</tr>\n";
    return out;
}

std::string VisitsSection(const SiteReportRecord& record, UiLanguage language)
{
    std::string out = Heading(2, T(TextId::ReportVisits, language));
    if (!record.open)
        return out + "<p>" + T(TextId::ReportNoSiteFile, language) + "</p>\n";
    std::string rows;
    for (std::size_t i = 0; i < record.visits.size(); ++i) {
        const SiteVisit& v = record.visits[i];
        const std::string ended = v.id == record.visit ? T(TextId::ReportVisitThis, language)
                                  : v.ended.empty()    ? T(TextId::ReportVisitNotEnded, language)
                                                       : EscapedUtf8Text(v.ended);
        rows += "<tr>" + Cell(std::to_string(i + 1)) + Cell(EscapedUtf8Text(v.started), "mono") + Cell(ended) +
                Cell(EscapedDeviceText(v.pc)) + Cell(EscapedDeviceText(v.cards)) + "</tr>\n";
    }
    return out + Table({"#", T(TextId::ReportVisitStarted, language), T(TextId::ReportVisitEnded, language),
                        T(TextId::ReportPc, language), T(TextId::ReportCards, language)},
                       rows);
}

namespace {

// A change's values, one to a line: the name, the camera's MAC (a table
// row, a replacement), the address, mask and gateway (none reported: the
// em dash).
std::string JournalValuesLines(const JournalIntent& intent, const JournalValues& v)
{
    const bool settings = intent.tableIndex < 0 && intent.kind != JournalChangeKind::Replacement;
    return Lines({EscapedDeviceText(v.name), settings ? std::string() : EscapedDeviceText(v.mac),
                  v.ip.empty() && !settings ? std::string() : ShownAddressText(v.ip),
                  v.mask.empty() && !settings ? std::string() : ShownAddressText(v.mask),
                  settings ? ShownAddressText(v.gateway) : std::string()});
}

}  // namespace

std::string JournalSection(const SiteReportInput& report, UiLanguage language)
{
    const SiteReportRecord& record = report.record;
    std::string out = Heading(2, T(TextId::ReportJournal, language));
    if (!record.open)
        return out + "<p>" + T(TextId::ReportNoSiteFile, language) + "</p>\n";
    if (record.journal.empty())
        return out + "<p>" + T(TextId::ReportNoJournal, language) + "</p>\n";
    for (std::size_t i = 0; i < record.visits.size(); ++i) {
        const SiteVisit& visit = record.visits[i];
        std::string rows;
        for (const JournalEntry& e : record.journal) {
            if (e.visit != visit.id)
                continue;
            std::string outcome = EscapedUtf8Text(JournalOutcomeText(e.outcome, language));
            if (!e.note.empty())
                outcome += ": " + EscapedDeviceText(e.note);
            const std::string time = e.sent.size() > 11 ? e.sent.substr(11) : e.sent;
            rows += "<tr>" + Cell(EscapedUtf8Text(time), "mono") +
                    Cell(EscapedUtf8Text(JournalKindText(e.intent, language))) +
                    Cell(EscapedUtf8Text(JournalWhatText(e, report))) +
                    Cell(JournalValuesLines(e.intent, e.intent.before), "mono") +
                    Cell(JournalValuesLines(e.intent, e.intent.after), "mono") +
                    Cell(outcome, e.outcome == JournalOutcome::Verified ? nullptr : "error") + "</tr>\n";
        }
        if (rows.empty())
            continue;
        out += Heading(3, Filled(T(TextId::ReportVisitHeading, language),
                                 {std::to_string(i + 1), EscapedUtf8Text(visit.started), EscapedDeviceText(visit.pc)}));
        out += Table({T(TextId::ReportWhen, language), T(TextId::ReportChange, language),
                      T(TextId::ReportDevice, language), T(TextId::ReportBefore, language),
                      T(TextId::ReportAfter, language), T(TextId::ReportOutcome, language)},
                     rows);
    }
    return out;
}

namespace {

std::string RowLines(const CameraTableEntry& row)
{
    return Lines({EscapedDeviceText(row.name), EscapedDeviceText(row.mac),
                  row.ip == Address4{} ? std::string() : AddressText(row.ip)});
}

bool EmptyRow(const CameraTableEntry& row)
{
    return row.mac.empty() || row.mac.find_first_not_of("0-:") == std::string::npos;
}

bool SameRow(const CameraTableEntry& a, const CameraTableEntry& b)
{
    if (EmptyRow(a) || EmptyRow(b))
        return EmptyRow(a) == EmptyRow(b);
    return a.name == b.name && Lower(a.mac) == Lower(b.mac) && a.ip == b.ip;
}

bool SameValues(const DeviceRecord& a, const DeviceRecord& b)
{
    return a.name == b.name && a.ip == b.ip && a.mask == b.mask && a.gateway == b.gateway;
}

}  // namespace

std::string AsFoundAsLeftSection(const SiteReportInput& report, UiLanguage language)
{
    const SiteReportRecord& record = report.record;
    std::string out = Heading(2, T(TextId::ReportAsFoundAsLeft, language));
    if (!record.open)
        return out + "<p>" + T(TextId::ReportNoSiteFile, language) + "</p>\n";
    if (!record.hasAsFound)
        return out + "<p>" + T(TextId::ReportNoAsFound, language) + "</p>\n";
    const SiteSnapshot& found = record.asFound;
    const SiteInput& left = report.site;
    std::map<std::string, const DeviceRecord*> foundByMac;
    for (const auto* list : {&found.cameras, &found.controllers})
        for (const DeviceRecord& d : *list)
            foundByMac.emplace(Lower(d.mac), &d);
    std::set<std::string> leftMacs;
    std::string rows;
    const auto row = [&](const DeviceRecord* before, const DeviceRecord* after) {
        const DeviceRecord& device = after != nullptr ? *after : *before;
        const TextId state = before == nullptr  ? TextId::ReportAdded
                             : after == nullptr ? TextId::ReportGone
                             : SameValues(*before, *after) ? TextId::ReportUnchanged
                                                           : TextId::ReportChanged;
        rows += "<tr>" + Cell(DeviceLabelLines(device.name, device.mac), "mono") +
                Cell(before != nullptr ? DeviceValuesLines(*before) : std::string(kReportNoValue), "mono") +
                Cell(after != nullptr ? DeviceValuesLines(*after) : std::string(kReportNoValue), "mono") +
                Cell(T(state, language), state == TextId::ReportUnchanged ? nullptr : "error") + "</tr>\n";
    };
    for (const auto* list : {&left.cameras, &left.controllers}) {
        for (const DeviceRecord& d : *list) {
            leftMacs.insert(Lower(d.mac));
            const auto f = foundByMac.find(Lower(d.mac));
            row(f == foundByMac.end() ? nullptr : f->second, &d);
        }
    }
    for (const auto* list : {&found.cameras, &found.controllers})
        for (const DeviceRecord& d : *list)
            if (leftMacs.count(Lower(d.mac)) == 0)
                row(&d, nullptr);
    const std::vector<std::string> header = {T(TextId::ReportDevice, language), T(TextId::ReportAsFound, language),
                                             T(TextId::ReportAsLeft, language), T(TextId::ReportOpenState, language)};
    out += Heading(3, T(TextId::ReportCounts, language)) + Table(header, rows);

    // Table rows, where the table was read both times.
    std::string tableRows;
    std::size_t unchanged = 0;
    for (const SiteTable& now : left.tables) {
        const SnapshotTable* then = nullptr;
        for (const SnapshotTable& t : found.tables)
            if (Lower(t.controllerMac) == Lower(now.controllerMac))
                then = &t;
        if (then == nullptr)
            continue;
        const DeviceRecord* controller = nullptr;
        for (const DeviceRecord& c : left.controllers)
            if (Lower(c.mac) == Lower(now.controllerMac))
                controller = &c;
        const TableLayout layout = LayoutForModel(controller != nullptr ? controller->model : std::string());
        const std::size_t size = std::max(now.rows.size(), then->rows.size());
        for (std::size_t k = 0; k < size && k < static_cast<std::size_t>(kCameraTableRows); ++k) {
            const CameraTableEntry a = k < then->rows.size() ? then->rows[k] : CameraTableEntry{};
            const CameraTableEntry b = k < now.rows.size() ? now.rows[k] : CameraTableEntry{};
            if (EmptyRow(a) && EmptyRow(b))
                continue;
            if (SameRow(a, b)) {
                ++unchanged;
                continue;
            }
            const TextId state = EmptyRow(a) ? TextId::ReportAdded : EmptyRow(b) ? TextId::ReportGone
                                                                                  : TextId::ReportChanged;
            tableRows += "<tr>" +
                         Cell(Lines({EscapedDeviceText(controller != nullptr ? controller->name : std::string()),
                                     EscapedDeviceText(now.controllerMac),
                                     GroupText(static_cast<int>(k), layout)}),
                              "mono") +
                         Cell(EmptyRow(a) ? std::string(kReportNoValue) : RowLines(a), "mono") +
                         Cell(EmptyRow(b) ? std::string(kReportNoValue) : RowLines(b), "mono") +
                         Cell(T(state, language), "error") + "</tr>\n";
        }
    }
    out += Heading(3, T(TextId::ReportTables, language));
    if (!tableRows.empty()) {
        out += Table({T(TextId::ReportTableRow, language), T(TextId::ReportAsFound, language),
                      T(TextId::ReportAsLeft, language), T(TextId::ReportOpenState, language)},
                     tableRows);
    }
    out += "<p>" + Filled(T(TextId::ReportRowsUnchanged, language), {std::to_string(unchanged)}) + "</p>\n";
    return out;
}

std::string SignatureSection(const SiteReportInput& report, UiLanguage language)
{
    const std::string technician = report.record.open ? EscapedUtf8Text(report.record.details.technician) : "";
    const std::string customer = report.record.open ? EscapedUtf8Text(report.record.details.customer) : "";
    std::string out = "<div class=\"signature\">\n" + Heading(2, T(TextId::ReportSignatures, language)) + "<p>" +
                      T(TextId::ReportSignatureText, language) + "</p>\n";
    // Room to sign and date by hand: three empty lines (any layout keeps them).
    const std::string room = "&#160;<br/>&#160;<br/>&#160;";
    const std::string rows =
        "<tr><th>" + T(TextId::ReportSignName, language) + "</th>" + Cell(technician) + Cell(customer) + "</tr>\n" +
        "<tr><th>" + T(TextId::ReportSignature, language) + "</th>" + Cell(room) + Cell(room) + "</tr>\n" + "<tr><th>" +
        T(TextId::ReportSignDate, language) + "</th>" + Cell(room) + Cell(room) + "</tr>\n";
    out += Table({"", T(TextId::ReportTechnician, language), T(TextId::ReportCustomer, language)}, rows, "signature");
    return out + "</div>\n";
}

}  // namespace report_detail

}  // namespace korvo
