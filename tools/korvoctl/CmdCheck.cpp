// korvoctl check and report: the site as a whole. One discovery, every
// controller's camera table in one pass, then the site check's findings, as
// text that keeps to 80 columns or as JSON; or the handover report.
#include "tools/korvoctl/CtlSubcommands.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/net/NetworkCards.h"
#include "platform/process/Terminal.h"
#include "protocol/NetworkCardChoice.h"
#include "site/FindingGroups.h"
#include "site/SiteCheck.h"
#include "site/SiteReport.h"
#include "site/StaleRowFix.h"
#include "platform/text/LocalTime.h"
#include "platform/fs/ReplaceFile.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "tools/korvoctl/CtlControllerTable.h"
#include "tools/korvoctl/CtlFindings.h"
#include "tools/korvoctl/CtlFixStale.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlSite.h"
#include "tools/korvoctl/CtlSiteRecord.h"
#include "tools/korvoctl/CtlStation.h"
#include "validation/Validator.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

// A path as one argument of a command line to copy: quoted when it holds
// anything but letters, digits and . _ - / : and the backslash (quotes
// the shell or cmd.exe takes).
std::string ArgumentText(const std::string& path)
{
    // An empty path counts as not plain and is quoted, since without quotes it would vanish from
    // the command line. The bytes are taken as unsigned because std::isalnum is undefined for
    // negative values.
    bool plain = !path.empty();
    for (unsigned char c : path) {
        plain = plain && (std::isalnum(c) || std::strchr("._-/:\\", c) != nullptr);
    }
    if (plain) {
        return path;
    }
#ifdef _WIN32
    return "\"" + path + "\"";
#else
    std::string quoted = "'";
    for (char c : path) {
        // Nothing can be escaped inside single quotes in a POSIX shell, so a quote in the path
        // closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
#endif
}

// The replacement's fix takes the old camera's mask and gateway from the
// site's list when the list holds it: the fix then names the list.
void NameTheSiteListInFixes(std::vector<SiteFinding>& findings, const std::map<std::string, SavedCamera>& saved,
                            const std::string& sitePath)
{
    // The findings are changed in place. The first MAC of a CameraReplaced finding is the one
    // looked for in the list. The keys are compared one by one through the Validator instead of by
    // map lookup, so that its rule decides what counts as the same address, and the break keeps
    // the option from being added twice.
    const Validator judge;
    for (SiteFinding& finding : findings) {
        if (finding.kind != FindingKind::CameraReplaced || finding.fix.empty() || finding.macs.empty()) {
            continue;
        }
        for (const auto& [mac, camera] : saved) {
            if (judge.IsSameMacAddress(mac, finding.macs.front()) == kJudgeSameMacAddress) {
                finding.fix += " --site " + ArgumentText(sitePath);
                break;
            }
        }
    }
}

}  // namespace

CommandOutcome RunCheck(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    if (!options.positional.empty()) {
        io.err << "korvoctl check: takes no argument but options\n";
        return CommandOutcome::BadInput;
    }
    milliseconds pause{};
    milliseconds answer{};
    if (!Milliseconds(options, "--timeout", kDefaultListenMs, listen, error) ||
        !Milliseconds(options, "--pause", Timings().tableSettingWait, pause, error) ||
        !Milliseconds(options, "--answer-timeout", Timings().tableSettingResponse, answer, error)) {
        io.err << "korvoctl check: " << error << "\n";
        return CommandOutcome::BadInput;
    }
    const std::string format = Value(options, "--format");
    if (!format.empty() && format != "text" && format != "json") {
        io.err << "korvoctl check: --format: text or json, not \"" << ShownText(format) << "\"\n";
        return CommandOutcome::BadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return CommandOutcome::BadInput;
    }
    // The site's saved camera list, read before anything is sent.
    const std::string sitePath = Value(options, "--site");
    std::map<std::string, SavedCamera> saved;
    if (!sitePath.empty() && !ReadSiteList("check", sitePath, saved, io)) {
        io.err << "korvoctl check: nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    CSiteRecord record;
    if (!OpenSiteRecord(options, "check", record, io)) {
        return CommandOutcome::BadInput;
    }
    CCtlStation station;
    SiteInput site;
    if (const CommandOutcome code = ReadSite(station, options, listen, "check", site, io); code != CommandOutcome::Done) {
        return code;
    }
    record.Keep(site, SnapshotKind::AsFound, "check", io);
    std::vector<SiteFinding> findings = CheckSite(site, UiLanguage::English);
    if (!sitePath.empty()) {
        NameTheSiteListInFixes(findings, saved, sitePath);
    }
    const bool grouped = Flag(options, "--grouped");
    const auto show = [&](const SiteInput& reading, const std::vector<SiteFinding>& found) {
        const std::vector<FindingGroup> groups = GroupFindings(found, reading, UiLanguage::English);
        io.out << (format != "json" ? FindingsText(found, groups)
                   : grouped        ? FindingGroupsJson(found, groups)
                                    : FindingsJson(found, groups));
    };
    // With --fix-stale, JSON is the one list of the site as the run leaves
    // it; the rewrite's lines go beside it to the messages.
    const bool fix = Flag(options, "--fix-stale");
    if (!fix || format != "json") {
        show(site, findings);
    }
    if (!fix) {
        return SiteHasNoError(findings) ? CommandOutcome::Done : CommandOutcome::SiteErrors;
    }
    Io fixIo{format == "json" ? io.err : io.out, io.err, io.progress};
    SiteInput after;
    const CommandOutcome fixed = FixStaleRows(station, options, listen, site, record, after, fixIo);
    if (fixed != CommandOutcome::Done || Flag(options, "--dry-run") || PlanStaleRowFix(site).Empty()) {
        if (format == "json") {
            show(site, findings);
        }
        return fixed != CommandOutcome::Done ? fixed
               : SiteHasNoError(findings)    ? CommandOutcome::Done
                                             : CommandOutcome::SiteErrors;
    }
    // The site checked again as the verifying reading shows it.
    std::vector<SiteFinding> remaining = CheckSite(after, UiLanguage::English);
    if (!sitePath.empty()) {
        NameTheSiteListInFixes(remaining, saved, sitePath);
    }
    if (format == "json") {
        show(after, remaining);
    } else {
        io.out << "\nafter the rewrite:\n";
        show(after, remaining);
    }
    return SiteHasNoError(remaining) ? CommandOutcome::Done : CommandOutcome::SiteErrors;
}

CommandOutcome RunReport(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    const std::string path = Value(options, "--out");
    if (!options.positional.empty() || path.empty()) {
        io.err << "korvoctl report: needs --out FILE.html\n";
        return CommandOutcome::BadInput;
    }
    if (!Milliseconds(options, "--timeout", kDefaultListenMs, listen, error)) {
        io.err << "korvoctl report: " << error << "\n";
        return CommandOutcome::BadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return CommandOutcome::BadInput;
    }
    const std::string languageName = Value(options, "--language");
    if (languageName != "" && languageName != "en" && languageName != "zh") {
        io.err << "korvoctl report: --language: " << ShownText(languageName) << ": use en or zh\n";
        return CommandOutcome::BadInput;
    }
    const UiLanguage language = languageName == "zh" ? UiLanguage::Chinese : UiLanguage::English;
    if (!platform::CanCreateBeside(path, error)) {
        io.err << "korvoctl report: --out: " << path << ": cannot be written: " << error << "; nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    CSiteRecord record;
    if (!OpenSiteRecord(options, "report", record, io)) {
        return CommandOutcome::BadInput;
    }
    CCtlStation station;
    SiteInput site;
    if (const CommandOutcome code = ReadSite(station, options, listen, "report", site, io); code != CommandOutcome::Done) {
        return code;
    }
    // The site as handed over: what this visit leaves, held against at the
    // next visit (korvoctl diff --site-file FILE -).
    record.Keep(site, SnapshotKind::AsFound, "report", io);
    if (!record.Keep(site, SnapshotKind::AsLeft, "report", io)) {
        return CommandOutcome::BadInput;
    }
    std::size_t findings = 0;
    // With a site file: the handover of every visit (its details, visits,
    // journal and the site as found in this visit).
    const SiteReportRecord handover = record.IsOpen() ? ReportRecordOf(record.File(), record.Visit()) : SiteReportRecord{};
    if (!WriteSiteReport(path, site, {}, station, findings, error, {}, {}, handover, language)) {
        io.err << "korvoctl report: " << error << "\n";
        return CommandOutcome::BadInput;
    }
    io.out << "report written: " << path << " (" << Plural(site.cameras.size(), "camera", "cameras") << ", "
           << Plural(site.controllers.size(), "controller", "controllers") << ", "
           << Plural(findings, "finding", "findings") << ")\n";
    return CommandOutcome::Done;
}

}  // namespace korvo::ctl
