#include "tools/korvoctl/CtlTableFile.h"

#include "files/CsvText.h"
#include "lists/DeviceListCsv.h"
#include "tools/korvoctl/CtlFormat.h"

namespace korvo::ctl {

namespace {

constexpr const char* kTableMask = "255.255.255.0";
// Zero-based, so the mask is the last of the five fields.
constexpr std::size_t kMaskField = 4;
constexpr std::size_t kTableFields = 5;

std::string WithoutByteOrderMark(const std::string& line)
{
    // Searching backwards from position 0 can match only at the very start; the mark is three
    // bytes long.
    return line.rfind("\xEF\xBB\xBF", 0) == 0 ? line.substr(3) : line;
}

}  // namespace

std::vector<TableFileProblem> CheckTableFileLines(const std::vector<std::string>& lines)
{
    std::vector<TableFileProblem> problems;
    if (lines.empty()) {
        return problems;
    }
    const std::string first = WithoutByteOrderMark(lines[0]);
    for (DeviceListKind kind : {DeviceListKind::Camera, DeviceListKind::Controller}) {
        if (first == DeviceListHeader(kind)) {
            problems.push_back({1, "",
                                std::string("this is a ") + (kind == DeviceListKind::Camera ? "camera" : "controller") +
                                    " list file (its first line is the list's header), not a camera table file"});
            return problems;
        }
    }
    const std::size_t from = !first.empty() && first[0] == ';' ? 1 : 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const std::vector<std::string> fields = csv::SplitFields(lines[i]);
        if (fields.size() == kTableFields && !fields[kMaskField].empty() && fields[kMaskField] != kTableMask) {
            problems.push_back({static_cast<int>(i + 1), "Subnet Mask",
                                "\"" + ShownText(fields[kMaskField]) + "\" cannot be written: a camera table keeps " + kTableMask +
                                    " for every camera"});
        }
    }
    return problems;
}

std::string DescribeTableFileProblem(const TableFileProblem& problem)
{
    return "line " + std::to_string(problem.line) + (problem.field.empty() ? "" : ", " + problem.field) + ": " +
           problem.text;
}

std::string ImportFailureReason(const CameraTableImportOutcome& outcome)
{
    switch (outcome.messageId) {
    case kImportSucceeded:
        return {};
    case kImportSameGroup:
        return "this line's group and camera number are not the next position of the table";
    case kImportOver112:
        return "more than 112 camera lines; a camera table file has 100 or 112";
    case kImportGroupFormat:
        return "the first field is no group and camera number of this table, such as Group1-1";
    case kImportNameFormat:
        return "the camera name is longer than 8 characters or holds a character that is not allowed";
    case kImportIpFormat:
        return "the IP address is not four numbers 0 to 255 separated by dots";
    case kImportMacFormat:
        return "the MAC address is not six pairs of hexadecimal digits separated by hyphens";
    case kImportMaskFormat:
        return "the subnet mask is not a valid mask";
    case kImportInformationLess:
        return "name, MAC address, IP address and mask must all be given, all be empty, or only the name be empty";
    case kImportUnder100:
        return "fewer than 100 camera lines; a camera table file has 100 or 112";
    case kImportInvalidFormat:
        return "not five fields separated by commas";
    case kImportLineCount:
        return std::to_string(outcome.number) + " camera lines; a camera table file has 100 or 112";
    default:
        break;
    }
    // An unlisted id also ends up with empty text, so an empty result alone does not prove
    // success.
    return {};
}

}  // namespace korvo::ctl
