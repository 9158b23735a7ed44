// libFuzzer target: reading a camera or controller list file as a plan.
//
// Input: a control byte, then the file content (lines end in LF or CR LF).
// Control byte: bits 0 and 1 the expected kind (0 either, 1 camera, 2 or 3
// controller); bit 2 puts the kind's header in front, so that most inputs
// reach the data lines.
// Checked: entries and problems lie on lines of the file, in line order, at
// most one per line, never on a blank line; an entry is never a header line
// and has the kind of the last header before it (the expected kind, when
// one is); a plan entry holds only values the rules accept, with no MAC
// address twice; a file of blank lines is the one EmptyFile problem; a
// WrongHeader lies on a header line or the first line that is not blank;
// writing the plan's devices as the two lists and reading that again gives
// the same devices of the same kinds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/CsvText.h"
#include "model/DottedAddress.h"
#include "lists/DeviceListCsv.h"
#include "tools/fuzz/FuzzSupport.h"
#include "validation/Validator.h"

namespace {

using korvo::fuzz::InvariantBroken;
using namespace korvo;

constexpr const char* kTarget = "fuzz_device_list_csv";

void CheckEntry(const DevicePlanEntry& e, const Validator& judge)
{
    if (judge.CheckName(e.name) != 0 || judge.CheckMacAddress(e.mac) != 0 || judge.CheckIpAddress(e.ipText) != 0 ||
        judge.CheckSubnetMask(e.maskText) != 0 || judge.CheckHostPart(e.ipText, e.maskText) != 0 ||
        judge.CheckGateway(e.gatewayText) != 0)
        InvariantBroken(kTarget, "plan entry on line " + std::to_string(e.line) + " with a value no rule accepts");
    Address4 ip{};
    Address4 mask{};
    Address4 gateway{};
    if (!SplitAddress(e.ipText, ip) || !SplitAddress(e.maskText, mask) ||
        !SplitAddress(e.gatewayText, gateway) || ip != e.ip || mask != e.mask || gateway != e.gateway)
        InvariantBroken(kTarget, "plan entry addresses differ from their texts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    korvo::fuzz::SilenceLog();

    std::optional<DeviceListKind> expected;
    if ((data[0] & 3) == 1)
        expected = DeviceListKind::Camera;
    else if ((data[0] & 3) >= 2)
        expected = DeviceListKind::Controller;
    std::vector<std::string> lines =
        csv::SplitLines(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (data[0] & 4)
        lines.insert(lines.begin(), DeviceListHeader(expected.value_or(DeviceListKind::Camera)));

    const DeviceListPlan plan = ReadDeviceListPlan(lines, expected);
    const Validator judge;
    for (const DeviceListProblem& p : plan.problems)
        (void)DescribeProblem(p);

    // What each line is: blank, a header of a kind, or else text.
    std::vector<bool> blank(lines.size());
    std::vector<std::optional<DeviceListKind>> header(lines.size());
    std::size_t firstText = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = i == 0 ? csv::WithoutBom(lines[i]) : std::string_view(lines[i]);
        blank[i] = csv::IsBlank(text);
        header[i] = DeviceListHeaderKind(text);
        if (!blank[i] && firstText == lines.size())
            firstText = i;
    }
    if (firstText == lines.size()) {
        if (plan.problems.size() != 1 || plan.problems[0].error != DeviceListError::EmptyFile ||
            !plan.entries.empty())
            InvariantBroken(kTarget, "a file of blank lines is not the one EmptyFile problem");
        return 0;
    }
    if (expected && plan.kind != *expected)
        InvariantBroken(kTarget, "plan of the other kind");
    if (expected && plan.mixed)
        InvariantBroken(kTarget, "a plan of both kinds although one kind is expected");

    // Lines in order, at most one entry or problem each.
    int last = 0;
    std::size_t ei = 0;
    std::size_t pi = 0;
    while (ei < plan.entries.size() || pi < plan.problems.size()) {
        const bool entryNext = pi == plan.problems.size() ||
                               (ei < plan.entries.size() && plan.entries[ei].line < plan.problems[pi].line);
        const int line = entryNext ? plan.entries[ei].line : plan.problems[pi].line;
        if (line <= last || line < 1 || static_cast<std::size_t>(line) > lines.size())
            InvariantBroken(kTarget, "line " + std::to_string(line) + " out of order, twice or outside the file");
        last = line;
        const std::size_t at = static_cast<std::size_t>(line - 1);
        if (blank[at])
            InvariantBroken(kTarget, "an entry or problem on blank line " + std::to_string(line));
        if (entryNext) {
            const DevicePlanEntry& e = plan.entries[ei++];
            if (header[at])
                InvariantBroken(kTarget, "header line " + std::to_string(line) + " read as a device");
            std::optional<DeviceListKind> section;
            for (std::size_t k = at; k-- > 0 && !section;)
                section = header[k];
            if (!section || *section != e.kind || (expected && e.kind != *expected))
                InvariantBroken(kTarget, "entry on line " + std::to_string(line) + " of another kind than its list");
        } else {
            const DeviceListProblem& p = plan.problems[pi++];
            if (p.error == DeviceListError::EmptyFile)
                InvariantBroken(kTarget, "EmptyFile in a file with text");
            if (p.error == DeviceListError::WrongHeader && !header[at] && at != firstText)
                InvariantBroken(kTarget, "WrongHeader on a data line");
            if (p.error == DeviceListError::DuplicateMac && (p.otherLine < 1 || p.otherLine >= line))
                InvariantBroken(kTarget, "duplicate MAC address names no earlier line");
        }
    }

    std::vector<DeviceRecord> records;
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        const DevicePlanEntry& e = plan.entries[i];
        CheckEntry(e, judge);
        for (std::size_t j = 0; j < i; ++j) {
            if (judge.IsSameMacAddress(plan.entries[j].mac, e.mac) != 0)
                InvariantBroken(kTarget, "MAC address twice in a plan");
        }
        DeviceRecord r;
        r.name = e.name;
        r.mac = e.mac;
        r.ip = e.ip;
        r.mask = e.mask;
        r.gateway = e.gateway;
        records.push_back(r);
    }

    // The plan's devices written as the two lists read back as the same
    // devices: the cameras first, then the controllers.
    std::vector<DeviceRecord> byKind[2];
    std::vector<const DevicePlanEntry*> order;
    for (const DeviceListKind kind : {DeviceListKind::Camera, DeviceListKind::Controller}) {
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            if (plan.entries[i].kind == kind) {
                byKind[kind == DeviceListKind::Camera ? 0 : 1].push_back(records[i]);
                order.push_back(&plan.entries[i]);
            }
        }
    }
    std::vector<std::string> written = csv::StripLineEnds(DeviceListExportLines(DeviceListKind::Camera, byKind[0]));
    for (const std::string& line : csv::StripLineEnds(DeviceListExportLines(DeviceListKind::Controller, byKind[1])))
        written.push_back(line);
    const DeviceListPlan again = ReadDeviceListPlan(written);
    if (!again.Ok() || again.entries.size() != order.size() || !again.mixed)
        InvariantBroken(kTarget, "the written plan does not read back");
    for (std::size_t i = 0; i < order.size(); ++i) {
        const DevicePlanEntry& e = again.entries[i];
        const DevicePlanEntry& was = *order[i];
        if (e.kind != was.kind || e.name != was.name || e.mac != was.mac || e.ip != was.ip || e.mask != was.mask ||
            e.gateway != was.gateway)
            InvariantBroken(kTarget, "the written plan reads back with other values");
    }
    return 0;
}
