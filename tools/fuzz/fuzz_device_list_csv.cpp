// libFuzzer target: reading a camera or controller list file as a plan.
//
// Input: a control byte, then the file content (lines end in LF or CR LF).
// Control byte: bits 0 and 1 the expected kind (0 either, 1 camera, 2 or 3
// controller); bit 2 puts the kind's header in front, so that most inputs
// reach the data lines.
// Checked: every data line gives either one plan entry or one problem, in
// line order, with lines inside the file; a plan entry holds only values
// the rules accept, with no MAC address twice; a wrong header or empty file
// is the only problem; writing the plan's devices as a list and reading
// that again gives the same devices.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/CsvText.h"
#include "model/DottedAddress.h"
#include "files/DiagLog.h"
#include "pages/DeviceListCsv.h"
#include "tools/fuzz/FuzzSupport.h"
#include "validation/Judge.h"

namespace {

using korvo::fuzz::InvariantBroken;
using namespace korvo;

constexpr const char* kTarget = "fuzz_device_list_csv";

void CheckEntry(const DevicePlanEntry& e, const CJudge& judge)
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
    // The rules' log lines go nowhere.
    static const bool quiet = [] {
        CRLog::ClearListeners();
        return true;
    }();
    (void)quiet;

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
    const CJudge judge;
    for (const DeviceListProblem& p : plan.problems)
        (void)DescribeProblem(p);

    if (!plan.problems.empty() && plan.problems[0].line == 1) {
        const DeviceListError e = plan.problems[0].error;
        if ((e != DeviceListError::EmptyFile && e != DeviceListError::WrongHeader) || plan.problems.size() != 1 ||
            !plan.entries.empty())
            InvariantBroken(kTarget, "a header problem with more problems or entries");
        if ((e == DeviceListError::EmptyFile) != lines.empty())
            InvariantBroken(kTarget, "empty file reported wrongly");
        return 0;
    }
    if (lines.empty())
        InvariantBroken(kTarget, "empty file without a problem");
    if (expected && plan.kind != *expected)
        InvariantBroken(kTarget, "plan of the other kind");

    // Every data line once, in order: an entry or a problem.
    std::size_t ei = 0;
    std::size_t pi = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        const bool entry = ei < plan.entries.size() && plan.entries[ei].line == line;
        const bool problem = pi < plan.problems.size() && plan.problems[pi].line == line;
        if (entry == problem)
            InvariantBroken(kTarget, "line " + std::to_string(line) + " is not exactly one entry or problem");
        if (problem) {
            const DeviceListProblem& p = plan.problems[pi++];
            if (p.error == DeviceListError::EmptyFile || p.error == DeviceListError::WrongHeader)
                InvariantBroken(kTarget, "header problem on a data line");
            if (p.error == DeviceListError::DuplicateMac && (p.otherLine < 2 || p.otherLine >= line))
                InvariantBroken(kTarget, "duplicate MAC address names no earlier line");
        } else {
            ++ei;
        }
    }
    if (ei != plan.entries.size() || pi != plan.problems.size())
        InvariantBroken(kTarget, "entries or problems outside the file's lines");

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

    // The plan's devices written as a list read back as the same devices.
    const DeviceListPlan again =
        ReadDeviceListPlan(csv::StripLineEnds(DeviceListExportLines(plan.kind, records)), plan.kind);
    if (!again.Ok() || again.entries.size() != records.size())
        InvariantBroken(kTarget, "the written plan does not read back");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DevicePlanEntry& e = again.entries[i];
        if (e.name != records[i].name || e.mac != records[i].mac || e.ip != records[i].ip ||
            e.mask != records[i].mask || e.gateway != records[i].gateway)
            InvariantBroken(kTarget, "the written plan reads back with other values");
    }
    return 0;
}
