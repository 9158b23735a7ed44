#include "plan/SitePlan.h"


#include "files/CsvText.h"
#include "model/DottedAddress.h"
#include "platform/text/SystemCodePage.h"
#include "texts/StringTable.h"
#include "texts/ShownText.h"
#include "validation/JudgeReason.h"
#include "validation/Validator.h"

namespace korvo {

namespace {

enum class Column { Unknown, Name, Mac, Ip, Mask, Gateway, Version, Controller, Position };

// ---- bytes to text ----

// True for well-formed UTF-8 (no overlong forms, no surrogates, at most
// U+10FFFF).
bool IsUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned min = 0;
        unsigned value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2, min = 0x80, value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, min = 0x800, value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, min = 0x10000, value = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// ---- records ----

struct Record {
    int line = 0;
    std::vector<std::string> cells;
    std::string raw;  // the record's text without its line end
    std::optional<PlanError> error;  // UnterminatedQuote or TextAfterQuote
    // Nothing but spaces and separators, as spreadsheets save an empty row.
    bool Blank() const
    {
        if (error || raw.find('"') != std::string::npos)
            return false;
        for (const std::string& cell : cells) {
            if (!cell.empty())
                return false;
        }
        return true;
    }
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// The file's records cut at `separator` and at line ends outside quotes.
std::vector<Record> SplitRecords(std::string_view text, char separator)
{
    std::vector<Record> records;
    std::size_t at = 0;
    int line = 1;
    auto atLineEnd = [&] { return at < text.size() && (text[at] == '\r' || text[at] == '\n'); };
    // Steps over one line end (CR LF, LF or CR) at `at`.
    auto skipLineEnd = [&] {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        ++at;
        ++line;
    };
    while (at < text.size()) {
        Record record;
        record.line = line;
        const std::size_t start = at;
        bool recordDone = false;
        while (!recordDone) {
            std::size_t cellStart = at;
            while (at < text.size() && IsSpace(text[at]))
                ++at;
            std::string cell;
            if (at < text.size() && text[at] == '"') {
                ++at;
                bool closed = false;
                while (at < text.size()) {
                    if (text[at] == '"') {
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            cell += '"';
                            at += 2;
                            continue;
                        }
                        ++at;
                        closed = true;
                        break;
                    }
                    if (text[at] == '\r' || text[at] == '\n') {
                        cell += '\n';
                        skipLineEnd();
                        continue;
                    }
                    cell += text[at++];
                }
                if (!closed) {
                    record.error = PlanError::UnterminatedQuote;
                    break;
                }
                while (at < text.size() && IsSpace(text[at]))
                    ++at;
                if (at < text.size() && text[at] != separator && !atLineEnd()) {
                    record.error = PlanError::TextAfterQuote;
                    while (at < text.size() && !atLineEnd())
                        ++at;
                }
            } else {
                at = cellStart;
                while (at < text.size() && text[at] != separator && !atLineEnd())
                    ++at;
                cell = Trimmed(text.substr(cellStart, at - cellStart));
            }
            record.cells.push_back(csv::CellValue(cell));
            if (at < text.size() && text[at] == separator) {
                ++at;
                continue;
            }
            recordDone = true;
        }
        record.raw = std::string(text.substr(start, at - start));
        if (at < text.size())
            skipLineEnd();
        records.push_back(std::move(record));
    }
    return records;
}

// ---- the header ----

bool SameAsciiIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

struct ColumnName {
    Column column;
    const char* english;
    std::string chinese;
    bool controllerName;  // the name column of a controller list
};

const std::vector<ColumnName>& ColumnNames()
{
    static const std::vector<ColumnName> names = [] {
        const auto zh = [](TextId id) { return LoadText(id, UiLanguage::Chinese); };
        return std::vector<ColumnName>{
            {Column::Name, "Camera Name", zh(TextId::CameraNameColumn), false},
            {Column::Name, "Controller Name", zh(TextId::ControllerTab) + zh(TextId::Name), true},
            {Column::Name, "Name", zh(TextId::Name), false},
            {Column::Mac, "MAC Address", zh(TextId::MacAddress), false},
            {Column::Ip, "IP Address", zh(TextId::IpAddress), false},
            {Column::Mask, "Subnet Mask", zh(TextId::SubnetMask), false},
            {Column::Gateway, "Gateway address", zh(TextId::GatewayAddress), false},
            {Column::Version, "Version", zh(TextId::VersionColumn), false},
            {Column::Controller, "Controller", zh(TextId::ControllerTab), false},
            {Column::Position, "Position", zh(TextId::ReportPosition), false},
        };
    }();
    return names;
}

const ColumnName* FindColumn(const std::string& cell)
{
    for (const ColumnName& name : ColumnNames()) {
        if (SameAsciiIgnoringCase(cell, name.english) || cell == name.chinese)
            return &name;
    }
    return nullptr;
}

struct Header {
    std::vector<Column> columns;
    std::vector<std::string> texts;
    bool controllerList = false;
    bool tableColumns = false;
    std::optional<std::size_t> duplicate;  // the index of a known column named twice
    std::size_t IndexOf(Column column) const
    {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i] == column)
                return i;
        }
        return columns.size();
    }
};

// The header a record is, if it names a MAC address column.
std::optional<Header> HeaderOf(const Record& record)
{
    if (record.error)
        return std::nullopt;
    Header header;
    bool mac = false;
    bool controller = false;
    bool position = false;
    for (std::size_t i = 0; i < record.cells.size(); ++i) {
        std::string cell = record.cells[i];
        if (i == 0)
            cell = std::string(csv::WithoutBom(cell));
        const ColumnName* name = FindColumn(cell);
        const Column column = name ? name->column : Column::Unknown;
        if (column != Column::Unknown && header.IndexOf(column) < header.columns.size() && !header.duplicate)
            header.duplicate = i;
        header.columns.push_back(column);
        header.texts.push_back(cell);
        mac = mac || column == Column::Mac;
        controller = controller || column == Column::Controller;
        position = position || column == Column::Position;
        if (column == Column::Name && name->controllerName)
            header.controllerList = true;
    }
    if (!mac)
        return std::nullopt;
    header.tableColumns = controller && position;
    return header;
}

// How many known columns the first non-blank record names when cut at
// `separator`.
int KnownColumns(const std::vector<Record>& records)
{
    for (const Record& record : records) {
        if (record.Blank())
            continue;
        int known = 0;
        for (std::size_t i = 0; i < record.cells.size(); ++i) {
            const std::string cell = std::string(i == 0 ? csv::WithoutBom(record.cells[i]) : record.cells[i]);
            known += FindColumn(cell) != nullptr ? 1 : 0;
        }
        return known;
    }
    return 0;
}

// ---- the cells ----

bool ParseNumber(std::string_view text, int maximum, int& out)
{
    if (text.empty() || text.size() > 3)
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > maximum)
        return false;
    out = value;
    return true;
}

// "GroupN-M" (groups 1 to 16, cameras 1 to 10, the letters in any case) or
// a camera number 1 to 112.
std::optional<PlanPosition> ParsePosition(const std::string& text)
{
    constexpr int kMostGroups = 16;
    constexpr int kMostPerGroup = 10;
    constexpr int kMostCameras = 112;
    PlanPosition position;
    constexpr std::string_view kGroup = "Group";
    if (text.size() > kGroup.size() && SameAsciiIgnoringCase(std::string_view(text).substr(0, kGroup.size()), kGroup)) {
        const std::string_view rest = std::string_view(text).substr(kGroup.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string_view::npos || !ParseNumber(rest.substr(0, dash), kMostGroups, position.group) ||
            !ParseNumber(rest.substr(dash + 1), kMostPerGroup, position.camera))
            return std::nullopt;
        return position;
    }
    if (!ParseNumber(text, kMostCameras, position.number))
        return std::nullopt;
    return position;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Checks one data record against its header; the row when it has no problem.
std::optional<PlanRow> ReadRow(const Record& record, const Header& header, const std::vector<PlanRow>& earlier,
                               std::vector<PlanProblem>& problems)
{
    const Validator judge;
    const std::size_t before = problems.size();
    auto cellOf = [&](Column column) -> std::string {
        const std::size_t i = header.IndexOf(column);
        return i < record.cells.size() ? Trimmed(record.cells[i]) : std::string();
    };
    auto columnText = [&](Column column) {
        const std::size_t i = header.IndexOf(column);
        return i < header.texts.size() ? header.texts[i] : std::string();
    };
    auto problem = [&](PlanError error, Column column, const std::string& text, int code = 0, int other = 0) {
        problems.push_back({error, record.line, columnText(column), text, code, other});
    };
    for (std::size_t i = header.columns.size(); i < record.cells.size(); ++i) {
        if (!Trimmed(record.cells[i]).empty()) {
            problems.push_back({PlanError::ExtraCells, record.line, "", record.raw, 0, 0});
            break;
        }
    }

    PlanRow row;
    row.line = record.line;
    row.mac = cellOf(Column::Mac);
    row.name = cellOf(Column::Name);
    row.ipText = cellOf(Column::Ip);
    row.maskText = cellOf(Column::Mask);
    row.gatewayText = cellOf(Column::Gateway);
    row.controller = cellOf(Column::Controller);
    const std::string positionText = cellOf(Column::Position);

    if (!row.name.empty()) {
        if (const int code = judge.CheckName(row.name); code != kJudgeValid)
            problem(PlanError::BadName, Column::Name, row.name, code);
    }
    bool macValid = false;
    if (row.mac.empty()) {
        problem(PlanError::MissingMac, Column::Mac, row.mac);
    } else if (const int code = judge.CheckMacAddress(row.mac); code != kJudgeValid) {
        problem(PlanError::BadMac, Column::Mac, row.mac, code);
    } else {
        macValid = true;
    }
    bool ipValid = false;
    if (!row.ipText.empty()) {
        if (const int code = judge.CheckIpAddress(row.ipText); code != kJudgeValid)
            problem(PlanError::BadIpAddress, Column::Ip, row.ipText, code);
        else
            ipValid = true;
    }
    bool maskValid = false;
    if (!row.maskText.empty()) {
        if (const int code = judge.CheckSubnetMask(row.maskText); code != kJudgeValid)
            problem(PlanError::BadSubnetMask, Column::Mask, row.maskText, code);
        else
            maskValid = true;
    }
    if (ipValid && maskValid) {
        if (const int code = judge.CheckHostPart(row.ipText, row.maskText); code != kJudgeValid) {
            problem(PlanError::BadHostPart, Column::Ip, row.ipText, code);
            ipValid = false;
        }
    }
    if (!row.gatewayText.empty()) {
        if (const int code = judge.CheckGateway(row.gatewayText); code != kJudgeValid)
            problem(PlanError::BadGateway, Column::Gateway, row.gatewayText, code);
    }

    row.kind = header.controllerList ? DeviceListKind::Controller : DeviceListKind::Camera;
    bool positionValid = false;
    if (header.tableColumns) {
        if (row.controller.empty() && positionText.empty()) {
            row.kind = DeviceListKind::Controller;
        } else {
            row.kind = DeviceListKind::Camera;
            if (positionText.empty()) {
                problem(PlanError::ControllerWithoutPosition, Column::Position, positionText);
            } else if (!(row.position = ParsePosition(positionText))) {
                problem(PlanError::BadPosition, Column::Position, positionText);
            }
            if (row.controller.empty()) {
                problem(PlanError::PositionWithoutController, Column::Controller, row.controller);
            } else if (judge.CheckMacAddress(row.controller) != kJudgeValid &&
                       judge.CheckName(row.controller) != kJudgeValid) {
                problem(PlanError::BadController, Column::Controller, row.controller);
            } else {
                positionValid = row.position.has_value();
            }
        }
    }

    if (ipValid)
        row.ip = Address4{};
    if (ipValid && !SplitAddress(row.ipText, *row.ip))
        row.ip.reset();
    for (const PlanRow& other : earlier) {
        if (macValid && judge.IsSameMacAddress(other.mac, row.mac) == kJudgeSameMacAddress) {
            problem(PlanError::DuplicateMac, Column::Mac, row.mac, 0, other.line);
            break;
        }
    }
    for (const PlanRow& other : earlier) {
        if (row.ip && other.ip && judge.IsSameIpAddress(*other.ip, *row.ip) == kJudgeSameIpAddress) {
            problem(PlanError::DuplicateIp, Column::Ip, row.ipText, 0, other.line);
            break;
        }
    }
    for (const PlanRow& other : earlier) {
        if (positionValid && other.position && *other.position == *row.position &&
            LowerAscii(other.controller) == LowerAscii(row.controller)) {
            problem(PlanError::DuplicatePosition, Column::Position, positionText, 0, other.line);
            break;
        }
    }
    if (problems.size() != before)
        return std::nullopt;

    if (!row.maskText.empty()) {
        row.mask = Address4{};
        SplitAddress(row.maskText, *row.mask);
    }
    if (!row.gatewayText.empty()) {
        row.gateway = Address4{};
        SplitAddress(row.gatewayText, *row.gateway);
    }
    for (std::size_t i = 0; i < header.columns.size(); ++i) {
        if (header.columns[i] == Column::Unknown)
            row.other.emplace_back(header.texts[i], i < record.cells.size() ? record.cells[i] : std::string());
    }
    return row;
}

}  // namespace

SitePlan ReadSitePlan(std::string_view fileBytes)
{
    SitePlan plan;
    std::string text;
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (fileBytes.substr(0, kBom.size()) == kBom) {
        plan.encoding = PlanEncoding::Utf8WithBom;
        fileBytes.remove_prefix(kBom.size());
    }
    if (IsUtf8(fileBytes)) {
        text = std::string(fileBytes);
    } else {
        plan.encoding = PlanEncoding::SystemCodePage;
        text = platform::Utf8FromSystemCodePage(fileBytes);
    }

    std::vector<Record> records = SplitRecords(text, ',');
    std::vector<Record> bySemicolon = SplitRecords(text, ';');
    if (KnownColumns(bySemicolon) > KnownColumns(records)) {
        plan.separator = ';';
        records = std::move(bySemicolon);
    }

    std::optional<Header> header;  // the list being read, none while lines are not read
    bool textSeen = false;
    for (const Record& record : records) {
        if (record.Blank())
            continue;
        const bool first = !textSeen;
        textSeen = true;
        if (std::optional<Header> next = HeaderOf(record)) {
            header.reset();
            if (next->duplicate) {
                plan.problems.push_back(
                    {PlanError::DuplicateColumn, record.line, next->texts[*next->duplicate], next->texts[*next->duplicate], 0, 0});
                continue;
            }
            plan.tableColumns = plan.tableColumns || next->tableColumns;
            header = std::move(next);
            continue;
        }
        if (first) {
            plan.problems.push_back({PlanError::NoHeader, record.line, "", record.raw, 0, 0});
            continue;
        }
        if (!header)
            continue;
        if (record.error) {
            plan.problems.push_back({*record.error, record.line, "", record.raw, 0, 0});
            continue;
        }
        if (std::optional<PlanRow> row = ReadRow(record, *header, plan.rows, plan.problems))
            plan.rows.push_back(std::move(*row));
    }
    if (!textSeen)
        plan.problems.push_back({PlanError::EmptyFile, 1, "", "", 0, 0});
    return plan;
}

namespace {

const char* PlanErrorText(PlanError error)
{
    switch (error) {
    case PlanError::EmptyFile: return "empty file, the header line is missing";
    case PlanError::NoHeader: return "no header line naming a MAC Address column";
    case PlanError::DuplicateColumn: return "column named twice, its list is not read";
    case PlanError::UnterminatedQuote: return "unterminated quoted cell";
    case PlanError::TextAfterQuote: return "text after the closing quote of a cell";
    case PlanError::ExtraCells: return "more cells than the header names";
    case PlanError::MissingMac: return "MAC address missing";
    case PlanError::BadName: return "bad name";
    case PlanError::BadMac: return "bad MAC address";
    case PlanError::BadIpAddress: return "bad IP address";
    case PlanError::BadSubnetMask: return "bad subnet mask";
    case PlanError::BadHostPart: return "IP address is the network or broadcast address of its subnet";
    case PlanError::BadGateway: return "bad gateway address";
    case PlanError::BadController: return "neither a controller's MAC address nor a name";
    case PlanError::BadPosition: return "not a position (GroupN-M or a camera number 1 to 112)";
    case PlanError::ControllerWithoutPosition: return "a controller without a position";
    case PlanError::PositionWithoutController: return "a position without a controller";
    case PlanError::DuplicateMac: return "duplicate MAC address";
    case PlanError::DuplicateIp: return "duplicate IP address";
    case PlanError::DuplicatePosition: return "a second camera at this controller's position";
    }
    return "unknown problem";
}

}  // namespace

std::string DescribePlanProblem(const PlanProblem& problem)
{
    return FileProblemText(problem.line, problem.column, PlanErrorText(problem.error), problem.text,
                           !problem.text.empty(), JudgeReasonFor(problem.error, problem.judgeCode), problem.otherLine);
}

}  // namespace korvo
