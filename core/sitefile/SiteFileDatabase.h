// What the site file's sources share inside the library: the database
// handle behind SiteFile, a prepared statement and a transaction. Not
// included from outside core/sitefile.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "sitefile/SiteFile.h"

namespace korvo::sitefile_detail {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_ok = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_ok; }
    // Device texts and other bytes: kept exactly as given.
    void Bytes(int column, const std::string& value)
    {
        sqlite3_bind_blob(m_stmt, column, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void Text(int column, const std::string& value)
    {
        sqlite3_bind_text(m_stmt, column, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void Int(int column, std::int64_t value) { sqlite3_bind_int64(m_stmt, column, value); }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return m_ok ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    bool Run() { return Step() == SQLITE_DONE; }
    void Reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    std::string Column(int column) const
    {
        const void* data = sqlite3_column_blob(m_stmt, column);
        const int size = sqlite3_column_bytes(m_stmt, column);
        return data != nullptr ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                               : std::string();
    }
    std::int64_t IntColumn(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_ok = false;
};

inline bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The whole of a write in one transaction: rolled back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : m_db(db) { m_open = Exec(db, "BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (m_open)
            Exec(m_db, "ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Open() const { return m_open; }
    bool Commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        if (Exec(m_db, "COMMIT"))
            return true;
        Exec(m_db, "ROLLBACK");
        return false;
    }

private:
    sqlite3* m_db;
    bool m_open = false;
};

inline const char* SnapshotKindName(SnapshotKind kind)
{
    return kind == SnapshotKind::AsFound ? "as-found" : "as-left";
}


}  // namespace korvo::sitefile_detail

namespace korvo {

struct SiteFile::Impl {
    std::string path;
    sqlite3* db = nullptr;
    ~Impl() { sqlite3_close_v2(db); }
};

}  // namespace korvo
