// libFuzzer target: korvoctl's output writers.
//
// Input: a site (tools/fuzz/FuzzSite.h: its cameras and controllers are
// the devices found), then a plan file's lines (the rest of the input).
// Checked: the discovery table (any width), the diff, the plan's summary
// on the terminal and the findings' sentences as the terminal shows them
// hold valid UTF-8 and no raw control (C0 but the line end, DEL, C1) and
// no invisible format character; the JSON of the discovery, of the plan's
// report and of the sentences is one JSON value of such strings; the
// discovery's CSV reads back to the same devices, with no differences
// (for devices without a line end in their texts, as replies give them).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/CsvText.h"
#include "tools/fuzz/FuzzJson.h"
#include "tools/fuzz/FuzzSite.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlPlan.h"

namespace {

using korvo::fuzz::CheckShownText;
using korvo::fuzz::InvariantBroken;
using namespace korvo;
using namespace korvo::ctl;

constexpr const char* kTarget = "fuzz_ctl_output";

void CheckJson(const char* what, const std::string& json)
{
    const std::string problem = korvo::fuzz::JsonProblem(json);
    if (!problem.empty())
        InvariantBroken(kTarget, std::string(what) + " is no JSON of shown strings: " + problem);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvo::fuzz::SilenceLog();
    korvo::fuzz::ByteReader in(data, size);
    const SiteInput site = korvo::fuzz::FuzzSiteInput(in);
    const std::uint8_t how = in.Byte();
    std::string rest;
    while (!in.AtEnd())
        rest += static_cast<char>(in.Byte());

    CheckShownText(kTarget, "the discovery table", DiscoveryTable(site.cameras, site.controllers));
    CheckShownText(kTarget, "the compact discovery table", DiscoveryTable(site.cameras, site.controllers, kPlainOutputColumns));
    CheckJson("the discovery's JSON", DiscoveryJson(site.cameras, site.controllers));

    // The CSV round trip for devices a reply can give: the reply analysis
    // refuses a name or version holding a control byte, so no line end.
    bool lineEnd = false;
    for (const std::vector<DeviceRecord>* devices : {&site.cameras, &site.controllers})
        for (const DeviceRecord& d : *devices)
            for (const std::string* text : {&d.name, &d.mac, &d.version})
                lineEnd = lineEnd || text->find_first_of("\r\n") != std::string::npos;
    std::vector<ListedDevice> read;
    std::string error;
    if (lineEnd) {
        // No round trip to check.
    } else if (!ReadListedDevices(DiscoveryCsv(site.cameras, site.controllers), read, error))
        InvariantBroken(kTarget, "the discovery's CSV does not read back: " + error);
    const std::vector<ListedDevice> listed = ListedFromRecords(site.cameras, site.controllers);
    if (!lineEnd && (read.size() != listed.size() || !DiffDevices(listed, read).empty()))
        InvariantBroken(kTarget, "the discovery's CSV reads back to other devices: " + std::to_string(listed.size()) +
                                     " written, " + std::to_string(read.size()) + " read; " +
                                     DiffText(DiffDevices(listed, read)));

    // The other side of a diff: the same site with the rest of the input's
    // texts as the first camera's name and version.
    std::vector<DeviceRecord> changed = site.cameras;
    if (!changed.empty()) {
        changed[0].name = rest.substr(0, 20);
        changed[0].version = rest.size() > 20 ? rest.substr(20, 8) : "\x1b\x85";
    }
    CheckShownText(kTarget, "the diff", DiffText(DiffDevices(listed, ListedFromRecords(changed, {}))));

    for (const SiteFinding& f : CheckSite(site, UiLanguage::English)) {
        CheckShownText(kTarget, "a sentence on the terminal", ShownUtf8Text(f.text));
        CheckShownText(kTarget, "a fix on the terminal", ShownText(f.fix));
        CheckJson("a sentence in JSON", JsonUtf8String(f.text));
    }

    Fleet fleet;
    fleet.cameras = site.cameras;
    fleet.controllers = site.controllers;
    fleet.hostAddress = "10.231.0.1";
    CheckedPlan plan = CheckPlan(csv::SplitLines(rest), fleet);
    plan.stage = static_cast<RunStage>(how % 6);
    for (PlanRow& row : plan.rows) {
        row.answer.text = rest.substr(0, 12);
        row.sent = (how & 8) != 0;
    }
    if (how & 16)
        VerifyPlan(plan, changed, site.controllers);
    CheckShownText(kTarget, "the plan's summary", PlanSummaryTable(plan, (how & 32) != 0));
    CheckShownText(kTarget, "the plan's compact summary", PlanSummaryTable(plan, (how & 32) != 0, kPlainOutputColumns));
    CheckJson("the plan's JSON report", PlanReportJson(plan));
    return 0;
}
