#include "tools/korvoctl/CtlPlan.h"

#include <algorithm>
#include <cctype>

#include "files/CsvText.h"
#include "model/AnswerEvidence.h"
#include "model/DottedAddress.h"
#include "protocol/Frames.h"
#include "tools/korvoctl/CtlFormat.h"
#include "validation/Validator.h"

namespace korvo::ctl {

namespace {

// The Validator answers with a code, not a bool, so its result must be compared with the constant
// and not used as a condition itself.
bool SameMac(const Validator& judge, const std::string& a, const std::string& b)
{
    return judge.IsSameMacAddress(a, b) == kJudgeSameMacAddress;
}

bool SameIp(const Validator& judge, const Address4& a, const Address4& b)
{
    return judge.IsSameIpAddress(a, b) == kJudgeSameIpAddress;
}

const char* ActionText(PlanAction action)
{
    // There is no default case, so a compiler can warn when a new PlanAction is not handled;
    // Skipped leaves the switch for the return below.
    switch (action) {
    case PlanAction::Send:
        return "send";
    case PlanAction::Unchanged:
        return "unchanged";
    case PlanAction::Skipped:
        break;
    }
    return "skipped";
}

std::string Csv(const std::vector<std::string>& cells)
{
    // Works on a copy of each cell and puts a blank for each CR and LF, so "a\r\nb" becomes "a",
    // two blanks and "b". Replacing comes before csv::Cell, and the line's own CRLF is added last.
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::string cell = cells[i];
        // Refusal texts come from devices: a report line stays one line, and
        // a comma, a quote or a formula stays data (quoted, guarded).
        std::replace(cell.begin(), cell.end(), '\r', ' ');
        std::replace(cell.begin(), cell.end(), '\n', ' ');
        if (i > 0)
            out += ',';
        out += csv::Cell(cell);
    }
    return out + "\r\n";
}

std::string AnswerText(const PlanRow& row, RunStage stage)
{
    // The unsent rows come first, because their answer says nothing yet. An Unchanged or Skipped
    // row has no answer text at any stage, while a Send row tells by the stage why it has not gone
    // out.
    if (!row.sent) {
        if (row.action != PlanAction::Send) {
            return "";
        }
        switch (stage) {
        case RunStage::Checked:
            return "waiting";
        case RunStage::DryRun:
            return "dry run";
        case RunStage::Interrupted:
            return "interrupted";
        // Includes Answering and Done: a Send row that is still unsent then is reported as such.
        default:
            return "not sent";
        }
    }
    if (row.answer.kind == AnswerKind::None && stage == RunStage::Answering) {
        return "waiting";
    }
    // Only a row without an answer becomes "interrupted"; an answer that arrived before the
    // interruption is still shown as what it was.
    if (row.answer.kind == AnswerKind::None && stage == RunStage::Interrupted) {
        return "interrupted";
    }
    return AnswerKindText(row.answer.kind);
}

// "yes", "no", or "" while the second discovery has not run ("interrupted"
// when it never will).
std::string VerifiedText(const PlanRow& row, RunStage stage)
{
    // Comes before the stage is looked at, so a skipped row reads "no" even before the second
    // discovery. PlanReportJson keeps the same rule with false.
    if (row.action == PlanAction::Skipped) {
        return "no";
    }
    if (stage == RunStage::Done) {
        return row.verified ? "yes" : "no";
    }
    return stage == RunStage::Interrupted ? "interrupted" : "";
}

// Why a row was skipped, or what the second discovery found.
const std::string& Note(const PlanRow& row)
{
    // Returns a reference into the row, so the row must outlive its use.
    return row.action == PlanAction::Skipped ? row.skipReason : row.verifyNote;
}

// The text in lines of at most `columns` characters, each starting with
// `indent`, broken at blanks (a word longer than a line stays whole).
std::string Wrapped(const std::string& text, const std::string& indent, std::size_t columns)
{
    // With an indent of 6 and 20 columns, "name Cam1 -> Camera2" grows to 10, 15 and 18
    // characters; "Camera2" would make 26, so it starts a second line.
    std::string out;
    std::string line = indent;
    std::size_t start = 0;
    // The test is <= so that the last word is handled like the others: its end is set to
    // text.size(), and start then becomes one more and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        const bool empty = line.size() == indent.size();
        // A line that holds only the indent takes the next word whatever its width. Without this
        // test a word that is too long would put out lines with nothing but the indent.
        if (!empty && TextWidth(line) + 1 + TextWidth(word) > columns) {
            out += line + "\n";
            line = indent;
        }
        line += (line.size() == indent.size() ? "" : " ") + word;
        start = end + 1;
    }
    if (line.size() > indent.size()) {
        out += line + "\n";
    }
    return out;
}

// The device reports other values than the plan row wants.
bool Differs(const Validator& judge, const DeviceRecord& d, const DevicePlanEntry& entry)
{
    // The name is compared exactly, so a change of upper or lower case alone counts as a
    // difference. The MAC address is left out, since callers have already matched the device by
    // it.
    return d.name != entry.name || !SameIp(judge, d.ip, entry.ip) || !SameIp(judge, d.mask, entry.mask) ||
           !SameIp(judge, d.gateway, entry.gateway);
}

}  // namespace

std::string DescribePlanProblem(const std::string& file, const PlanProblem& problem)
{
    if (!problem.described.empty()) {
        return file + ": " + problem.described;
    }
    std::string out = file + ": line " + std::to_string(problem.line);
    if (!problem.field.empty()) {
        out += ", " + problem.field;
    }
    return out + ": " + problem.text;
}

// Runs in three passes: each entry the reader accepted is judged against the fleet, the refused
// lines are added as skipped rows, and rows and problems are sorted by line. Nothing is sent here;
// a row to be sent leaves with its frame ready.
CheckedPlan CheckPlan(const std::vector<std::string>& lines, const Fleet& fleet)
{
    CheckedPlan out;
    const DeviceListPlan plan = ReadDeviceListPlan(lines);
    out.kind = plan.kind;
    out.mixed = plan.mixed;
    // These problems are in the list before the first row is judged, so a row has to remember
    // where its own problems start.
    for (const DeviceListProblem& problem : plan.problems) {
        out.problems.push_back({problem.line, problem.field, {}, DescribeProblem(problem)});
    }
    const Validator judge;
    const Address4 host = AddressFromText(fleet.hostAddress);
    // The return type is spelled out to hand back a reference into fleet; a deduced type would
    // copy the whole device list at each call.
    auto devicesOf = [&](DeviceListKind kind) -> const std::vector<DeviceRecord>& {
        return kind == DeviceListKind::Camera ? fleet.cameras : fleet.controllers;
    };
    auto otherKind = [](DeviceListKind kind) {
        return kind == DeviceListKind::Camera ? DeviceListKind::Controller : DeviceListKind::Camera;
    };
    auto planned = [&](const std::string& mac) {
        return std::any_of(plan.entries.begin(), plan.entries.end(),
                           [&](const DevicePlanEntry& e) { return SameMac(judge, e.mac, mac); });
    };

    for (const DevicePlanEntry& entry : plan.entries) {
        PlanRow row;
        row.entry = entry;
        auto problem = [&](const std::string& field, const std::string& text) {
            out.problems.push_back({entry.line, field, text, {}});
        };
        // The problems from this index on belong to this row. Both the choice of the action and
        // the skip reason depend on nothing else being added to the list in between.
        const std::size_t before = out.problems.size();
        const DeviceListKind other = otherKind(entry.kind);
        const std::vector<DeviceRecord>& same = devicesOf(entry.kind);
        const auto device = std::find_if(same.begin(), same.end(),
                                         [&](const DeviceRecord& r) { return SameMac(judge, r.mac, entry.mac); });
        if (device == same.end()) {
            const std::vector<DeviceRecord>& others = devicesOf(other);
            const bool isOther = std::any_of(others.begin(), others.end(), [&](const DeviceRecord& r) {
                return SameMac(judge, r.mac, entry.mac);
            });
            problem("MAC Address", isOther ? "device " + entry.mac + " is a " + KindText(other) + ", not a " +
                                                 KindText(entry.kind)
                                           : "no " + std::string(KindText(entry.kind)) + " with MAC address " +
                                                 entry.mac + " answered");
            // Marks the problem just added, so it must directly follow that call. It stays unset
            // when the MAC address belongs to a device of the other kind, since that device did
            // answer.
            out.problems.back().missingDevice = !isOther;
        } else {
            row.found = true;
            row.before = *device;
            // A row the device already matches asks nothing of it, so a
            // write-protected device may stay in a plan (its own discovery
            // file, say) as long as its row is left as it is.
            if (device->writable != 1 && Differs(judge, *device, entry)) {
                problem("MAC Address", "device " + entry.mac + " is write protected");
            }
            // Only the code 0 means that the version refuses these settings. A plan row may still
            // carry the mask and gateway the device already has, so a new name or IP address alone
            // passes.
            if (judge.TakesMaskAndGateway(device->version) == 0) {
                if (!SameIp(judge, entry.mask, device->mask)) {
                    problem("Subnet Mask", "software version " + device->version +
                                               " takes no subnet mask setting (device reports " +
                                               AddressText(device->mask) + ")");
                } else if (!SameIp(judge, entry.gateway, device->gateway)) {
                    // Reached only when the mask agrees, so a row gets one of these two problems
                    // at most.
                    problem("Gateway address", "software version " + device->version +
                                                   " takes no gateway setting (device reports " +
                                                   AddressText(device->gateway) + ")");
                }
            }
        }
        // Address conflicts: the PC; a device of either kind that is not in
        // the plan (its address stays); an address the caller knows in use
        // that no planned device frees; another plan row (planned address).
        std::string conflict;
        // The checks from here on fill `conflict` at most once: each later one runs only while it
        // is empty, so a row reports the first conflict found and not a list.
        if (SameIp(judge, entry.ip, host) ||
            std::any_of(fleet.pcAddresses.begin(), fleet.pcAddresses.end(), [&](const std::string& pc) {
                return SameIp(judge, entry.ip, AddressFromText(pc));
            })) {
            conflict = "is this PC's address";
        }
        // The entry's own kind is searched first. The break below leaves only the inner loop; for
        // the second kind it is taken again at the first device, so the text found is kept.
        for (const DeviceListKind kind : {entry.kind, other}) {
            for (const DeviceRecord& r : devicesOf(kind)) {
                if (!conflict.empty()) {
                    break;
                }
                // Passes over the entry's own device, which may keep its address, and devices with
                // a row in the plan, whose planned addresses are compared further down. Two
                // planned devices can therefore swap addresses: with A going from .10 to .11 and B
                // from .11 to .10, neither is a conflict for the other.
                if (SameMac(judge, r.mac, entry.mac) || !SameIp(judge, r.ip, entry.ip) || planned(r.mac)) {
                    continue;
                }
                conflict = std::string("is used by ") + (kind == entry.kind ? "" : "a ") + KindText(kind) + " " +
                           r.mac + " (" + r.name + ")";
            }
        }
        if (conflict.empty()) {
            for (const std::string& used : fleet.usedByOthers) {
                const Address4 address = AddressFromText(used);
                if (!SameIp(judge, entry.ip, address)) {
                    continue;
                }
                // An address in usedByOthers does not count when a planned device holds it now.
                // That covers the entry's own device too, so a row that leaves its address as it
                // is does not conflict with itself.
                bool freed = false;
                for (const DeviceListKind kind : {DeviceListKind::Camera, DeviceListKind::Controller}) {
                    for (const DeviceRecord& r : devicesOf(kind)) {
                        freed = freed || (SameIp(judge, r.ip, address) && planned(r.mac));
                    }
                }
                if (!freed) {
                    conflict = "is used by another device";
                    break;
                }
            }
        }
        if (conflict.empty()) {
            for (const DevicePlanEntry& e : plan.entries) {
                if (e.line != entry.line && SameIp(judge, e.ip, entry.ip)) {
                    conflict = "is also planned on line " + std::to_string(e.line);
                    break;
                }
            }
        }
        if (!conflict.empty()) {
            problem("IP Address", entry.ipText + " " + conflict);
        }
        // No new problem also means that the device was found, as a missing one adds a problem, so
        // row.before is filled here. A row with problems gets no action and keeps the one PlanRow
        // starts with, which has to be Skipped.
        if (out.problems.size() == before) {
            const DeviceRecord& d = row.before;
            const bool differs = Differs(judge, d, entry);
            row.action = differs ? PlanAction::Send : PlanAction::Unchanged;
            if (differs) {
                // Addressed with the MAC address as the device reported it, not as the plan spells
                // it. Only a Send row gets a frame.
                row.frame = BuildNetworkSetting(d.mac, AddressText(entry.ip), AddressText(entry.mask),
                                                AddressText(entry.gateway), entry.name);
            }
        }
        for (std::size_t i = before; i < out.problems.size(); ++i) {
            const PlanProblem& p = out.problems[i];
            // Joins the row's problems into one text, for example "MAC Address: device ... is
            // write protected; IP Address: ... is this PC's address". A row without problems keeps
            // an empty reason.
            row.skipReason += (row.skipReason.empty() ? "" : "; ") + (p.field.empty() ? "" : p.field + ": ") + p.text;
        }
        out.rows.push_back(std::move(row));
    }
    // The lines the reader refused are rows too, skipped with the reason, so
    // the report accounts for every line of the plan.
    for (const DeviceListProblem& problem : plan.problems) {
        if (problem.line < 2 || problem.line > static_cast<int>(lines.size()) ||
            problem.error == DeviceListError::WrongHeader || problem.error == DeviceListError::EmptyFile) {
            continue;
        }
        PlanRow row;
        row.entry.line = problem.line;
        // A refused line has no entry of its own, so it takes the kind of the whole plan.
        row.entry.kind = plan.kind;
        std::vector<std::string> fields;
        // Split again only to show whose line it was: the name is the first field, the MAC address
        // the second. A line cut short leaves the missing ones empty, and the texts are shown
        // unchecked.
        csv::SplitQuotedFields(lines[static_cast<std::size_t>(problem.line - 1)], fields);
        if (fields.size() > 1) {
            row.entry.mac = fields[1];
        }
        if (!fields.empty()) {
            row.entry.name = fields[0];
        }
        const std::string described = DescribeProblem(problem);
        // Cuts everything up to the first colon and blank, as the report has a column of its own
        // for the line. The field's name is then put in front, in the same form as the reasons of
        // the other rows.
        const std::size_t colon = described.find(": ");
        row.skipReason = colon == std::string::npos ? described : described.substr(colon + 2);
        if (!problem.field.empty()) {
            row.skipReason = problem.field + ": " + row.skipReason;
        }
        out.rows.push_back(std::move(row));
    }
    // Puts the refused lines back between the accepted ones. Both sorts are stable, so several
    // problems on one line keep the order in which they were found.
    std::stable_sort(out.rows.begin(), out.rows.end(),
                     [](const PlanRow& a, const PlanRow& b) { return a.entry.line < b.entry.line; });
    std::stable_sort(out.problems.begin(), out.problems.end(),
                     [](const PlanProblem& a, const PlanProblem& b) { return a.line < b.line; });
    return out;
}

void VerifyPlan(CheckedPlan& plan, const std::vector<DeviceRecord>& camerasAfter,
                const std::vector<DeviceRecord>& controllersAfter)
{
    const Validator judge;
    for (PlanRow& row : plan.rows) {
        row.verified = false;
        row.verifyNote.clear();
        if (row.action == PlanAction::Skipped) {
            continue;
        }
        const std::vector<DeviceRecord>& devicesAfter =
            row.entry.kind == DeviceListKind::Camera ? camerasAfter : controllersAfter;
        const auto device = std::find_if(devicesAfter.begin(), devicesAfter.end(), [&](const DeviceRecord& r) {
            return SameMac(judge, r.mac, row.entry.mac);
        });
        if (device == devicesAfter.end()) {
            row.verifyNote = "did not answer the second inquiry";
            continue;
        }
        // Conflicting evidence is never success: two different answers to
        // the setting, or two different replies in the second inquiry.
        if (row.answer.kind == AnswerKind::Conflicting) {
            row.verifyNote = row.answer.reason;
            continue;
        }
        if (!ReplyIsEvidence(*device)) {
            row.verifyNote = "answered twice in the second inquiry (two different replies for its MAC address)";
            continue;
        }
        std::vector<std::string> differs;
        if (device->name != row.entry.name)
            differs.push_back("name " + device->name);
        if (!SameIp(judge, device->ip, row.entry.ip))
            differs.push_back("IP address " + AddressText(device->ip));
        if (!SameIp(judge, device->mask, row.entry.mask))
            differs.push_back("subnet mask " + AddressText(device->mask));
        if (!SameIp(judge, device->gateway, row.entry.gateway))
            differs.push_back("gateway " + AddressText(device->gateway));
        row.verified = differs.empty();
        for (const std::string& d : differs) {
            row.verifyNote += (row.verifyNote.empty() ? "reports " : ", ") + d;
        }
    }
}

std::string PlanReportCsv(const CheckedPlan& plan)
{
    // The header and the row below are matched by position only: a new column has to go into both
    // lists at the same place.
    std::string out = Csv({"Line", "MAC Address", "Before Name", "Before IP Address", "Before Subnet Mask",
                           "Before Gateway address", "Planned Name", "Planned IP Address", "Planned Subnet Mask",
                           "Planned Gateway address", "Action", "Answer", "Reason", "Verified", "Note"});
    for (const PlanRow& row : plan.rows) {
        const DevicePlanEntry& e = row.entry;
        // The four "before" cells stay empty when no device was found, so they cannot be taken for
        // reported values.
        out += Csv({std::to_string(e.line), e.mac, row.found ? row.before.name : "",
                    row.found ? AddressText(row.before.ip) : "", row.found ? AddressText(row.before.mask) : "",
                    row.found ? AddressText(row.before.gateway) : "", e.name, AddressText(e.ip), AddressText(e.mask),
                    AddressText(e.gateway), ActionText(row.action), AnswerText(row, plan.stage), row.answer.text,
                    VerifiedText(row, plan.stage), Note(row)});
    }
    return out;
}

std::string PlanReportJson(const CheckedPlan& plan)
{
    // The plan's kind is the kind of its rows; "mixed" when it holds both.
    std::string kind = KindText(plan.rows.empty() ? plan.kind : plan.rows.front().entry.kind);
    // One row of another kind than the first is enough for "mixed". A plan without rows never
    // enters the loop and keeps its own kind.
    for (const PlanRow& row : plan.rows) {
        if (row.entry.kind != plan.rows.front().entry.kind) {
            kind = "mixed";
        }
    }
    std::string out = "{\n  \"kind\": \"" + kind + "\",\n  \"devices\": [";
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        const PlanRow& row = plan.rows[i];
        const DevicePlanEntry& e = row.entry;
        auto settings = [](const std::string& name, const Address4& ip, const Address4& mask, const Address4& gw) {
            return "{\"name\": " + JsonString(name) + ", \"ip\": \"" + AddressText(ip) + "\", \"mask\": \"" +
                   AddressText(mask) + "\", \"gateway\": \"" + AddressText(gw) + "\"}";
        };
        out += i == 0 ? "\n" : ",\n";
        // Texts that can hold quotes or control characters go through JsonString; addresses, kinds
        // and actions come from fixed formats and are put in as they are. "before" is null for a
        // device that was not found. "verified" has three forms: true or false once it is settled,
        // null while it is open, and the string "interrupted" when the run was stopped.
        out += "    {\"line\": " + std::to_string(e.line) + ", \"kind\": \"" + KindText(e.kind) +
               "\", \"mac\": " + JsonString(e.mac) + ", \"before\": " +
               (row.found ? settings(row.before.name, row.before.ip, row.before.mask, row.before.gateway) : "null") +
               ", \"planned\": " + settings(e.name, e.ip, e.mask, e.gateway) + ", \"action\": \"" +
               ActionText(row.action) + "\", \"answer\": " + JsonString(AnswerText(row, plan.stage)) +
               ", \"reason\": " + JsonString(row.answer.text) + ", \"verified\": " +
               (plan.stage == RunStage::Done || row.action == PlanAction::Skipped
                    ? (row.verified ? "true" : "false")
                    : plan.stage == RunStage::Interrupted ? "\"interrupted\"" : "null") + ", \"note\": " + JsonString(Note(row)) + "}";
    }
    // Closes the list on the same line when it is empty, which gives "devices": [].
    out += plan.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// Builds the full table first and falls back to a compact layout only when that is wider than
// `columns`. The texts for the compact layout are collected in the same pass, so below[i] always
// belongs to rows[i].
std::string PlanSummaryTable(const CheckedPlan& plan, bool dryRun, int columns)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<std::string>> below;  // per row: what the compact layout shows below it
    for (const PlanRow& row : plan.rows) {
        const DevicePlanEntry& e = row.entry;
        std::string change;
        std::vector<std::string> items;
        // A skipped row shows its reason in place of the changes, even when its device was found
        // and differs from the plan.
        if (row.action == PlanAction::Skipped) {
            change = row.skipReason;
            items.push_back(ShownText(change));
        } else if (row.found) {
            const DeviceRecord& d = row.before;
            auto add = [&](const std::string& what, const std::string& a, const std::string& b) {
                if (a != b) {
                    change += (change.empty() ? "" : ", ") + what + " " + a + " -> " + b;
                    items.push_back(ShownText(what + " " + a + " -> " + b));
                }
            };
            add("name", d.name, e.name);
            add("ip", AddressText(d.ip), AddressText(e.ip));
            add("mask", AddressText(d.mask), AddressText(e.mask));
            add("gateway", AddressText(d.gateway), AddressText(e.gateway));
        }
        std::vector<std::string> cells{std::to_string(e.line), ShownText(e.mac), ActionText(row.action),
                                       ShownText(change)};
        if (!dryRun) {
            std::string answer = AnswerText(row, plan.stage);
            if (!row.answer.text.empty())
                answer += " \"" + ShownText(row.answer.text) + "\"";
            cells.push_back(answer);
            std::string verified;
            // A skipped row has an empty cell here, unlike the "no" in the CSV report, since the
            // reason already stands under Change.
            if (row.action != PlanAction::Skipped) {
                verified = plan.stage == RunStage::Done ? (row.verified ? "yes" : "no " + row.verifyNote)
                                                        : VerifiedText(row, plan.stage);
            }
            cells.push_back(verified);
            if (!row.verifyNote.empty() && row.action != PlanAction::Skipped) {
                items.push_back(ShownText(row.verifyNote));
            }
        }
        rows.push_back(std::move(cells));
        below.push_back(std::move(items));
    }
    std::vector<std::string> header{"Line", "MAC Address", "Action", "Change"};
    if (!dryRun) {
        header.push_back("Answer");
        header.push_back("Verified");
    }
    const std::string full = TextTable(header, rows);
    if (columns <= 0 || TextWidth(full) <= static_cast<std::size_t>(columns)) {
        return full;
    }
    // Compact: the short cells on the device's line; each changed field,
    // a skip reason and what the second discovery found indented below it.
    std::vector<std::string> compactHeader{"Line", "MAC Address", "Action"};
    if (!dryRun) {
        compactHeader.push_back("Answer");
        compactHeader.push_back("Verified");
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Keeps line, MAC address and action; the Change cell is dropped because its parts stand
        // in `below`.
        std::vector<std::string> cells{rows[i][0], rows[i][1], rows[i][2]};
        if (!dryRun) {
            // Taken afresh from the row, so the device's own answer text, which the full table
            // adds in quotes, does not widen the column.
            cells.push_back(AnswerText(plan.rows[i], plan.stage));
            // Index 5 is Verified, after Line, MAC Address, Action, Change and Answer. It refers
            // into rows[i], so it must be copied into cells before that row is replaced below.
            const std::string& verified = rows[i][5];
            // A "no" followed by a note is cut to "no", as the note is printed below the row.
            cells.push_back(verified.rfind("no ", 0) == 0 ? "no" : verified);
        }
        rows[i] = std::move(cells);
    }
    const std::string table = TextTable(compactHeader, rows);
    std::string out;
    std::size_t row = 0;
    std::size_t start = 0;
    bool headerLine = true;
    // Walks through the finished table and puts each row's items under its line. This relies on
    // TextTable giving one header line and one line for each row, each ended by a newline, the
    // last one too.
    while (start < table.size()) {
        const std::size_t end = table.find('\n', start);
        out.append(table, start, end - start + 1);
        // The header has no entry in `below`, so the row counter starts to move only after it.
        if (!headerLine && row < below.size()) {
            for (const std::string& item : below[row]) {
                out += Wrapped(item, "      ", static_cast<std::size_t>(columns));
            }
            ++row;
        }
        headerLine = false;
        start = end + 1;
    }
    return out;
}

}  // namespace korvo::ctl
