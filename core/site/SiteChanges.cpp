#include "site/SiteChanges.h"

#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "site/SiteFindingsView.h"

namespace korvo {

std::string ChangedDeviceText(const DeviceRecord& device)
{
    return device.name.empty() ? device.mac : device.name + " " + device.mac;
}

std::string DeviceValuesText(const DeviceRecord& device)
{
    return device.name + " " + AddressText(device.ip) + " " + AddressText(device.mask) + " " +
           AddressText(device.gateway);
}

std::string TableRowText(const CameraTableEntry& row)
{
    // All three fields must be blank: a row with just an address still prints, so its change stays
    // visible.
    if (row.mac.empty() && row.name.empty() && row.ip == Address4{}) {
        return "-";
    }
    return row.name + " " + row.mac + " " + AddressText(row.ip);
}

void SiteChanges::SettingSent(const DeviceRecord& before, const DeviceRecord& after)
{
    if (m_pending.count(FindingKey(before.mac)) == 0) {
        m_order.push_back(FindingKey(before.mac));
    }
    m_pending[FindingKey(before.mac)].push_back({ChangedDeviceText(before), DeviceValuesText(before),
                                                 DeviceValuesText(after), {}});
}

void SiteChanges::TableRowSent(const DeviceRecord& controller, int tableIndex, const CameraTableEntry& before,
                               const CameraTableEntry& after)
{
    const std::string what =
        (controller.name.empty() ? controller.mac : controller.name) + " " +
        GroupText(tableIndex, LayoutForModel(controller.model));
    if (m_pending.count(FindingKey(controller.mac)) == 0) {
        m_order.push_back(FindingKey(controller.mac));
    }
    m_pending[FindingKey(controller.mac)].push_back({what, TableRowText(before), TableRowText(after), {}});
}

void SiteChanges::Answered(const std::string& mac, bool acknowledged)
{
    const auto found = m_pending.find(FindingKey(mac));
    if (found == m_pending.end()) {
        return;
    }
    if (acknowledged) {
        m_entries.insert(m_entries.end(), found->second.begin(), found->second.end());
        m_entryKeys.insert(m_entryKeys.end(), found->second.size(), found->first);
    } else {
        m_refused.insert(m_refused.end(), found->second.begin(), found->second.end());
    }
    m_pending.erase(found);
}

void SiteChanges::NotVerified(const std::string& mac, const std::string& reason)
{
    const std::string key = FindingKey(mac);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entryKeys[i] == key) {
            m_entries[i].notVerified = reason;
        }
    }
}

void SiteChanges::CameraReplaced(const std::string& oldMac, const std::string& newMac, const std::string& name,
                                 const std::string& ip)
{
    m_entries.push_back({name + " " + ip, oldMac, newMac, {}});
    m_entryKeys.push_back(FindingKey(newMac));
}

std::size_t SiteChanges::Pending() const
{
    // Counts changes, not devices: two rows sent to one controller count as 2.
    std::size_t count = 0;
    for (const auto& [mac, changes] : m_pending) {
        count += changes.size();
    }
    return count;
}

std::vector<SiteChange> SiteChanges::NotDone() const
{
    std::vector<SiteChange> out = m_refused;
    for (const std::string& key : m_order) {
        const auto found = m_pending.find(key);
        if (found != m_pending.end()) {
            out.insert(out.end(), found->second.begin(), found->second.end());
        }
    }
    return out;
}

}  // namespace korvo
