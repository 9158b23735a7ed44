// The site file (NAME.korvosite): one site's record across visits, kept in
// an SQLite database used as the tool's document. It holds the site's
// details, every visit (each run of a tool that opened the file), the
// devices and camera tables as first read in a visit (as found) and as left
// when the report was written (as left), the site plans a visit commissioned
// it from, and the journal: every change the tool sends, written before it
// is sent and completed with its outcome.
//
// Every write is one transaction, so the file on disk is always the state
// before or after a whole write, never between. A change whose outcome was
// never written (the tool was killed after sending) reads as
// JournalOutcome::Unknown the next time the file is opened.
//
// Files this tool did not write (another SQLite database, any other file),
// files of a newer schema and damaged files are refused and never written.
// While one SiteFile has a file open, a second one (in this or another
// process) is refused with SiteFileError::InUse.
//
// Threads: a SiteFile is used from one thread at a time; it does no
// locking of its own. Device texts are stored as the bytes received.
// Tested in: tests/core/sitefile/test_site_file.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"

namespace korvo {

// The schema this build writes; PRAGMA user_version of a site file.
inline constexpr int kSiteFileSchemaVersion = 2;
// PRAGMA application_id of a site file ("KVST"): what tells it from other
// SQLite databases.
inline constexpr std::int32_t kSiteFileApplicationId = 0x4B565354;
// The file name's extension, with its dot.
inline constexpr const char* kSiteFileExtension = ".korvosite";

enum class SiteFileError {
    None,
    NotFound,        // Open: no file at the path
    AlreadyExists,   // Create: a file is already at the path
    NotASiteFile,    // a file, or an SQLite database, this tool did not write
    NewerVersion,    // written by a newer version of the tool
    Damaged,         // an SQLite file that cannot be read whole
    InUse,           // open in another window or program
    CannotWrite,     // the file or its folder cannot be written
};

// "not found", "already exists", ...: the error's fixed name (logs, tests).
const char* SiteFileErrorName(SiteFileError error);

struct SiteDetails {
    std::string siteName;
    std::string customer;
    std::string address;
    std::string company;     // the installer's company
    std::string technician;
    bool operator==(const SiteDetails&) const = default;
};

struct SiteVisit {
    std::int64_t id = 0;
    std::string started;   // local time, "YYYY-MM-DD HH:MM:SS"
    std::string ended;     // empty: the run did not end cleanly (or still runs)
    std::string pc;        // the PC's name
    std::string cards;     // the cards in use, as the tool names them
    bool operator==(const SiteVisit&) const = default;
};

enum class SnapshotKind { AsFound, AsLeft };

// One controller's camera table in a snapshot (rows in table order).
struct SnapshotTable {
    std::string controllerMac;
    std::vector<CameraTableEntry> rows;
    bool operator==(const SnapshotTable&) const = default;
};

struct SiteSnapshot {
    std::int64_t visit = 0;
    SnapshotKind kind = SnapshotKind::AsFound;
    std::string taken;  // local time
    std::vector<DeviceRecord> cameras;
    std::vector<DeviceRecord> controllers;
    std::vector<SnapshotTable> tables;
};

enum class JournalChangeKind {
    DeviceSettings,  // a device's name, address, mask and gateway
    TableRow,        // one row of a controller's camera table
    Replacement,     // a camera replaced by another
    Undo,            // a change restored to its values before
};

enum class JournalOutcome {
    Pending,      // sent, the outcome not written yet (this run)
    Verified,     // acknowledged and seen in a fresh reading
    Refused,      // the device refused; its note is kept
    NoAnswer,     // no answer within the response time
    NotVerified,  // acknowledged, but the reading after it did not show it; the reason is kept
    Unknown,      // the run ended before the outcome was written
};

// "device-settings", "table-row", "replacement", "undo".
const char* JournalChangeKindName(JournalChangeKind kind);
// "pending", "verified", "refused", "no answer", "not verified", "outcome unknown".
const char* JournalOutcomeName(JournalOutcome outcome);

// The values one change concerns. For device settings: name, ip, mask,
// gateway of the device; for a table row: name, ip and the row's camera MAC;
// for a replacement: the old camera's MAC in mac.
struct JournalValues {
    std::string name;
    std::string ip;
    std::string mask;
    std::string gateway;
    std::string mac;
    bool operator==(const JournalValues&) const = default;
};

// What is written before a change is sent.
struct JournalIntent {
    JournalChangeKind kind = JournalChangeKind::DeviceSettings;
    std::string device;      // the MAC address the change is sent to
    int tableIndex = -1;     // table rows: 0 to 111; otherwise -1
    JournalValues before;
    JournalValues after;
    std::int64_t undoes = 0;  // an undo: the journal entry whose values before it restores
};

struct JournalEntry {
    std::int64_t id = 0;
    std::int64_t visit = 0;
    std::int64_t batch = 0;  // the changes sent together (one Apply, one table write)
    JournalIntent intent;
    std::string sent;        // local time the intent was written
    JournalOutcome outcome = JournalOutcome::Pending;
    std::string note;        // the device's note or the reason
    std::string ended;       // local time the outcome was written
};

// A site plan a visit commissioned the site from, kept as it was read.
struct KeptPlan {
    std::int64_t id = 0;
    std::int64_t visit = 0;
    std::string file;     // the plan's file name as given (UTF-8)
    std::string kept;     // local time it was kept
    std::string content;  // the file's bytes, exactly
};

// Counts for the site's summary.
struct SiteSummary {
    SiteDetails details;
    std::size_t visits = 0;
    std::size_t changes = 0;
    std::size_t verified = 0;
    std::size_t open = 0;  // refused, no answer, not verified, unknown or pending
    std::string lastVisit;  // the newest visit's start; empty: none
};

class SiteFile {
public:
    ~SiteFile();
    SiteFile(const SiteFile&) = delete;
    SiteFile& operator=(const SiteFile&) = delete;

    // A new site file at path (UTF-8) with the site's details; refuses to
    // replace an existing file. nullptr with error set on failure.
    static std::unique_ptr<SiteFile> Create(const std::string& path, const SiteDetails& details,
                                            SiteFileError& error);
    // An existing site file, upgraded to this build's schema when it is of
    // an older one. Changes left pending by an earlier run become Unknown.
    static std::unique_ptr<SiteFile> Open(const std::string& path, SiteFileError& error);

    const std::string& Path() const;

    SiteDetails Details() const;
    bool SetDetails(const SiteDetails& details);

    // A visit starts when a tool opens the file for a run; ended at the end.
    std::int64_t BeginVisit(const std::string& started, const std::string& pc, const std::string& cards);
    bool EndVisit(std::int64_t visit, const std::string& ended);
    std::vector<SiteVisit> Visits() const;

    // The devices and tables as first read in a visit, or as left. A
    // visit's as-found snapshot is kept once (a second is ignored, false);
    // an as-left snapshot replaces the visit's earlier one.
    bool SaveSnapshot(const SiteSnapshot& snapshot);
    // The visit's snapshot of that kind; false when there is none.
    bool Snapshot(std::int64_t visit, SnapshotKind kind, SiteSnapshot& out) const;
    // The newest as-left snapshot of any visit; false when there is none.
    bool LastAsLeft(SiteSnapshot& out) const;

    // A new batch number for changes sent together.
    std::int64_t NewBatch();
    // Writes the intents of one batch before they are sent, in one
    // transaction; their ids (in order), or none when the write failed.
    std::vector<std::int64_t> RecordIntents(std::int64_t visit, std::int64_t batch,
                                            const std::vector<JournalIntent>& intents, const std::string& sent);
    // Completes a change with its outcome (not Pending or Unknown).
    bool RecordOutcome(std::int64_t entry, JournalOutcome outcome, const std::string& note, const std::string& ended);
    // The outcomes of several changes (a batch's) in one transaction: all
    // written or none.
    struct Outcome {
        std::int64_t entry = 0;
        JournalOutcome outcome = JournalOutcome::Verified;
        std::string note;
    };
    bool RecordOutcomes(const std::vector<Outcome>& outcomes, const std::string& ended);
    // The journal in the order written; visit 0: every visit's.
    std::vector<JournalEntry> Journal(std::int64_t visit = 0) const;

    SiteSummary Summary() const;

    // The plan a visit commissions the site from, kept whole (its bytes as
    // read); its id, or 0 when the write failed.
    std::int64_t KeepPlan(std::int64_t visit, const std::string& file, const std::string& content,
                          const std::string& kept);
    // Every plan kept, oldest first.
    std::vector<KeptPlan> Plans() const;

private:
    struct Impl;
    explicit SiteFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace korvo
