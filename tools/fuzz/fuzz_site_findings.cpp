// libFuzzer target: the findings as the window shows them.
//
// Input: a site (tools/fuzz/FuzzSite.h), then the filter: a byte of
// severities and its text (raw bytes).
// Checked: FilteredFindings lists, in order, exactly the findings
// FindingPasses lets through; no filter text with every severity lets all
// through, no severity none; a finding passes the filter of its own kind's
// name and of its own MAC address, in any letter case; the shown sentence
// and the rows' texts are valid UTF-8 with no control or invisible format
// character but line ends; each row text is keyed by a MAC address in
// lower case and holds the sentence of every finding of that device; a
// finding leads to a device that answered, on its page, a table finding's
// row within the table; the fix offered is a replaced camera's two MACs.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "site/SiteFindingsView.h"
#include "site/SiteReplace.h"
#include "tools/fuzz/FuzzSite.h"

namespace {

using korvo::fuzz::InvariantBroken;
using namespace korvo;

constexpr const char* kTarget = "fuzz_site_findings";

bool Answered(const std::vector<DeviceRecord>& devices, const std::string& mac)
{
    return std::any_of(devices.begin(), devices.end(), [&](const DeviceRecord& d) { return SameMacAddress(d.mac, mac); });
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvo::fuzz::SilenceLog();
    korvo::fuzz::ByteReader in(data, size);
    const SiteInput site = korvo::fuzz::FuzzSiteInput(in);
    const std::uint8_t severities = in.Byte();
    FindingFilter filter{(severities & 1) != 0, (severities & 2) != 0, (severities & 4) != 0, in.Text()};
    const std::vector<SiteFinding> findings = CheckSite(site, (severities & 8) ? UiLanguage::Chinese : UiLanguage::English);

    const std::vector<std::size_t> shown = FilteredFindings(findings, filter);
    std::vector<std::size_t> passing;
    for (std::size_t i = 0; i < findings.size(); ++i)
        if (FindingPasses(findings[i], filter))
            passing.push_back(i);
    if (shown != passing)
        InvariantBroken(kTarget, "FilteredFindings differs from FindingPasses");
    if (FilteredFindings(findings, FindingFilter{}).size() != findings.size())
        InvariantBroken(kTarget, "the empty filter hides a finding");
    if (!FilteredFindings(findings, FindingFilter{false, false, false, filter.text}).empty())
        InvariantBroken(kTarget, "a filter of no severity lets a finding through");

    for (const SiteFinding& f : findings) {
        const std::string kind = FindingKindName(f.kind);
        if (!FindingPasses(f, FindingFilter{true, true, true, Upper(kind)}))
            InvariantBroken(kTarget, kind + " does not pass the filter of its kind's name");
        for (const std::string& mac : f.macs)
            if (!FindingPasses(f, FindingFilter{true, true, true, Upper(mac)}))
                InvariantBroken(kTarget, kind + " does not pass the filter of its own MAC address");
        const std::string problem = korvo::fuzz::ShownTextProblem(ShownFindingText(f.text), true);
        if (!problem.empty())
            InvariantBroken(kTarget, kind + "'s shown sentence holds " + problem);

        const FindingPlace place = PlaceOfFinding(f, site);
        switch (place.page) {
        case FindingPage::None: break;
        case FindingPage::Camera:
            if (!Answered(site.cameras, place.mac))
                InvariantBroken(kTarget, kind + " leads to a camera that did not answer");
            break;
        case FindingPage::Controller:
            if (!Answered(site.controllers, place.mac))
                InvariantBroken(kTarget, kind + " leads to a controller that did not answer");
            break;
        case FindingPage::CameraTable:
            if (!Answered(site.controllers, place.mac) || place.tableIndex < 0 || place.tableIndex >= kCameraTableRows)
                InvariantBroken(kTarget, kind + " leads to a table row that is not there");
            break;
        }
        FindingReplacement replacement;
        if (ReplacementOfFinding(f, replacement) &&
            (f.kind != FindingKind::CameraReplaced || f.macs.size() != 2 || replacement.oldMac != f.macs[0] ||
             replacement.newMac != f.macs[1]))
            InvariantBroken(kTarget, kind + " offers a replacement that is not its own");
    }

    const std::map<std::string, std::string> texts = FindingTextsByMac(findings);
    for (const auto& [key, text] : texts) {
        if (key != FindingKey(key))
            InvariantBroken(kTarget, "a row text keyed by a MAC address not in lower case");
        const std::string problem = korvo::fuzz::ShownTextProblem(ShownFindingText(text), true);
        if (!problem.empty())
            InvariantBroken(kTarget, "a row's shown text holds " + problem);
    }
    for (const SiteFinding& f : findings) {
        for (const std::string& mac : f.macs) {
            const auto found = texts.find(FindingKey(mac));
            if (found == texts.end() || found->second.find(f.text) == std::string::npos)
                InvariantBroken(kTarget, "a device's row text lacks the sentence of its finding");
        }
    }
    return 0;
}
