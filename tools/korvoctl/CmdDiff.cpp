// korvoctl diff: two device lists (files or a live discovery) compared by MAC address.
#include "tools/korvoctl/CtlSubcommands.h"

#include <string>
#include <vector>

#include "platform/process/Terminal.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "sitefile/SiteCompare.h"
#include "tools/korvoctl/CtlSite.h"
#include "tools/korvoctl/CtlSiteFileText.h"
#include "tools/korvoctl/CtlSiteRecord.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

namespace {

// Fills devices from one side, where "-" means a live discovery and anything else a file. On false
// the message has been given for a file; the caller picks the exit code, because only it knows
// which kind of side it asked for.
bool DiffSide(const std::string& path, const Options& options, std::vector<ListedDevice>& devices, Io& io)
{
    if (path == "-") {
        milliseconds listen{};
        std::string error;
        // The result can be ignored: RunDiff has already parsed the same option and refused a bad
        // value.
        Milliseconds(options, "--timeout", kDefaultListenMs, listen, error);
        CCtlStation station;
        if (!OpenAndDiscover(station, options, listen, "diff", io)) {
            return false;
        }
        devices = ListedFromRecords(station.Cameras(), station.Controllers());
        return true;
    }
    std::string content;
    std::string error;
    // Each step needs the one before it, and the first to fail leaves its reason in error.
    if (!ReadFile(path, content, error) || !DecodeUtf16Input(content, error) ||
        !ReadListedDevices(content, devices, error)) {
        // The path is put in front only when the message does not already start with it, so it is
        // not shown twice.
        io.err << "korvoctl diff: " << (error.rfind(path, 0) == 0 ? error : path + ": " + error) << "\n";
        return false;
    }
    return true;
}

}  // namespace

// korvoctl diff --site-file FILE -: a live reading against the newest
// handover kept in the site file.
CommandOutcome DiffWithHandover(const Options& options, milliseconds listen, Io& io)
{
    if (options.positional.size() != 1 || options.positional[0] != "-") {
        io.err << "korvoctl diff: with --site-file, compare \"-\" (a live reading) with the site's handover\n";
        return CommandOutcome::BadInput;
    }
    CSiteRecord record;
    if (!OpenSiteRecord(options, "diff", record, io)) {
        return CommandOutcome::BadInput;
    }
    SiteSnapshot handover;
    if (!record.File().LastAsLeft(handover)) {
        io.err << "korvoctl diff: --site-file: " << ShownUtf8Text(Value(options, "--site-file"))
               << ": no handover kept yet (korvoctl report --site-file FILE keeps one); nothing was sent\n";
        return CommandOutcome::BadInput;
    }
    CCtlStation station;
    SiteInput site;
    if (const CommandOutcome code = ReadSite(station, options, listen, "diff", site, io); code != CommandOutcome::Done) {
        return code;
    }
    record.Keep(site, SnapshotKind::AsFound, "diff", io);
    const std::vector<SiteDifference> differences =
        CompareWithHandover(handover, SnapshotOf(site, SnapshotKind::AsFound, record.Visit()));
    io.out << "against the handover of " << ShownUtf8Text(handover.taken) << ":\n" << HandoverDiffText(differences);
    return differences.empty() ? CommandOutcome::Done : CommandOutcome::Differences;
}

CommandOutcome RunDiff(const Options& options, Io& io)
{
    std::string error;
    milliseconds listen{};
    const bool handover = !Value(options, "--site-file").empty();
    if ((!handover && options.positional.size() != 2) ||
        !Milliseconds(options, "--timeout", kDefaultListenMs, listen, error)) {
        io.err << "korvoctl diff: " << (error.empty() ? "needs OLD.csv and NEW.csv" : error) << "\n";
        return CommandOutcome::BadInput;
    }
    if (!CheckInterface(options, io.err)) {
        return CommandOutcome::BadInput;
    }
    if (!Value(options, "--site-file").empty()) {
        return DiffWithHandover(options, listen, io);
    }
    // Both files are read before the network is touched.
    std::vector<ListedDevice> sides[2];
    for (int side = 0; side < 2; ++side) {
        const std::string& path = options.positional[static_cast<std::size_t>(side)];
        if (path != "-" && !DiffSide(path, options, sides[side], io)) {
            return CommandOutcome::BadInput;
        }
    }
    for (int side = 0; side < 2; ++side) {
        const std::string& path = options.positional[static_cast<std::size_t>(side)];
        if (path == "-" && !DiffSide(path, options, sides[side], io)) {
            return CommandOutcome::Network;
        }
        if (platform::Interrupted()) {
            return InterruptedExit(io, "diff");
        }
    }
    const auto changes = DiffDevices(sides[0], sides[1]);
    io.out << DiffText(changes);
    return changes.empty() ? CommandOutcome::Done : CommandOutcome::Differences;
}

}  // namespace korvo::ctl
