/*
 * Turns device records or rows into CSV lines, and such lines back into a plan of wanted settings.
 * The reader first settles the list kind from the header, then takes each data line through
 * splitting, the field checks and a search for an earlier device with the same MAC address. A data
 * line ends as either one entry or one problem, never both. The result code of a failed rule
 * travels inside the problem until DescribeProblem prints it. Nothing is kept between calls.
 */
#include "pages/DeviceListCsv.h"

#include <cstdio>

#include "files/CsvText.h"
#include "model/DottedAddress.h"
#include "files/FileOperation.h"
#include "validation/Judge.h"

namespace korvo {

namespace {

constexpr std::size_t kFieldCount = 6;

const char* const kFieldNames[2][kFieldCount] = {
    {"Camera Name", "MAC Address", "IP Address", "Subnet Mask", "Gateway address", "Version"},
    {"Controller Name", "MAC Address", "IP Address", "Subnet Mask", "Gateway address", "Version"},
};

// The values index both the split fields of a line and the columns of kFieldNames, so their order
// must stay that of the header line.
enum Field : std::size_t { kName, kMac, kIp, kMask, kGateway, kVersion };

const char* FieldName(DeviceListKind kind, std::size_t field)
{
    return kFieldNames[kind == DeviceListKind::Camera ? 0 : 1][field];
}

const char* ErrorText(DeviceListError error)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new error without a text. The return below serves values outside the enum.
    switch (error) {
    case DeviceListError::EmptyFile: return "empty file, the header line is missing";
    case DeviceListError::WrongHeader: return "wrong header";
    case DeviceListError::EmptyLine: return "empty line";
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
    return "unknown problem";
}

// The first failing field of a data line split into six fields, or none.
std::optional<DeviceListProblem> CheckFields(const std::vector<std::string>& f, DeviceListKind kind, int line,
                                             const CJudge& judge)
{
    // Captures by reference, which is fine because it is called only within this function. The
    // problem itself holds copies of the texts and may outlive the line.
    auto problem = [&](DeviceListError error, std::size_t field, int code) {
        DeviceListProblem p;
        p.error = error;
        p.line = line;
        p.field = FieldName(kind, field);
        p.text = f[field];
        p.judgeCode = code;
        return p;
    };
    // Only the first failure is returned, so the order of these tests decides which problem a line
    // with several bad fields shows.
    if (const int code = judge.CheckName(f[kName]); code != kJudgeValid)
        return problem(DeviceListError::BadName, kName, code);
    if (const int code = judge.CheckMacAddress(f[kMac]); code != kJudgeValid)
        return problem(DeviceListError::BadMac, kMac, code);
    if (const int code = judge.CheckIpAddress(f[kIp]); code != kJudgeValid)
        return problem(DeviceListError::BadIpAddress, kIp, code);
    if (const int code = judge.CheckSubnetMask(f[kMask]); code != kJudgeValid)
        return problem(DeviceListError::BadSubnetMask, kMask, code);
    if (const int code = judge.CheckHostPart(f[kIp], f[kMask]); code != kJudgeValid)
        return problem(DeviceListError::BadHostPart, kIp, code);
    if (const int code = judge.CheckGateway(f[kGateway]); code != kJudgeValid)
        return problem(DeviceListError::BadGateway, kGateway, code);
    return std::nullopt;
}

}  // namespace

const char* DeviceListHeader(DeviceListKind kind)
{
    // ReadDeviceListPlan compares a file's first line with this exact text, so changing a word
    // here makes files exported earlier fail with WrongHeader.
    return kind == DeviceListKind::Camera ? "Camera Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version"
                                          : "Controller Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version";
}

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
    lines.reserve(rows.size() + 1);
    lines.push_back(std::string(DeviceListHeader(kind)) + "\n");
    for (const DeviceListRow& r : rows)
        lines.push_back(r.name + "," + r.mac + "," + r.ip + "," + r.mask + "," + r.gateway + "," + r.version + "\n");
    return lines;
}

std::vector<std::string> DeviceListExportLines(DeviceListKind kind, const std::vector<DeviceRecord>& records)
{
    std::vector<DeviceListRow> rows;
    rows.reserve(records.size());
    // Records are turned into rows first and the other overload writes them, so both kinds of
    // input give the same line format.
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
    return controllerName + "_";
}

std::string DefaultExportPath(const std::string& folder, const std::string& prefix, const std::string& timeStamp)
{
    return folder + prefix + timeStamp + ".CSV";
}

std::string DefaultExportPath(const std::string& folder, const std::string& prefix)
{
    return DefaultExportPath(folder, prefix, CFileOperation::TimeStamp12Long());
}

DeviceListPlan ReadDeviceListPlan(const std::vector<std::string>& lines, std::optional<DeviceListKind> expected)
{
    DeviceListPlan plan;
    // Without a matching header the plan keeps this value, so its kind tells nothing about the
    // file when the problem is EmptyFile or WrongHeader.
    plan.kind = expected.value_or(DeviceListKind::Camera);
    if (lines.empty()) {
        plan.problems.push_back({DeviceListError::EmptyFile, 1, "", "", 0, 0});
        return plan;
    }
    bool headerOk = false;
    for (DeviceListKind kind : {DeviceListKind::Camera, DeviceListKind::Controller}) {
        // The whole line must match, letter case included; a leftover carriage return is enough to
        // fail. The two headers differ in their first word, so at most one kind can match.
        if ((!expected || *expected == kind) && lines[0] == DeviceListHeader(kind)) {
            plan.kind = kind;
            headerOk = true;
        }
    }
    if (!headerOk) {
        plan.problems.push_back({DeviceListError::WrongHeader, 1, "", lines[0], 0, 0});
        return plan;
    }

    const CJudge judge;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        const std::string& text = lines[i];
        if (text.empty()) {
            plan.problems.push_back({DeviceListError::EmptyLine, line, "", "", 0, 0});
            // A bad line is skipped, not fatal, so one pass collects the problems of the whole
            // file.
            continue;
        }
        const std::vector<std::string> fields = csv::SplitFields(text);
        // CheckFields indexes the fields without a bounds test, so the count has to be right
        // before it is called. Five fields give ShortLine, seven give LongLine.
        if (fields.size() != kFieldCount) {
            const DeviceListError error =
                fields.size() < kFieldCount ? DeviceListError::ShortLine : DeviceListError::LongLine;
            plan.problems.push_back({error, line, "", text, 0, 0});
            continue;
        }
        if (std::optional<DeviceListProblem> problem = CheckFields(fields, plan.kind, line, judge)) {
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
                {DeviceListError::DuplicateMac, line, FieldName(plan.kind, kMac), fields[kMac], 0, earlier->line});
            continue;
        }
        DevicePlanEntry entry;
        entry.line = line;
        entry.mac = fields[kMac];
        entry.name = fields[kName];
        entry.ipText = fields[kIp];
        entry.maskText = fields[kMask];
        entry.gatewayText = fields[kGateway];
        // The texts are split only after CheckFields has accepted them. The entry keeps both
        // forms, the text as written and the address read from it.
        SplitAddress(entry.ipText, entry.ip);
        SplitAddress(entry.maskText, entry.mask);
        SplitAddress(entry.gatewayText, entry.gateway);
        plan.entries.push_back(std::move(entry));
    }
    return plan;
}

namespace {

// The text with every byte outside printable ASCII, and the backslash and
// double quote, written as \xNN, so a message never carries control bytes.
std::string Shown(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and print with leading F
        // digits. The cast makes it 233, shown as \xE9.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E || c == '\\' || c == '"') {
            // An escape takes four characters and the terminator, so eight bytes are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string DescribeProblem(const DeviceListProblem& problem)
{
    std::string text = "line " + std::to_string(problem.line);
    if (!problem.field.empty())
        text += ", " + problem.field;
    text += ": ";
    text += ErrorText(problem.error);
    if (!problem.text.empty() || !problem.field.empty())
        text += " \"" + Shown(problem.text) + "\"";
    if (problem.judgeCode != 0)
        text += " (rule result " + std::to_string(problem.judgeCode) + ")";
    if (problem.otherLine != 0)
        text += ", as on line " + std::to_string(problem.otherLine);
    return text;
}

}  // namespace korvo
