#include "lists/DeviceListCsv.h"

#include <utility>

#include "files/CsvText.h"
#include "model/DottedAddress.h"
#include "files/FileOperation.h"
#include "texts/ShownText.h"
#include "validation/JudgeReason.h"
#include "validation/Validator.h"

namespace korvo {

namespace {

constexpr std::size_t kFieldCount = 6;

// Row 0 is the camera list, row 1 the controller list. The names joined by commas must equal the
// texts of DeviceListHeader, because header detection compares with both forms.
const char* const kFieldNames[2][kFieldCount] = {
    {"Camera Name", "MAC Address", "IP Address", "Subnet Mask", "Gateway address", "Version"},
    {"Controller Name", "MAC Address", "IP Address", "Subnet Mask", "Gateway address", "Version"},
};

// The values index both the split fields of a line and the name table, so their order must stay
// that of the file's columns.
enum Field : std::size_t { kName, kMac, kIp, kMask, kGateway, kVersion };

const char* FieldName(DeviceListKind kind, std::size_t field)
{
    return kFieldNames[kind == DeviceListKind::Camera ? 0 : 1][field];
}

const char* ErrorText(DeviceListError error)
{
    switch (error) {
    case DeviceListError::EmptyFile: return "empty file, the header line is missing";
    case DeviceListError::WrongHeader: return "wrong header, its list is not read";
    case DeviceListError::UnterminatedQuote: return "unterminated quoted field";
    case DeviceListError::TextAfterQuote: return "text after the closing quote of a field";
    case DeviceListError::ShortLine: return "short line, six fields wanted";
    case DeviceListError::LongLine: return "too many fields, six wanted";
    case DeviceListError::BadName: return "bad name";
    case DeviceListError::BadMac: return "bad MAC address";
    case DeviceListError::BadIpAddress: return "bad IP address";
    case DeviceListError::BadSubnetMask: return "bad subnet mask";
    case DeviceListError::BadHostPart: return "IP address is the network or broadcast address of its subnet";
    case DeviceListError::BadGateway: return "bad gateway address";
    case DeviceListError::DuplicateMac: return "duplicate MAC address";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "unknown problem";
}

// The first failing field of a data line split into six fields, or none.
std::optional<DeviceListProblem> CheckFields(const std::vector<std::string>& f, DeviceListKind kind, int line,
                                             const Validator& judge)
{
    // The fields are indexed without a bounds check, so the caller must have made sure there are
    // six. The text is copied, which lets the problem outlive the field list that is reused for
    // the next line.
    auto problem = [&](DeviceListError error, std::size_t field, int code) {
        DeviceListProblem p;
        p.error = error;
        p.line = line;
        p.field = FieldName(kind, field);
        p.text = f[field];
        p.judgeCode = code;
        return p;
    };
    if (const int code = judge.CheckName(f[kName]); code != kJudgeValid)
        return problem(DeviceListError::BadName, kName, code);
    if (const int code = judge.CheckMacAddress(f[kMac]); code != kJudgeValid)
        return problem(DeviceListError::BadMac, kMac, code);
    if (const int code = judge.CheckIpAddress(f[kIp]); code != kJudgeValid)
        return problem(DeviceListError::BadIpAddress, kIp, code);
    if (const int code = judge.CheckSubnetMask(f[kMask]); code != kJudgeValid)
        return problem(DeviceListError::BadSubnetMask, kMask, code);
    // Comes after the checks of both texts because it combines them; an address that is fine by
    // itself can still be refused with this mask. The problem is reported against the IP address.
    if (const int code = judge.CheckHostPart(f[kIp], f[kMask]); code != kJudgeValid)
        return problem(DeviceListError::BadHostPart, kIp, code);
    if (const int code = judge.CheckGateway(f[kGateway]); code != kJudgeValid)
        return problem(DeviceListError::BadGateway, kGateway, code);
    return std::nullopt;
}

}  // namespace

const char* DeviceListHeader(DeviceListKind kind)
{
    return kind == DeviceListKind::Camera ? "Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version"
                                          : "Controller Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version";
}

std::optional<DeviceListKind> DeviceListHeaderKind(std::string_view line)
{
    // The mark is removed here as well as by the reader, so a header in the middle of joined files
    // is recognised too.
    line = csv::WithoutBom(line);
    std::vector<std::string> quoted;
    // The split is done once and compared with both kinds below. The size test is what makes
    // indexing six fields valid in the loop.
    const bool split = csv::SplitQuotedFields(line, quoted) == csv::QuotedSplit::Ok && quoted.size() == kFieldCount;
    for (DeviceListKind kind : {DeviceListKind::Camera, DeviceListKind::Controller}) {
        if (line == DeviceListHeader(kind))
            return kind;
        // A line that does not start with a double quote can match only in its plain form, tested
        // above. The test for an empty line must come before the look at its first character.
        if (!split || line.empty() || line[0] != '"')
            continue;
        bool same = true;
        for (std::size_t i = 0; i < kFieldCount; ++i)
            same = same && quoted[i] == FieldName(kind, i);
        if (same)
            return kind;
    }
    return std::nullopt;
}

// The values are matched to the members of DeviceListRow by position. As they are all strings,
// swapping two members would still compile and put texts into the wrong columns.
DeviceListRow DeviceListRowFromRecord(const DeviceRecord& record)
{
    return DeviceListRow{record.name,
                         record.mac,
                         AddressText(record.ip),
                         AddressText(record.mask),
                         AddressText(record.gateway),
                         record.version};
}

std::vector<std::string> DeviceListExportLines(DeviceListKind kind, const std::vector<DeviceListRow>& rows)
{
    std::vector<std::string> lines;
    // One more than the rows, for the header: three rows give four lines.
    lines.reserve(rows.size() + 1);
    lines.push_back(std::string(DeviceListHeader(kind)) + "\n");
    for (const DeviceListRow& r : rows) {
        std::string line = csv::Cell(r.name);
        // The name starts the line without a comma, and each of the other five cells brings its
        // own in front. The order here must match the header.
        for (const std::string* cell : {&r.mac, &r.ip, &r.mask, &r.gateway, &r.version}) {
            line += ',';
            line += csv::Cell(*cell);
        }
        line += '\n';
        lines.push_back(std::move(line));
    }
    return lines;
}

// Goes through the row overload, so records and on-screen rows are written in the same format.
std::vector<std::string> DeviceListExportLines(DeviceListKind kind, const std::vector<DeviceRecord>& records)
{
    std::vector<DeviceListRow> rows;
    rows.reserve(records.size());
    for (const DeviceRecord& record : records)
        rows.push_back(DeviceListRowFromRecord(record));
    return DeviceListExportLines(kind, rows);
}

const char* DeviceListFilePrefix(DeviceListKind kind)
{
    return kind == DeviceListKind::Camera ? "CameraList_" : "ControllerList_";
}

std::string CameraTableFilePrefix(const std::string& controllerName)
{
    // The name comes from the device: a character that would make it a
    // path or an invalid file name on any system becomes "_", so the
    // proposed file stays in the proposed folder.
    std::string prefix;
    for (char c : controllerName) {
        // char may be signed: a byte such as 0xE9 would then be negative, fall below 0x20 and be
        // replaced. As unsigned, bytes from 0x80 up are kept.
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool unsafe = byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        prefix += unsafe ? '_' : c;
    }
    // Also true for an empty name, which stays empty and gives the prefix "_". A name of ".."
    // gives "___", two replaced dots and the closing underscore.
    if (prefix.find_first_not_of('.') == std::string::npos)
        prefix.assign(prefix.size(), '_');  // "." or "..": a folder, not a name
    return prefix + "_";
}

std::string DefaultExportPath(const std::string& folder, const std::string& prefix, const std::string& timeStamp)
{
    return folder + prefix + timeStamp + ".CSV";
}

std::string DefaultExportPath(const std::string& folder, const std::string& prefix)
{
    // The time stamp is taken at the moment of the call.
    return DefaultExportPath(folder, prefix, FileOperation::TimeStamp12Long());
}

DeviceListPlan ReadDeviceListPlan(const std::vector<std::string>& lines, std::optional<DeviceListKind> expected)
{
    DeviceListPlan plan;
    plan.kind = expected.value_or(DeviceListKind::Camera);
    const Validator judge;
    bool textSeen = false;  // a line that is not blank
    bool kindRead[2] = {false, false};
    // The kind of the list being read; while `reading` is false lines are
    // not read.
    bool reading = false;
    // Has a meaning only while reading is true; each accepted header sets both together.
    DeviceListKind section = DeviceListKind::Camera;
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        // Only the first line loses its mark here. On later lines DeviceListHeaderKind ignores it
        // for headers, while a data line keeps its bytes.
        const std::string text = std::string(i == 0 ? csv::WithoutBom(lines[i]) : std::string_view(lines[i]));
        if (csv::IsBlank(text))
            continue;
        // Must be taken before textSeen is set. Blank lines have been skipped by now, so a header
        // below leading blank lines still counts as first.
        const bool first = !textSeen;
        textSeen = true;
        // Headers are looked for before the line is split as data, so a repeated header starts a
        // new list instead of failing the field rules.
        if (const std::optional<DeviceListKind> header = DeviceListHeaderKind(text)) {
            if (expected && *header != *expected) {
                plan.problems.push_back({DeviceListError::WrongHeader, line, "", text, 0, 0});
                // Everything below the unwanted header is passed over until a wanted one turns
                // reading on again. With Camera expected, a camera list followed by a controller
                // list gives the camera entries and one problem, at the second header.
                reading = false;
                continue;
            }
            if (first)
                plan.kind = *header;
            section = *header;
            reading = true;
            kindRead[*header == DeviceListKind::Camera ? 0 : 1] = true;
            continue;
        }
        // Reading is still false here, so the data lines below a missing header are skipped
        // without a problem each; the file gets one problem for the header, not one per line.
        if (first) {
            plan.problems.push_back({DeviceListError::WrongHeader, line, "", text, 0, 0});
            continue;
        }
        if (!reading)
            continue;

        const csv::QuotedSplit split = csv::SplitQuotedFields(text, fields);
        if (split != csv::QuotedSplit::Ok) {
            const DeviceListError error = split == csv::QuotedSplit::Unterminated ? DeviceListError::UnterminatedQuote
                                                                                  : DeviceListError::TextAfterQuote;
            plan.problems.push_back({error, line, "", text, 0, 0});
            continue;
        }
        // Done after the split and before the rules, so the checks, the duplicate search and the
        // plan all work on the same values.
        for (std::string& field : fields)
            field = csv::CellValue(field);
        // Must stay before CheckFields, which indexes the fields up to the gateway.
        if (fields.size() != kFieldCount) {
            const DeviceListError error =
                fields.size() < kFieldCount ? DeviceListError::ShortLine : DeviceListError::LongLine;
            plan.problems.push_back({error, line, "", text, 0, 0});
            continue;
        }
        if (std::optional<DeviceListProblem> problem = CheckFields(fields, section, line, judge)) {
            plan.problems.push_back(*problem);
            continue;
        }
        const DevicePlanEntry* earlier = nullptr;
        for (const DevicePlanEntry& entry : plan.entries) {
            if (judge.IsSameMacAddress(entry.mac, fields[kMac]) == kJudgeSameMacAddress) {
                earlier = &entry;
                break;
            }
        }
        if (earlier != nullptr) {
            plan.problems.push_back(
                {DeviceListError::DuplicateMac, line, FieldName(section, kMac), fields[kMac], 0, earlier->line});
            continue;
        }
        DevicePlanEntry entry;
        entry.kind = section;
        entry.line = line;
        entry.mac = fields[kMac];
        entry.name = fields[kName];
        entry.ipText = fields[kIp];
        entry.maskText = fields[kMask];
        entry.gatewayText = fields[kGateway];
        // CheckFields has accepted the three texts by now. The conversion must stay behind it,
        // because nothing later tests whether it worked.
        SplitAddress(entry.ipText, entry.ip);
        SplitAddress(entry.maskText, entry.mask);
        SplitAddress(entry.gatewayText, entry.gateway);
        plan.entries.push_back(std::move(entry));
    }
    if (!textSeen)
        plan.problems.push_back({DeviceListError::EmptyFile, 1, "", "", 0, 0});
    // Accepted headers count, even with no data line below them. With an expected kind this stays
    // false, since headers of the other kind are refused before they are noted.
    plan.mixed = kindRead[0] && kindRead[1];
    return plan;
}

std::string DescribeProblem(const DeviceListProblem& problem)
{
    // The field is one of the list's own column names (printable ASCII).
    return FileProblemText(problem.line, problem.field, ErrorText(problem.error), problem.text,
                           !problem.text.empty() || !problem.field.empty(),
                           JudgeReasonFor(problem.error, problem.judgeCode), problem.otherLine);
}

}  // namespace korvo
