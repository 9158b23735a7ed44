// The changes made in this run of the tool, as the handover report lists
// them: network settings a device acknowledged, camera table rows a
// controller acknowledged, camera replacements. A setting is held as sent
// until its device answers: an acknowledgement records it, a refusal (or
// no answer) leaves nothing.
// Tested in: tests/core/site/test_site_changes.cpp.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"
#include "site/SiteReport.h"

namespace korvo {

class SiteChanges {
public:
    // A network setting went out to the device: what it answered with
    // before, and what it was sent (before.mac names it).
    void SettingSent(const DeviceRecord& before, const DeviceRecord& after);
    // A camera table row went out to the controller: the row as it was read
    // and as it was written (empty texts: an empty position).
    void TableRowSent(const DeviceRecord& controller, int tableIndex, const CameraTableEntry& before,
                      const CameraTableEntry& after);
    // The device's answer to what was sent to it. A refusal moves it to
    // what was not done.
    void Answered(const std::string& mac, bool acknowledged);
    // What the device acknowledged did not verify (conflicting evidence, a
    // device answered for twice): its recorded changes stay listed with the
    // reason (SiteChange::notVerified), for they may or may not have been made.
    void NotVerified(const std::string& mac, const std::string& reason);
    // A camera replaced by another, once verified.
    void CameraReplaced(const std::string& oldMac, const std::string& newMac, const std::string& name,
                        const std::string& ip);

    // Every change recorded, in the order the answers came.
    const std::vector<SiteChange>& Entries() const { return m_entries; }
    // Sent, no answer yet.
    std::size_t Pending() const;
    // What was not done: refused, never answered, or planned and never sent
    // (what a run records before its first frame and never confirms), in
    // the order recorded. The handover report lists these beside the
    // changes when a run ends without success.
    std::vector<SiteChange> NotDone() const;

private:
    std::map<std::string, std::vector<SiteChange>> m_pending;  // by MAC address in lower case
    std::vector<SiteChange> m_entries;
    std::vector<std::string> m_entryKeys;  // the MAC address (FindingKey) of each entry's device
    std::vector<SiteChange> m_refused;
    std::vector<std::string> m_order;  // pending MAC addresses (lower case) in the order first recorded
};

// "NAME MAC", the device a change concerns; "NAME IP MASK GATEWAY", its values.
std::string ChangedDeviceText(const DeviceRecord& device);
std::string DeviceValuesText(const DeviceRecord& device);
// "NAME MAC IP" of a table row; "-" for an empty position.
std::string TableRowText(const CameraTableEntry& row);

}  // namespace korvo
