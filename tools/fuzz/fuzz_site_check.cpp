// libFuzzer target: the site check.
//
// Input: a site (tools/fuzz/FuzzSite.h: devices, tables and cards from
// small pools and raw bytes).
// Checked, in both languages: every finding has its kind's severity and
// errors come before warnings before notes; a table finding names its
// position and a camera number 1 to 112, any other none; every finding
// concerns a device; the sentence is valid UTF-8, and as shown holds no control or
// invisible format character, whatever bytes the devices sent;
// SiteHasNoError agrees with the findings; the same site gives the same
// findings again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "site/SiteCheck.h"
#include "tools/fuzz/FuzzSite.h"

namespace {

using korvo::fuzz::InvariantBroken;
using namespace korvo;

constexpr const char* kTarget = "fuzz_site_check";

bool IsTableFinding(FindingKind kind)
{
    switch (kind) {
    case FindingKind::TableCameraMissing:
    case FindingKind::TableAddressStale:
    case FindingKind::TableAddressTaken:
    case FindingKind::CameraOtherSubnet:
    case FindingKind::NameDiffers:
    case FindingKind::TableDuplicate:
    case FindingKind::CameraReplaced:
        return true;
    default:
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvo::fuzz::SilenceLog();
    korvo::fuzz::ByteReader in(data, size);
    const SiteInput site = korvo::fuzz::FuzzSiteInput(in);
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Chinese}) {
        const std::vector<SiteFinding> findings = CheckSite(site, language);
        bool error = false;
        for (std::size_t i = 0; i < findings.size(); ++i) {
            const SiteFinding& f = findings[i];
            const std::string kind = FindingKindName(f.kind);
            if (f.severity != SeverityOf(f.kind))
                InvariantBroken(kTarget, kind + " with another severity than its kind's");
            if (i > 0 && static_cast<int>(findings[i - 1].severity) > static_cast<int>(f.severity))
                InvariantBroken(kTarget, "findings out of severity order");
            if (IsTableFinding(f.kind) &&
                (f.position.empty() || f.cameraNumber < 1 || f.cameraNumber > kCameraTableRows))
                InvariantBroken(kTarget, kind + " without its position or camera number");
            if (!IsTableFinding(f.kind) && (!f.controller.empty() || f.cameraNumber != 0))
                InvariantBroken(kTarget, kind + " names a table position");
            if (f.macs.empty() && f.controller.empty())
                InvariantBroken(kTarget, kind + " concerns no device");
            if (f.text.empty())
                InvariantBroken(kTarget, kind + " without a sentence");
            if (!korvo::fuzz::IsValidUtf8(f.text))
                InvariantBroken(kTarget, kind + "'s sentence is no valid UTF-8");
            const std::string problem = korvo::fuzz::ShownTextProblem(ShownUtf8(f.text, TextOutput::Document), false);
            if (!problem.empty())
                InvariantBroken(kTarget, kind + "'s sentence as shown holds " + problem);
            error = error || f.severity == FindingSeverity::Error;
        }
        if (SiteHasNoError(findings) == error)
            InvariantBroken(kTarget, "SiteHasNoError disagrees with the findings");
        const std::vector<SiteFinding> again = CheckSite(site, language);
        bool same = again.size() == findings.size();
        for (std::size_t i = 0; same && i < again.size(); ++i)
            same = again[i].kind == findings[i].kind && again[i].text == findings[i].text &&
                   again[i].macs == findings[i].macs && again[i].fix == findings[i].fix;
        if (!same)
            InvariantBroken(kTarget, "the same site gave other findings");
    }
    return 0;
}
