#include "sitefile/SiteFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "model/DottedAddress.h"
#include "platform/fs/FilePath.h"
#include "sitefile/SiteFileDatabase.h"

namespace korvo {

using sitefile_detail::Exec;
using sitefile_detail::Statement;
using sitefile_detail::Transaction;

namespace {

// How long a second opener waits for the lock before it is told the file is
// in use: long enough for a write of the other instance to end.
constexpr int kBusyTimeoutMs = 200;

// One migration per schema version: kMigrations[v] takes a file of version
// v to version v + 1. A new schema version adds a migration here; older
// files are then upgraded when they are opened.
const char* const kMigrations[] = {
    // 0 -> 1: the first schema.
    "CREATE TABLE site(id INTEGER PRIMARY KEY CHECK (id = 1), name BLOB NOT NULL, customer BLOB NOT NULL,"
    "  address BLOB NOT NULL, company BLOB NOT NULL, technician BLOB NOT NULL);"
    "CREATE TABLE visit(id INTEGER PRIMARY KEY, started TEXT NOT NULL, ended TEXT NOT NULL DEFAULT '',"
    "  pc BLOB NOT NULL, cards BLOB NOT NULL);"
    "CREATE TABLE snapshot(id INTEGER PRIMARY KEY, visit INTEGER NOT NULL REFERENCES visit(id),"
    "  kind TEXT NOT NULL CHECK (kind IN ('as-found', 'as-left')), taken TEXT NOT NULL,"
    "  UNIQUE (visit, kind));"
    "CREATE TABLE snapshot_device(snapshot INTEGER NOT NULL REFERENCES snapshot(id) ON DELETE CASCADE,"
    "  role TEXT NOT NULL CHECK (role IN ('camera', 'controller')), position INTEGER NOT NULL,"
    "  mac BLOB NOT NULL, name BLOB NOT NULL, ip TEXT NOT NULL, mask TEXT NOT NULL, gateway TEXT NOT NULL,"
    "  model BLOB NOT NULL, version BLOB NOT NULL, writable INTEGER NOT NULL, state INTEGER NOT NULL,"
    "  message BLOB NOT NULL);"
    "CREATE TABLE snapshot_row(snapshot INTEGER NOT NULL REFERENCES snapshot(id) ON DELETE CASCADE,"
    "  controller BLOB NOT NULL, position INTEGER NOT NULL, table_index INTEGER NOT NULL, flag INTEGER NOT NULL,"
    "  number INTEGER NOT NULL, mac BLOB NOT NULL, ip TEXT NOT NULL, mask TEXT NOT NULL, name BLOB NOT NULL,"
    "  state INTEGER NOT NULL);"
    "CREATE TABLE batch(id INTEGER PRIMARY KEY);"
    "CREATE TABLE journal(id INTEGER PRIMARY KEY, visit INTEGER NOT NULL REFERENCES visit(id),"
    "  batch INTEGER NOT NULL, kind TEXT NOT NULL, device BLOB NOT NULL, table_index INTEGER NOT NULL,"
    "  before_name BLOB NOT NULL, before_ip TEXT NOT NULL, before_mask TEXT NOT NULL,"
    "  before_gateway TEXT NOT NULL, before_mac BLOB NOT NULL,"
    "  after_name BLOB NOT NULL, after_ip TEXT NOT NULL, after_mask TEXT NOT NULL,"
    "  after_gateway TEXT NOT NULL, after_mac BLOB NOT NULL,"
    "  sent TEXT NOT NULL, outcome TEXT NOT NULL, note BLOB NOT NULL DEFAULT '', ended TEXT NOT NULL DEFAULT '',"
    "  undoes INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX journal_by_visit ON journal(visit);"
    "CREATE INDEX journal_by_outcome ON journal(outcome);",
    // 1 -> 2: the site plans a visit commissioned the site from.
    "CREATE TABLE plan(id INTEGER PRIMARY KEY, visit INTEGER NOT NULL REFERENCES visit(id),"
    "  file BLOB NOT NULL, kept TEXT NOT NULL, content BLOB NOT NULL);",
};
constexpr int kMigrationCount = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);
static_assert(kMigrationCount == kSiteFileSchemaVersion, "one migration per schema version");

struct KindName {
    JournalChangeKind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {JournalChangeKind::DeviceSettings, "device-settings"},
    {JournalChangeKind::TableRow, "table-row"},
    {JournalChangeKind::Replacement, "replacement"},
    {JournalChangeKind::Undo, "undo"},
};

struct OutcomeName {
    JournalOutcome outcome;
    const char* name;
};
constexpr OutcomeName kOutcomeNames[] = {
    {JournalOutcome::Pending, "pending"},         {JournalOutcome::Verified, "verified"},
    {JournalOutcome::Refused, "refused"},         {JournalOutcome::NoAnswer, "no answer"},
    {JournalOutcome::NotVerified, "not verified"}, {JournalOutcome::Unknown, "outcome unknown"},
};

// One prepared statement, finalised with its scope.

SiteFileError ErrorOf(int code)
{
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return SiteFileError::InUse;
    case SQLITE_NOTADB:
        return SiteFileError::NotASiteFile;
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
    case SQLITE_FORMAT:
        return SiteFileError::Damaged;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
        return SiteFileError::CannotWrite;
    default:
        return SiteFileError::Damaged;
    }
}

// A PRAGMA's number; the SQLite result code in code.
std::int64_t PragmaNumber(sqlite3* db, const char* sql, int& code)
{
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::int64_t value = 0;
    if (code == SQLITE_OK) {
        code = sqlite3_step(stmt);
        if (code == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return value;
}

bool PathExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(platform::PathFromUtf8(path), ec);
}

}  // namespace

const char* SiteFileErrorName(SiteFileError error)
{
    switch (error) {
    case SiteFileError::None:
        return "none";
    case SiteFileError::NotFound:
        return "not found";
    case SiteFileError::AlreadyExists:
        return "already exists";
    case SiteFileError::NotASiteFile:
        return "not a site file";
    case SiteFileError::NewerVersion:
        return "newer version";
    case SiteFileError::Damaged:
        return "damaged";
    case SiteFileError::InUse:
        return "in use";
    case SiteFileError::CannotWrite:
        return "cannot write";
    }
    return "damaged";
}

const char* JournalChangeKindName(JournalChangeKind kind)
{
    for (const KindName& k : kKindNames) {
        if (k.kind == kind)
            return k.name;
    }
    return "device-settings";
}

const char* JournalOutcomeName(JournalOutcome outcome)
{
    for (const OutcomeName& o : kOutcomeNames) {
        if (o.outcome == outcome)
            return o.name;
    }
    return "outcome unknown";
}


SiteFile::SiteFile(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
SiteFile::~SiteFile() = default;

const std::string& SiteFile::Path() const
{
    return m_impl->path;
}

std::unique_ptr<SiteFile> SiteFile::Create(const std::string& path, const SiteDetails& details, SiteFileError& error)
{
    if (PathExists(path)) {
        error = SiteFileError::AlreadyExists;
        return nullptr;
    }
    // Made whole beside the final name, then renamed: a site file that
    // exists is a complete one.
    const std::string temporary = path + ".new";
    std::error_code ec;
    std::filesystem::remove(platform::PathFromUtf8(temporary), ec);
    {
        sqlite3* db = nullptr;
        const int opened = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        bool made = opened == SQLITE_OK && Exec(db, "PRAGMA journal_mode=DELETE");
        if (made) {
            Transaction t(db);
            made = t.Open();
            for (int v = 0; made && v < kMigrationCount; ++v) {
                made = Exec(db, kMigrations[v]);
            }
            Statement s(db, "INSERT INTO site(id, name, customer, address, company, technician) VALUES (1, ?, ?, ?, ?, ?)");
            if (made) {
                s.Bytes(1, details.siteName);
                s.Bytes(2, details.customer);
                s.Bytes(3, details.address);
                s.Bytes(4, details.company);
                s.Bytes(5, details.technician);
                made = s.Run();
            }
            const std::string stamp = "PRAGMA application_id=" + std::to_string(kSiteFileApplicationId) +
                                      "; PRAGMA user_version=" + std::to_string(kSiteFileSchemaVersion);
            made = made && Exec(db, stamp.c_str()) && t.Commit();
        }
        sqlite3_close_v2(db);
        if (!made) {
            std::filesystem::remove(platform::PathFromUtf8(temporary), ec);
            error = SiteFileError::CannotWrite;
            return nullptr;
        }
    }
    if (PathExists(path)) {
        std::filesystem::remove(platform::PathFromUtf8(temporary), ec);
        error = SiteFileError::AlreadyExists;
        return nullptr;
    }
    std::filesystem::rename(platform::PathFromUtf8(temporary), platform::PathFromUtf8(path), ec);
    if (ec) {
        std::filesystem::remove(platform::PathFromUtf8(temporary), ec);
        error = SiteFileError::CannotWrite;
        return nullptr;
    }
    return Open(path, error);
}

std::unique_ptr<SiteFile> SiteFile::Open(const std::string& path, SiteFileError& error)
{
    if (!PathExists(path)) {
        error = SiteFileError::NotFound;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    int code = sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE, nullptr);
    if (code != SQLITE_OK) {
        error = ErrorOf(code);
        return nullptr;
    }
    sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
    // The file stays locked while it is open: a second instance is told it
    // is in use instead of writing between this one's writes.
    Exec(impl->db, "PRAGMA locking_mode=EXCLUSIVE");
    // Read only until the file is known to be ours and of a version this
    // build understands.
    const std::int64_t application = PragmaNumber(impl->db, "PRAGMA application_id", code);
    if (code != SQLITE_OK) {
        error = ErrorOf(code);
        return nullptr;
    }
    const std::int64_t version = PragmaNumber(impl->db, "PRAGMA user_version", code);
    if (code != SQLITE_OK) {
        error = ErrorOf(code);
        return nullptr;
    }
    if (application != kSiteFileApplicationId) {
        error = SiteFileError::NotASiteFile;
        return nullptr;
    }
    if (version > kSiteFileSchemaVersion) {
        error = SiteFileError::NewerVersion;
        return nullptr;
    }
    {
        Statement check(impl->db, "PRAGMA quick_check");
        const int step = check.Step();
        if (step != SQLITE_ROW || check.Column(0) != "ok") {
            error = step == SQLITE_ROW ? SiteFileError::Damaged : ErrorOf(step);
            return nullptr;
        }
    }
    Exec(impl->db, "PRAGMA foreign_keys=ON");
    // One write at the start takes the file's lock for the whole time it is
    // open: older schemas are upgraded, and the changes an earlier run left
    // without an outcome are marked as such.
    Transaction t(impl->db);
    if (!t.Open()) {
        error = ErrorOf(sqlite3_errcode(impl->db));
        return nullptr;
    }
    for (int v = static_cast<int>(version); v < kSiteFileSchemaVersion; ++v) {
        if (!Exec(impl->db, kMigrations[v])) {
            error = SiteFileError::Damaged;
            return nullptr;
        }
    }
    const std::string stamp = "PRAGMA user_version=" + std::to_string(kSiteFileSchemaVersion);
    Statement unknown(impl->db, "UPDATE journal SET outcome = ? WHERE outcome = ?");
    unknown.Text(1, JournalOutcomeName(JournalOutcome::Unknown));
    unknown.Text(2, JournalOutcomeName(JournalOutcome::Pending));
    if (!Exec(impl->db, stamp.c_str()) || !unknown.Run() || !t.Commit()) {
        error = ErrorOf(sqlite3_errcode(impl->db));
        return nullptr;
    }
    error = SiteFileError::None;
    return std::unique_ptr<SiteFile>(new SiteFile(std::move(impl)));
}

SiteDetails SiteFile::Details() const
{
    SiteDetails details;
    Statement s(m_impl->db, "SELECT name, customer, address, company, technician FROM site WHERE id = 1");
    if (s.Step() == SQLITE_ROW) {
        details.siteName = s.Column(0);
        details.customer = s.Column(1);
        details.address = s.Column(2);
        details.company = s.Column(3);
        details.technician = s.Column(4);
    }
    return details;
}

bool SiteFile::SetDetails(const SiteDetails& details)
{
    Transaction t(m_impl->db);
    Statement s(m_impl->db, "UPDATE site SET name = ?, customer = ?, address = ?, company = ?, technician = ? WHERE id = 1");
    s.Bytes(1, details.siteName);
    s.Bytes(2, details.customer);
    s.Bytes(3, details.address);
    s.Bytes(4, details.company);
    s.Bytes(5, details.technician);
    return t.Open() && s.Run() && t.Commit();
}

std::int64_t SiteFile::BeginVisit(const std::string& started, const std::string& pc, const std::string& cards)
{
    Transaction t(m_impl->db);
    Statement s(m_impl->db, "INSERT INTO visit(started, pc, cards) VALUES (?, ?, ?)");
    s.Text(1, started);
    s.Bytes(2, pc);
    s.Bytes(3, cards);
    if (!t.Open() || !s.Run())
        return 0;
    const std::int64_t id = sqlite3_last_insert_rowid(m_impl->db);
    return t.Commit() ? id : 0;
}

bool SiteFile::EndVisit(std::int64_t visit, const std::string& ended)
{
    Transaction t(m_impl->db);
    Statement s(m_impl->db, "UPDATE visit SET ended = ? WHERE id = ?");
    s.Text(1, ended);
    s.Int(2, visit);
    return t.Open() && s.Run() && sqlite3_changes(m_impl->db) == 1 && t.Commit();
}

std::vector<SiteVisit> SiteFile::Visits() const
{
    std::vector<SiteVisit> visits;
    Statement s(m_impl->db, "SELECT id, started, ended, pc, cards FROM visit ORDER BY id");
    while (s.Step() == SQLITE_ROW)
        visits.push_back({s.IntColumn(0), s.Column(1), s.Column(2), s.Column(3), s.Column(4)});
    return visits;
}

std::int64_t SiteFile::NewBatch()
{
    Transaction t(m_impl->db);
    if (!t.Open() || !Exec(m_impl->db, "INSERT INTO batch DEFAULT VALUES"))
        return 0;
    const std::int64_t id = sqlite3_last_insert_rowid(m_impl->db);
    return t.Commit() ? id : 0;
}

std::vector<std::int64_t> SiteFile::RecordIntents(std::int64_t visit, std::int64_t batch,
                                                  const std::vector<JournalIntent>& intents, const std::string& sent)
{
    std::vector<std::int64_t> ids;
    sqlite3* db = m_impl->db;
    Transaction t(db);
    if (!t.Open())
        return {};
    Statement s(db, "INSERT INTO journal(visit, batch, kind, device, table_index, before_name, before_ip, before_mask,"
                    " before_gateway, before_mac, after_name, after_ip, after_mask, after_gateway, after_mac, sent,"
                    " outcome, undoes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const JournalIntent& intent : intents) {
        s.Reset();
        s.Int(1, visit);
        s.Int(2, batch);
        s.Text(3, JournalChangeKindName(intent.kind));
        s.Bytes(4, intent.device);
        s.Int(5, intent.tableIndex);
        int column = 6;
        for (const JournalValues* values : {&intent.before, &intent.after}) {
            s.Bytes(column++, values->name);
            s.Text(column++, values->ip);
            s.Text(column++, values->mask);
            s.Text(column++, values->gateway);
            s.Bytes(column++, values->mac);
        }
        s.Text(16, sent);
        s.Text(17, JournalOutcomeName(JournalOutcome::Pending));
        s.Int(18, intent.undoes);
        if (!s.Run())
            return {};
        ids.push_back(sqlite3_last_insert_rowid(db));
    }
    if (!t.Commit())
        return {};
    return ids;
}

bool SiteFile::RecordOutcome(std::int64_t entry, JournalOutcome outcome, const std::string& note,
                             const std::string& ended)
{
    return RecordOutcomes({{entry, outcome, note}}, ended);
}

bool SiteFile::RecordOutcomes(const std::vector<Outcome>& outcomes, const std::string& ended)
{
    Transaction t(m_impl->db);
    if (!t.Open())
        return false;
    Statement s(m_impl->db, "UPDATE journal SET outcome = ?, note = ?, ended = ? WHERE id = ?");
    for (const Outcome& o : outcomes) {
        if (o.outcome == JournalOutcome::Pending || o.outcome == JournalOutcome::Unknown)
            return false;
        s.Reset();
        s.Text(1, JournalOutcomeName(o.outcome));
        s.Bytes(2, o.note);
        s.Text(3, ended);
        s.Int(4, o.entry);
        if (!s.Run() || sqlite3_changes(m_impl->db) != 1)
            return false;
    }
    return t.Commit();
}

std::vector<JournalEntry> SiteFile::Journal(std::int64_t visit) const
{
    std::vector<JournalEntry> entries;
    Statement s(m_impl->db,
                "SELECT id, visit, batch, kind, device, table_index, before_name, before_ip, before_mask,"
                " before_gateway, before_mac, after_name, after_ip, after_mask, after_gateway, after_mac, sent,"
                " outcome, note, ended, undoes FROM journal WHERE ? = 0 OR visit = ? ORDER BY id");
    s.Int(1, visit);
    s.Int(2, visit);
    while (s.Step() == SQLITE_ROW) {
        JournalEntry e;
        e.id = s.IntColumn(0);
        e.visit = s.IntColumn(1);
        e.batch = s.IntColumn(2);
        const std::string kind = s.Column(3);
        for (const KindName& k : kKindNames) {
            if (kind == k.name)
                e.intent.kind = k.kind;
        }
        e.intent.device = s.Column(4);
        e.intent.tableIndex = static_cast<int>(s.IntColumn(5));
        int column = 6;
        for (JournalValues* values : {&e.intent.before, &e.intent.after}) {
            values->name = s.Column(column++);
            values->ip = s.Column(column++);
            values->mask = s.Column(column++);
            values->gateway = s.Column(column++);
            values->mac = s.Column(column++);
        }
        e.sent = s.Column(16);
        const std::string outcome = s.Column(17);
        e.outcome = JournalOutcome::Unknown;
        for (const OutcomeName& o : kOutcomeNames) {
            if (outcome == o.name)
                e.outcome = o.outcome;
        }
        e.note = s.Column(18);
        e.ended = s.Column(19);
        e.intent.undoes = s.IntColumn(20);
        entries.push_back(std::move(e));
    }
    return entries;
}

SiteSummary SiteFile::Summary() const
{
    SiteSummary summary;
    summary.details = Details();
    Statement visits(m_impl->db, "SELECT count(*), coalesce(max(started), '') FROM visit");
    if (visits.Step() == SQLITE_ROW) {
        summary.visits = static_cast<std::size_t>(visits.IntColumn(0));
        summary.lastVisit = visits.Column(1);
    }
    Statement changes(m_impl->db, "SELECT count(*), coalesce(sum(outcome = ?), 0) FROM journal");
    changes.Text(1, JournalOutcomeName(JournalOutcome::Verified));
    if (changes.Step() == SQLITE_ROW) {
        summary.changes = static_cast<std::size_t>(changes.IntColumn(0));
        summary.verified = static_cast<std::size_t>(changes.IntColumn(1));
        summary.open = summary.changes - summary.verified;
    }
    return summary;
}

}  // namespace korvo
