// korvoctl's side of the site file (--site-file FILE): each run that is
// given one is a visit of the site (its start and end, the PC, the cards in
// use); check and report keep what they read as the visit's as-found
// snapshot, report also as its as-left snapshot (the handover), and diff
// compares a live reading with the newest handover.
#pragma once

#include <memory>
#include <string>

#include "site/SiteCheck.h"
#include "sitefile/SiteFile.h"
#include "tools/korvoctl/CtlOptions.h"
#include "tools/korvoctl/CtlSteps.h"

namespace korvo::ctl {

// The moment as the site file keeps it: local time, "YYYY-MM-DD HH:MM:SS".
std::string SiteFileTime();

// A reading of the site as a snapshot of the given kind.
SiteSnapshot SnapshotOf(const SiteInput& site, SnapshotKind kind, std::int64_t visit);

// What is said about a site file that cannot be used, after "FILE: ".
const char* SiteFileRefusalText(SiteFileError error);

class CSiteRecord {
public:
    CSiteRecord() = default;
    ~CSiteRecord();
    CSiteRecord(const CSiteRecord&) = delete;
    CSiteRecord& operator=(const CSiteRecord&) = delete;

    // Opens the site file and begins this run's visit; false, the reason on
    // io.err, when the file cannot be used (the command then sends nothing).
    bool Open(const std::string& path, const char* command, const std::string& cards, Io& io);
    bool IsOpen() const { return m_file != nullptr; }
    SiteFile& File() { return *m_file; }
    std::int64_t Visit() const { return m_visit; }

    // The reading as the visit's as-found snapshot (the first one is kept),
    // or as its as-left snapshot; false, said on io.err, when it could not
    // be written.
    bool Keep(const SiteInput& site, SnapshotKind kind, const char* command, Io& io);
    // The site plan this visit commissions from, its bytes as read; false,
    // said on io.err, when it could not be written.
    bool KeepPlan(const std::string& bytes, const std::string& file, const char* command, Io& io);

private:
    std::unique_ptr<SiteFile> m_file;
    std::int64_t m_visit = 0;
};

// The cards of a reading as a visit names them ("eth0 10.231.0.1, ...").
std::string CardsText(const std::vector<platform::NetworkCard>& cards);

// With --site-file FILE: opens it into record and begins the visit (false,
// the reason on io.err, when the file cannot be used: nothing is sent
// then). Without: nothing to do, true.
bool OpenSiteRecord(const Options& options, const char* command, CSiteRecord& record, Io& io);

}  // namespace korvo::ctl
