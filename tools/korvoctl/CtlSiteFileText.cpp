#include "tools/korvoctl/CtlSiteFileText.h"

#include <sstream>

#include "files/CsvText.h"
#include "tools/korvoctl/CtlFormat.h"

namespace korvo::ctl {

namespace {

// A table row's camera number ("camera 3"), empty for other changes.
std::string PositionText(const JournalEntry& e)
{
    return e.intent.tableIndex >= 0 ? "camera " + std::to_string(e.intent.tableIndex + 1) : std::string();
}

// The values a change concerns, in the order name, address, mask, gateway,
// MAC, leaving out those it does not set.
std::string ValuesText(const JournalValues& v)
{
    std::string text;
    const auto add = [&text](const std::string& value) {
        if (value.empty())
            return;
        if (!text.empty())
            text += ' ';
        text += ShownText(value);
    };
    add(v.name);
    add(v.ip);
    add(v.mask);
    add(v.gateway);
    add(v.mac);
    return text.empty() ? std::string("-") : text;
}

void JsonValues(std::ostringstream& out, const JournalValues& v)
{
    out << "{\"name\": " << JsonString(v.name) << ", \"ip\": " << JsonString(v.ip) << ", \"mask\": "
        << JsonString(v.mask) << ", \"gateway\": " << JsonString(v.gateway) << ", \"mac\": " << JsonString(v.mac)
        << "}";
}

}  // namespace

std::string SiteFileText(const SiteSummary& summary, const std::vector<SiteVisit>& visits,
                         const std::vector<JournalEntry>& journal, const std::vector<KeptPlan>& plans)
{
    std::ostringstream out;
    const SiteDetails& d = summary.details;
    out << "Site: " << ShownUtf8Text(d.siteName) << "\n";
    out << "Customer: " << ShownUtf8Text(d.customer) << "\n";
    out << "Address: " << ShownUtf8Text(d.address) << "\n";
    out << "Installer: " << ShownUtf8Text(d.company) << "\n";
    out << "Technician: " << ShownUtf8Text(d.technician) << "\n";
    out << "Visits: " << visits.size() << "\n";
    for (const SiteVisit& v : visits) {
        out << "  visit " << v.id << ": " << ShownUtf8Text(v.started) << " to "
            << (v.ended.empty() ? std::string("(did not end)") : ShownUtf8Text(v.ended)) << ", PC " << ShownUtf8Text(v.pc);
        if (!v.cards.empty())
            out << ", cards " << ShownUtf8Text(v.cards);
        out << "\n";
    }
    if (!plans.empty())
        out << "Plans: " << plans.size() << "\n";
    for (const KeptPlan& plan : plans) {
        out << "  " << plan.id << ". visit " << plan.visit << ", " << ShownUtf8Text(plan.kept) << ", "
            << ShownUtf8Text(plan.file) << " (" << plan.content.size() << " bytes)\n";
    }
    out << "Changes: " << summary.changes << " (" << summary.verified << " verified, " << summary.open
        << " not verified)\n";
    for (const JournalEntry& e : journal) {
        out << "  " << e.id << ". visit " << e.visit << ", " << ShownUtf8Text(e.sent) << ", "
            << JournalChangeKindName(e.intent.kind) << " " << ShownText(e.intent.device);
        const std::string position = PositionText(e);
        if (!position.empty())
            out << " " << position;
        out << ": " << ValuesText(e.intent.before) << " -> " << ValuesText(e.intent.after) << ": "
            << JournalOutcomeName(e.outcome);
        if (!e.note.empty())
            out << " (" << ShownText(e.note) << ")";
        out << "\n";
    }
    return out.str();
}

std::string SiteFileJson(const SiteSummary& summary, const std::vector<SiteVisit>& visits,
                         const std::vector<JournalEntry>& journal, const std::vector<KeptPlan>& plans)
{
    std::ostringstream out;
    const SiteDetails& d = summary.details;
    out << "{\n  \"site\": {\"name\": " << JsonUtf8String(d.siteName) << ", \"customer\": " << JsonUtf8String(d.customer)
        << ", \"address\": " << JsonUtf8String(d.address) << ", \"company\": " << JsonUtf8String(d.company)
        << ", \"technician\": " << JsonUtf8String(d.technician) << "},\n  \"visits\": [";
    for (std::size_t k = 0; k < visits.size(); ++k) {
        const SiteVisit& v = visits[k];
        out << (k == 0 ? "\n" : ",\n") << "    {\"id\": " << v.id << ", \"started\": " << JsonUtf8String(v.started)
            << ", \"ended\": " << JsonUtf8String(v.ended) << ", \"pc\": " << JsonUtf8String(v.pc)
            << ", \"cards\": " << JsonUtf8String(v.cards) << "}";
    }
    out << (visits.empty() ? "],\n" : "\n  ],\n");
    if (!plans.empty()) {
        out << "  \"plans\": [";
        for (std::size_t k = 0; k < plans.size(); ++k) {
            const KeptPlan& p = plans[k];
            out << (k == 0 ? "\n" : ",\n") << "    {\"id\": " << p.id << ", \"visit\": " << p.visit
                << ", \"file\": " << JsonUtf8String(p.file) << ", \"kept\": " << JsonUtf8String(p.kept)
                << ", \"bytes\": " << p.content.size() << "}";
        }
        out << "\n  ],\n";
    }
    out << "  \"journal\": [";
    for (std::size_t k = 0; k < journal.size(); ++k) {
        const JournalEntry& e = journal[k];
        out << (k == 0 ? "\n" : ",\n") << "    {\"id\": " << e.id << ", \"visit\": " << e.visit
            << ", \"batch\": " << e.batch << ", \"sent\": " << JsonUtf8String(e.sent) << ", \"kind\": \""
            << JournalChangeKindName(e.intent.kind) << "\", \"device\": " << JsonString(e.intent.device)
            << ", \"table_index\": " << e.intent.tableIndex << ", \"before\": ";
        JsonValues(out, e.intent.before);
        out << ", \"after\": ";
        JsonValues(out, e.intent.after);
        out << ", \"outcome\": \"" << JournalOutcomeName(e.outcome) << "\", \"note\": " << JsonString(e.note)
            << ", \"ended\": " << JsonString(e.ended) << "}";
    }
    out << (journal.empty() ? "]\n}\n" : "\n  ]\n}\n");
    return out.str();
}

std::string JournalCsv(const std::vector<JournalEntry>& journal)
{
    std::string text =
        "Visit,Batch,Sent,Kind,Device,Position,Name before,IP Address before,Subnet Mask before,Gateway address "
        "before,MAC Address before,Name after,IP Address after,Subnet Mask after,Gateway address after,MAC Address "
        "after,Outcome,Note,Ended\r\n";
    for (const JournalEntry& e : journal) {
        std::vector<std::string> cells = {std::to_string(e.visit), std::to_string(e.batch), e.sent,
                                          JournalChangeKindName(e.intent.kind), e.intent.device,
                                          e.intent.tableIndex >= 0 ? std::to_string(e.intent.tableIndex + 1)
                                                                   : std::string()};
        for (const JournalValues* v : {&e.intent.before, &e.intent.after}) {
            cells.insert(cells.end(), {v->name, v->ip, v->mask, v->gateway, v->mac});
        }
        cells.insert(cells.end(), {JournalOutcomeName(e.outcome), e.note, e.ended});
        // The cells hold the device's bytes as the terminal shows them
        // (controls as "\xNN", Latin-1 as UTF-8): a journal opened in a
        // spreadsheet or shown on a terminal holds no control byte.
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (k > 0)
                text += ',';
            text += csv::Cell(k == 2 || k == cells.size() - 1 ? ShownUtf8Text(cells[k]) : ShownText(cells[k]));
        }
        text += "\r\n";
    }
    return text;
}

std::string HandoverDiffText(const std::vector<SiteDifference>& differences)
{
    if (differences.empty())
        return "no differences\n";
    std::ostringstream out;
    for (const SiteDifference& d : differences) {
        switch (d.kind) {
        case SiteDifferenceKind::Replaced:
            out << "replaced " << ShownText(d.mac) << " by " << ShownText(d.otherMac) << "\n";
            continue;
        case SiteDifferenceKind::Gone:
        case SiteDifferenceKind::Added:
            out << SiteDifferenceKindName(d.kind) << " " << ShownText(d.mac) << "\n";
            continue;
        case SiteDifferenceKind::TableNotRead:
            out << "table not read " << ShownText(d.controller) << "\n";
            continue;
        case SiteDifferenceKind::RowChanged:
            out << "row changed " << ShownText(d.controller) << " camera " << d.tableIndex + 1;
            break;
        case SiteDifferenceKind::Moved:
        case SiteDifferenceKind::SettingChanged:
            out << SiteDifferenceKindName(d.kind) << " " << ShownText(d.mac);
            break;
        }
        out << " " << d.field << ": " << ShownText(d.before) << " -> " << ShownText(d.after) << "\n";
    }
    return out.str();
}

}  // namespace korvo::ctl
