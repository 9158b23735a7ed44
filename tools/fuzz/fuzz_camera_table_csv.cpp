// libFuzzer target: the camera table CSV import.
//
// Input: two control bytes, then the file content (lines end in LF or CR LF).
// Control byte 0: bit 0 the table's layout (0: 100 entries, 1: 112), bit 1
// puts the comment line in front, bit 2 lays the content's lines over a
// file of empty positions (bit 3: of 112 lines, else 100) starting at the
// data line given by control byte 1, so that most inputs reach the line
// checks instead of failing the line count.
// Checked: the outcome is one of the import's messages and agrees with the
// number of data lines; a failure leaves the table alone and names a line
// inside the file where it is about one; a success gives exactly the
// table's entries, each at its own table index and holding only accepted
// values; exporting that table and importing it again gives the same table.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "camtable/CameraTableCsv.h"
#include "files/CsvText.h"
#include "files/DiagLog.h"
#include "tools/fuzz/FuzzSupport.h"
#include "validation/Validator.h"

namespace {

using korvo::fuzz::InvariantBroken;
using namespace korvo;

constexpr const char* kTarget = "fuzz_camera_table_csv";

class CountingListener : public CRLog::Listener {
public:
    void Log(int category, const std::string&, const char* unit, int) override
    {
        const std::string name = unit ? unit : "";
        if (category != CRLog::kSymptom || (name != "ControllerSettingDlg" && name != "Judge"))
            InvariantBroken(kTarget, "log line of another category or unit");
        own += name == "ControllerSettingDlg" ? 1 : 0;
    }
    int own = 0;
};

CountingListener* Listener()
{
    static CountingListener* listener = [] {
        auto owned = std::make_unique<CountingListener>();
        CountingListener* raw = owned.get();
        CRLog::ClearListeners();
        CRLog::AddListener(std::move(owned));
        return raw;
    }();
    return listener;
}

bool IsLineFailure(int id)
{
    switch (id) {
    case kImportGroupFormat: case kImportNameFormat: case kImportIpFormat: case kImportMacFormat:
    case kImportMaskFormat: case kImportInformationLess: case kImportInvalidFormat:
        return true;
    default:
        return false;
    }
}

void CheckEntries(const std::vector<CameraTableEntry>& table, TableLayout layout)
{
    const Validator judge;
    if (table.size() != static_cast<std::size_t>(TableSize(layout)))
        InvariantBroken(kTarget, "table of " + std::to_string(table.size()) + " entries");
    for (std::size_t k = 0; k < table.size(); ++k) {
        const CameraTableEntry& e = table[k];
        if (e.tableIndex != static_cast<int>(k))
            InvariantBroken(kTarget, "entry " + std::to_string(k) + " has table index " + std::to_string(e.tableIndex));
        if (e.state != 0 || e.flag != 0 || e.number != 0)
            InvariantBroken(kTarget, "imported entry with a state, flag or number");
        if (e.mac.empty()) {
            if (!e.name.empty() || e.ip != Address4{} || e.mask != Address4{})
                InvariantBroken(kTarget, "empty position holding values");
            continue;
        }
        if (judge.CheckMacAddress(e.mac) != kJudgeValid || judge.CheckName(e.name) != kJudgeValid)
            InvariantBroken(kTarget, "entry with a MAC address or name no rule accepts");
        if (e.ip[0] < 1 || e.ip[0] > 223 || e.mask != Address4{255, 255, 255, 0})
            InvariantBroken(kTarget, "entry with an address or mask no rule accepts");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const TableLayout layout = (data[0] & 1) ? TableLayout::Entries112 : TableLayout::Entries100;
    const std::vector<std::string> content =
        csv::SplitLines(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    std::vector<std::string> lines;
    if (data[0] & 4) {
        const int perGroup = (data[0] & 8) ? 7 : 10;
        const std::size_t count = (data[0] & 8) ? 112 : 100;
        for (std::size_t k = 0; k < count; ++k)
            lines.push_back(GroupText(static_cast<int>(k), perGroup) + ",,,,");
        std::size_t at = data[1] % count;
        for (const std::string& line : content) {
            if (at < lines.size())
                lines[at] = line;
            else
                lines.push_back(line);
            ++at;
        }
    } else {
        lines = content;
    }
    if (data[0] & 2)
        lines.insert(lines.begin(), kCameraTableCsvComment);

    CountingListener* listener = Listener();
    const int ownBefore = listener->own;
    const std::vector<CameraTableEntry> sentinel(3);
    std::vector<CameraTableEntry> table = sentinel;
    const CameraTableImportOutcome outcome = ImportCameraTableLines(lines, layout, table);
    const int ownLines = listener->own - ownBefore;

    const bool comment = !lines.empty() && !lines[0].empty() && lines[0][0] == ';';
    const std::size_t n = lines.size() - (comment ? 1 : 0);
    const int id = outcome.messageId;
    const bool countOk = n == 100 || n == 112;
    if ((n > 112) != (id == kImportOver112) || (n < 100) != (id == kImportUnder100) ||
        (!countOk && n >= 101 && n <= 111) != (id == kImportLineCount))
        InvariantBroken(kTarget, "line count " + std::to_string(n) + " gave message " + std::to_string(id));
    if (id == kImportLineCount && outcome.number != static_cast<int>(n))
        InvariantBroken(kTarget, "10154 without the line count");

    if (!outcome.Succeeded()) {
        if (table != sentinel)
            InvariantBroken(kTarget, "a failed import changed the table");
        if (IsLineFailure(id) || id == kImportSameGroup) {
            if (!countOk || outcome.dataLine < 1 || static_cast<std::size_t>(outcome.dataLine) > n ||
                outcome.fileLine != outcome.dataLine + (comment ? 1 : 0))
                InvariantBroken(kTarget, "failure names a line outside the file");
            if (IsLineFailure(id) && outcome.number != outcome.dataLine)
                InvariantBroken(kTarget, "line failure without its line number");
        } else if (id != kImportOver112 && id != kImportUnder100 && id != kImportLineCount) {
            InvariantBroken(kTarget, "unknown message " + std::to_string(id));
        }
        if (ownLines > 1)
            InvariantBroken(kTarget, "more than one entry of the import's own");
        return 0;
    }
    if (!countOk || ownLines != 0 || outcome.number != 0 || outcome.dataLine != 0)
        InvariantBroken(kTarget, "success with a wrong count, a log line or a number");
    CheckEntries(table, layout);

    // Export and import again: the same table.
    const std::vector<std::string> exported = csv::StripLineEnds(CameraTableExportLines(table, layout));
    std::vector<CameraTableEntry> again;
    const CameraTableImportOutcome second = ImportCameraTableLines(exported, layout, again);
    if (!second.Succeeded())
        InvariantBroken(kTarget, "re-import of the export failed with " + std::to_string(second.messageId) +
                                     " on line " + std::to_string(second.dataLine));
    if (again != table)
        InvariantBroken(kTarget, "re-import of the export changed the table");
    return 0;
}
