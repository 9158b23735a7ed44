// The site file's plans: each site plan a visit commissioned the site from,
// its bytes kept exactly as read.
#include "sitefile/SiteFile.h"
#include "sitefile/SiteFileDatabase.h"

namespace korvo {

using sitefile_detail::Statement;
using sitefile_detail::Transaction;

std::int64_t SiteFile::KeepPlan(std::int64_t visit, const std::string& file, const std::string& content,
                                const std::string& kept)
{
    Transaction t(m_impl->db);
    Statement s(m_impl->db, "INSERT INTO plan(visit, file, kept, content) VALUES (?, ?, ?, ?)");
    if (!t.Open() || !s.Ok())
        return 0;
    s.Int(1, visit);
    s.Bytes(2, file);
    s.Text(3, kept);
    s.Bytes(4, content);
    if (!s.Run())
        return 0;
    const std::int64_t id = sqlite3_last_insert_rowid(m_impl->db);
    return t.Commit() ? id : 0;
}

std::vector<KeptPlan> SiteFile::Plans() const
{
    std::vector<KeptPlan> plans;
    Statement s(m_impl->db, "SELECT id, visit, file, kept, content FROM plan ORDER BY id");
    while (s.Step() == SQLITE_ROW) {
        KeptPlan plan;
        plan.id = s.IntColumn(0);
        plan.visit = s.IntColumn(1);
        plan.file = s.Column(2);
        plan.kept = s.Column(3);
        plan.content = s.Column(4);
        plans.push_back(std::move(plan));
    }
    return plans;
}

}  // namespace korvo
