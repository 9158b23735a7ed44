#include "protocol/TablePageRead.h"
#include "model/AsciiCase.h"

#include <algorithm>
#include <cctype>

namespace korvo {

namespace {

// Two pages say the same when every row names the same camera, address and name.
bool SamePage(const std::array<CameraTableEntry, kTablePageRows>& a,
              const std::array<CameraTableEntry, kTablePageRows>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].mac != b[i].mac || a[i].ip != b[i].ip || a[i].name != b[i].name) {
            return false;
        }
    }
    return true;
}

}  // namespace

void TablePageRead::Open(const std::vector<std::string>& controllerMacs)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_pages.clear();
    m_conflicts.clear();
    for (const std::string& mac : controllerMacs) {
        Pages pages;
        pages.mac = mac;
        m_pages.emplace(AsciiLower(mac), pages);
    }
    m_open = true;
}

void TablePageRead::Close()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_open = false;
}

bool TablePageRead::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_open;
}

bool TablePageRead::Expects(const std::string& controllerMac) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_open && m_pages.count(AsciiLower(controllerMac)) != 0;
}

bool TablePageRead::TakePage(const std::string& controllerMac, int page,
                             const std::array<CameraTableEntry, kTablePageRows>& rows)
{
    if (page < 1 || page > kTablePages) {
        return false;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = m_pages.find(AsciiLower(controllerMac));
    if (!m_open || found == m_pages.end()) {
        return false;
    }
    Pages& pages = found->second;
    const auto p = static_cast<std::size_t>(page - 1);
    if (!pages.arrived[p]) {
        pages.arrived[p] = true;
        pages.rows[p] = rows;
    } else if (!pages.conflicting[p] && !SamePage(pages.rows[p], rows)) {
        // The first page stays; the controller's table is no longer evidence.
        pages.conflicting[p] = true;
        m_conflicts.push_back({pages.mac, page});
    }
    return true;
}

bool TablePageRead::AllPagesArrived() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return std::all_of(m_pages.begin(), m_pages.end(), [](const auto& entry) {
        const auto& arrived = entry.second.arrived;
        return std::all_of(arrived.begin(), arrived.end(), [](bool a) { return a; });
    });
}

TablePageReadResult TablePageRead::Result() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    TablePageReadResult result;
    result.conflicts = m_conflicts;
    for (const auto& [key, pages] : m_pages) {
        std::vector<int> missing;
        for (int page = 1; page <= kTablePages; ++page) {
            if (!pages.arrived[static_cast<std::size_t>(page - 1)]) {
                missing.push_back(page);
            }
        }
        if (!missing.empty()) {
            result.missingPages[pages.mac] = missing;
            continue;
        }
        std::vector<CameraTableEntry> table;
        table.reserve(static_cast<std::size_t>(kCameraTableRows));
        for (const auto& page : pages.rows) {
            for (const CameraTableEntry& row : page) {
                CameraTableEntry entry = row;
                entry.tableIndex = static_cast<std::int32_t>(table.size());
                entry.number = static_cast<std::uint8_t>(table.size() + 1);
                entry.flag = 1;
                table.push_back(entry);
            }
        }
        result.tables[pages.mac] = std::move(table);
    }
    return result;
}

std::vector<std::string> TablePageReadProblems(const TablePageReadResult& result,
                                               const std::function<std::string(const std::string&)>& label)
{
    std::vector<std::string> problems;
    for (const auto& [mac, pages] : result.missingPages) {
        std::string list;
        for (int page : pages) {
            list += (list.empty() ? "" : ", ") + std::to_string(page);
        }
        problems.push_back("the camera table of " + label(mac) + " did not arrive (page" +
                           (pages.size() == 1 ? " " : "s ") + list + " missing)");
    }
    for (const TablePageConflict& conflict : result.conflicts) {
        problems.push_back(label(conflict.controllerMac) + " sent two different pages " +
                           std::to_string(conflict.page) + " of its camera table");
    }
    return problems;
}

}  // namespace korvo
