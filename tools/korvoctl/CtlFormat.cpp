#include "tools/korvoctl/CtlFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "files/CsvText.h"
#include "model/AsciiCase.h"
#include "model/DottedAddress.h"
#include "texts/ShownText.h"
#include "validation/Validator.h"

namespace korvo::ctl {

namespace {

// The order must match kFieldNames, and the MAC address must stay at index 1, because DiffDevices
// compares that cell without regard to letter case.
std::vector<std::string> Cells(const DeviceListRow& row)
{
    return {row.name, row.mac, row.ip, row.mask, row.gateway, row.version};
}

// The gateway as shown: empty for software that takes no gateway setting
// (the device reports none; the list files keep 0.0.0.0 as the window tool
// writes them).
std::string ShownGateway(const DeviceRecord& record, const std::string& cell)
{
    return Validator().TakesMaskAndGateway(record.version) == 0 ? std::string() : cell;
}

// "192.168.1.10/16"; a mask that is no prefix shows whole:
// "192.168.1.10/255.0.255.0".
std::string AddressWithPrefix(const DeviceRecord& record)
{
    std::uint32_t mask = 0;
    for (std::uint8_t part : record.mask) {
        mask = (mask << 8) | part;
    }
    int length = 0;
    while (length < 32 && (mask & (0x80000000u >> length)) != 0) {
        ++length;
    }
    const bool prefix = length == 32 || (mask << length) == 0;
    return AddressText(record.ip) + "/" + (prefix ? std::to_string(length) : AddressText(record.mask));
}

const char* const kFieldNames[6] = {"Name", "MAC Address", "IP Address", "Subnet Mask", "Gateway address", "Version"};

// Appends one member of the outer object without a comma or line end after it; DiscoveryJson adds
// those. Model, writable and state come from the record because the list row has no such cells.
void JsonList(std::string& out, const char* key, const std::vector<DeviceRecord>& records)
{
    out += "  \"";
    out += key;
    out += "\": [";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DeviceListRow row = DeviceListRowFromRecord(records[i]);
        // The separator goes before each object, so the last one has no comma after it, which JSON
        // would not allow.
        out += i == 0 ? "\n" : ",\n";
        out += "    {\"name\": " + JsonString(row.name) + ", \"mac\": " + JsonString(row.mac) +
               ", \"ip\": " + JsonString(row.ip) + ", \"mask\": " + JsonString(row.mask) +
               ", \"gateway\": " + JsonString(ShownGateway(records[i], row.gateway)) +
               ", \"version\": " + JsonString(row.version) +
               ", \"model\": " + JsonString(records[i].model) +
               ", \"writable\": " + (records[i].writable == 1 ? "true" : "false") +
               ", \"state\": \"" + DeviceStateName(records[i].state) + "\"}";
    }
    // An empty list closes on the same line as "[]".
    out += records.empty() ? "]" : "\n  ]";
}

}  // namespace

// The match is exact, letter case included: "CSV" gives nullopt, which leaves the error message to
// the caller.
std::optional<OutputFormat> ParseOutputFormat(const std::string& text)
{
    if (text == "table")
        return OutputFormat::Table;
    if (text == "csv")
        return OutputFormat::Csv;
    if (text == "json")
        return OutputFormat::Json;
    return std::nullopt;
}

std::string ShownText(const std::string& bytes)
{
    return ShownDeviceBytes(bytes, TextOutput::Terminal);
}

std::string ShownUtf8Text(const std::string& text)
{
    return ShownUtf8(text, TextOutput::Terminal);
}

std::string JsonString(const std::string& bytes)
{
    return "\"" + ShownDeviceBytes(bytes, TextOutput::Json) + "\"";
}

std::string JsonUtf8String(const std::string& text)
{
    return "\"" + ShownUtf8(text, TextOutput::Json) + "\"";
}

std::string JoinCrLf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        if (!line.empty() && line.back() == '\n') {
            // Only the final "\n" is replaced; a line feed inside the line stays as it is, and a
            // line without a final one is appended unchanged.
            out.append(line, 0, line.size() - 1);
            out += "\r\n";
        } else {
            out += line;
        }
    }
    return out;
}

std::string DiscoveryCsv(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers)
{
    return JoinCrLf(DeviceListExportLines(DeviceListKind::Camera, cameras)) +
           JoinCrLf(DeviceListExportLines(DeviceListKind::Controller, controllers));
}

std::size_t TextWidth(const std::string& text)
{
    std::size_t widest = 0;
    std::size_t n = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            widest = std::max(widest, n);
            // UTF-8 continuation bytes (0x80 to 0xBF) are skipped, so the two bytes of an accented
            // letter count as one character.
            n = 0;
        } else if ((c & 0xC0) != 0x80) {
            ++n;
        }
    }
    // Takes in a last line that has no line feed after it.
    return std::max(widest, n);
}

// Two passes: the first finds the column widths, the second pads. The header sets the number of
// columns, and cells of a row beyond it are dropped.
std::string TextTable(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                      const std::vector<std::size_t>& widest)
{
    std::vector<std::size_t> widths(header.size(), 0);
    for (std::size_t i = 0; i < header.size(); ++i) {
        widths[i] = TextWidth(header[i]);
    }
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            std::size_t width = TextWidth(row[i]);
            if (i < widest.size() && widest[i] > 0) {
                // The limit applies to the cells only, since the widths start from the header: a
                // column never gets narrower than its heading.
                width = std::min(width, widest[i]);
            }
            widths[i] = std::max(widths[i], width);
        }
    }
    auto line = [&](const std::vector<std::string>& cells) {
        std::string out;
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
            out += cells[i];
            // The last cell gets no padding, so lines do not end in blanks.
            if (i + 1 < cells.size()) {
                const std::size_t width = TextWidth(cells[i]);
                out.append(width < widths[i] ? widths[i] - width + 2 : 2, ' ');
            }
        }
        return out + "\n";
    };
    std::string out = line(header);
    for (const auto& row : rows) {
        out += line(row);
    }
    return out;
}

namespace {

std::string DeviceTable(const std::vector<DeviceRecord>& records, bool compact)
{
    std::vector<std::vector<std::string>> rows;
    for (const DeviceRecord& record : records) {
        const DeviceListRow row = DeviceListRowFromRecord(record);
        std::vector<std::string> cells;
        if (compact) {
            cells = {row.name, row.mac, AddressWithPrefix(record), ShownGateway(record, row.gateway), row.version,
                     record.writable == 1 ? "yes" : "no"};
        } else {
            cells = {row.name, row.mac, row.ip, row.mask, ShownGateway(record, row.gateway), row.version, record.model,
                     record.writable == 1 ? "yes" : "no"};
        }
        // Escaping must come before TextTable, which measures the cells: an escape byte takes four
        // columns once shown as "\x1B", and Latin-1 letters must be UTF-8 to be counted correctly.
        for (std::string& cell : cells) {
            cell = ShownText(cell);
        }
        rows.push_back(std::move(cells));
    }
    if (compact) {
        // An address with a mask that is no prefix runs over its column
        // rather than widening it for every row.
        constexpr std::size_t kAddressWithPrefix = 18;  // "255.255.255.255/32"
        return TextTable({"Name", "MAC Address", "IP Address/Mask", "Gateway", "Ver", "W"}, rows,
                         {0, 0, kAddressWithPrefix});
    }
    return TextTable({"Name", "MAC Address", "IP Address", "Subnet Mask", "Gateway", "Version", "Model", "Writable"},
                     rows);
}

}  // namespace

std::string DiscoveryTable(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers,
                           int columns)
{
    std::string out;
    for (int pass = 0; pass < 2; ++pass) {
        const auto& records = pass == 0 ? cameras : controllers;
        out += pass == 0 ? "Cameras: " : "\nControllers: ";
        out += std::to_string(records.size()) + "\n";
        std::string table = DeviceTable(records, false);
        // The choice is made for each list on its own, so the cameras may be shown compact and the
        // controllers in full. The compact table is not measured again and may still be wider than
        // the terminal.
        if (columns > 0 && TextWidth(table) > static_cast<std::size_t>(columns)) {
            table = DeviceTable(records, true);
        }
        out += table;
    }
    return out;
}

std::string DiscoveryJson(const std::vector<DeviceRecord>& cameras, const std::vector<DeviceRecord>& controllers)
{
    std::string out = "{\n";
    JsonList(out, "cameras", cameras);
    out += ",\n";
    JsonList(out, "controllers", controllers);
    out += "\n}\n";
    return out;
}

bool ReadListedDevices(const std::string& content, std::vector<ListedDevice>& out, std::string& error)
{
    const std::vector<std::string> lines = csv::SplitLines(csv::WithoutBom(content));
    std::optional<DeviceListKind> kind;
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        const std::string& line = lines[i];
        if (csv::IsBlank(line)) {
            continue;
        }
        if (const std::optional<DeviceListKind> header = DeviceListHeaderKind(line)) {
            kind = header;
            continue;
        }
        if (!kind) {
            error = "line " + std::to_string(lineNumber) + ": not a camera list or controller list header";
            return false;
        }
        switch (csv::SplitQuotedFields(line, fields)) {
        case csv::QuotedSplit::Ok:
            break;
        case csv::QuotedSplit::Unterminated:
            error = "line " + std::to_string(lineNumber) + ": unterminated quoted field";
            return false;
        case csv::QuotedSplit::TextAfterQuote:
            error = "line " + std::to_string(lineNumber) + ": text after the closing quote of a field";
            return false;
        }
        if (fields.size() != 6) {
            error = "line " + std::to_string(lineNumber) + ": " + std::to_string(fields.size()) +
                    " fields instead of 6";
            return false;
        }
        // The apostrophe the writer put in front of a formula-like value is
        // taken off, as Import and the plan reader do.
        for (std::string& field : fields) {
            field = csv::CellValue(field);
        }
        out.push_back({*kind, lineNumber, {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]}});
    }
    if (!kind) {
        error = "line 1: not a camera list or controller list header";
        return false;
    }
    return true;
}

std::vector<ListedDevice> ListedFromRecords(const std::vector<DeviceRecord>& cameras,
                                            const std::vector<DeviceRecord>& controllers)
{
    std::vector<ListedDevice> out;
    for (const DeviceRecord& record : cameras) {
        out.push_back({DeviceListKind::Camera, 0, DeviceListRowFromRecord(record)});
    }
    for (const DeviceRecord& record : controllers) {
        out.push_back({DeviceListKind::Controller, 0, DeviceListRowFromRecord(record)});
    }
    return out;
}

const char* DeviceStateName(DeviceStatus state)
{
    switch (state) {
    case kStatusNone:
        return "none";
    case kStatusAddressConflict:
        return "conflict";
    case kStatusReadOnly:
        return "read-only";
    case kStatusUnknownCamera:
        return "unknown-camera";
    case kStatusSetupSucceeded:
        return "setup-succeeded";
    case kStatusSetupFailed:
        return "setup-failed";
    case kStatusNameInvalid:
        return "name-invalid";
    case kStatusNameReserved:
        return "name-reserved";
    case kStatusIpInvalid:
        return "ip-invalid";
    case kStatusMaskInvalid:
        return "mask-invalid";
    case kStatusGatewayInvalid:
        return "gateway-invalid";
    case kStatusTableReadOnly:
        return "table-read-only";
    case kStatusTableMissing:
        return "table-missing";
    case kStatusAutoIpFailed:
        return "auto-ip-failed";
    case kStatusAnsweredTwice:
        return "answered-twice";
    case kStatusAnswersConflict:
        return "answers-conflict";
    }
    return "unknown";
}

const char* KindText(DeviceListKind kind)
{
    return kind == DeviceListKind::Camera ? "camera" : "controller";
}

std::vector<DeviceChange> DiffDevices(const std::vector<ListedDevice>& before, const std::vector<ListedDevice>& after)
{
    std::map<std::string, const ListedDevice*> old;
    for (const ListedDevice& device : before) {
        old.emplace(AsciiLower(device.row.mac), &device);
    }
    std::map<std::string, bool> seen;
    std::vector<DeviceChange> out;
    for (const ListedDevice& device : after) {
        const std::string key = AsciiLower(device.row.mac);
        if (seen.count(key) != 0) {
            continue;
        }
        seen[key] = true;
        const auto found = old.find(key);
        if (found == old.end()) {
            out.push_back({ChangeKind::Added, device.kind, device.row.mac, device.row.name, {}});
            continue;
        }
        const std::vector<std::string> a = Cells(found->second->row);
        const std::vector<std::string> b = Cells(device.row);
        DeviceChange change{ChangeKind::Changed, device.kind, device.row.mac, device.row.name, {}};
        if (found->second->kind != device.kind) {
            change.fields.push_back({"Kind", KindText(found->second->kind), KindText(device.kind)});
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (i == 1 ? AsciiLower(a[i]) != AsciiLower(b[i]) : a[i] != b[i]) {
                change.fields.push_back({kFieldNames[i], a[i], b[i]});
            }
        }
        if (!change.fields.empty()) {
            out.push_back(std::move(change));
        }
    }
    for (const ListedDevice& device : before) {
        const std::string key = AsciiLower(device.row.mac);
        if (seen.count(key) == 0) {
            seen[key] = true;
            out.push_back({ChangeKind::Vanished, device.kind, device.row.mac, device.row.name, {}});
        }
    }
    return out;
}

std::string DiffText(const std::vector<DeviceChange>& changes)
{
    std::string out;
    for (const DeviceChange& change : changes) {
        const char* what = change.change == ChangeKind::Added      ? "added"
                           : change.change == ChangeKind::Vanished ? "vanished"
                                                                   : "changed";
        const std::string head = std::string(what) + " " + KindText(change.kind) + " " + ShownText(change.mac) +
                                 " (" + ShownText(change.name) + ")";
        if (change.fields.empty()) {
            out += head + "\n";
        }
        for (const FieldChange& field : change.fields) {
            out += head + " " + field.field + ": " + ShownText(field.before) + " -> " + ShownText(field.after) +
                   "\n";
        }
    }
    return out;
}

}  // namespace korvo::ctl
