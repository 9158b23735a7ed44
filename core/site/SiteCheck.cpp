#include "site/SiteCheck.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <map>
#include <set>

#include "model/CameraTableLayout.h"
#include "model/DeviceStatus.h"
#include "model/DottedAddress.h"
#include "site/SentenceFill.h"
#include "texts/ShownText.h"

namespace korvo {

namespace {

// Lower case is the form of every MAC key in this class, so two spellings that differ in letter
// case match. Separators are kept: "02-4B" and "02:4B" stay different keys.
std::string Lower(const std::string& mac)
{
    std::string lower = mac;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsEmptyMac(const std::string& mac)
{
    // A MAC made up of zeros and separators, such as "00-00-00-00-00-00", counts as empty, which
    // is how an unused table row is recognised.
    return mac.empty() || mac.find_first_not_of("0-:") == std::string::npos;
}

std::uint32_t Value(const Address4& a)
{
    return (std::uint32_t{a[0]} << 24) | (std::uint32_t{a[1]} << 16) | (std::uint32_t{a[2]} << 8) | std::uint32_t{a[3]};
}

bool IsZero(const Address4& a)
{
    return Value(a) == 0;
}

bool SameSubnet(const Address4& a, const Address4& b, const Address4& mask)
{
    return (Value(a) & Value(mask)) == (Value(b) & Value(mask));
}

// "10.231.0.0/24"
std::string SubnetText(const Address4& ip, const Address4& mask)
{
    const std::uint32_t net = Value(ip) & Value(mask);
    const Address4 parts{static_cast<std::uint8_t>(net >> 24), static_cast<std::uint8_t>(net >> 16),
                         static_cast<std::uint8_t>(net >> 8), static_cast<std::uint8_t>(net)};
    return AddressText(parts) + "/" + std::to_string(std::popcount(Value(mask)));
}

// "CAM001 (02-4B-56-00-00-01)", or the MAC alone for a nameless device.
std::string DeviceLabel(const std::string& name, const std::string& mac)
{
    return name.empty() ? mac : name + " (" + mac + ")";
}

std::string DeviceLabel(const DeviceRecord& device)
{
    return DeviceLabel(device.name, device.mac);
}

class Checker {
public:
    Checker(const SiteInput& site, UiLanguage language) : m_site(site), m_language(language)
    {
        // emplace keeps the first record when two cameras share a MAC, so table rows are compared
        // with the first one listed.
        for (const DeviceRecord& camera : site.cameras)
            m_cameraByMac.emplace(Lower(camera.mac), &camera);
        for (const DeviceRecord& controller : site.controllers)
            m_controllerByMac.emplace(Lower(controller.mac), &controller);
    }

    std::vector<SiteFinding> Run()
    {
        AddressConflicts();
        AnsweredTwice();
        Tables();
        Unassigned();
        Replacements();
        Devices();
        SoftwareMix();
        // Sorts by the numeric value of FindingSeverity, so the order of the enumerators decides
        // what comes first. The stable sort keeps findings of equal severity in the order the
        // checks added them.
        std::stable_sort(m_findings.begin(), m_findings.end(), [](const SiteFinding& a, const SiteFinding& b) {
            return static_cast<int>(a.severity) < static_cast<int>(b.severity);
        });
        // Moves the findings out of the member, so a Checker is good for one Run.
        return std::move(m_findings);
    }

private:
    // One row of a table that names a camera.
    struct RowRef {
        // Pointers into the site input; copies of a RowRef are cheap and are kept in m_missing
        // after Tables has returned.
        const SiteTable* table;
        const DeviceRecord* controller;
        const CameraTableEntry* row;
        int tableIndex;
        TableLayout layout;
    };

    // The sentence in UTF-8: every value is device bytes (or ASCII), joined
    // as the Latin-1 text the devices' bytes are shown as.
    std::string Text(TextId id, const std::vector<std::string>& values) const
    {
        std::vector<std::string> texts;
        texts.reserve(values.size());
        for (const std::string& value : values)
            texts.push_back(DeviceBytesAsUtf8(value));
        return FillSentence(LoadText(id, m_language), texts);
    }

    // The severity is derived from the kind here, so a check cannot give one kind two severities.
    // The returned reference lasts until the next Add, because push_back may move the vector's
    // elements.
    SiteFinding& Add(FindingKind kind, std::vector<std::string> macs, std::string text, std::string fix = {})
    {
        SiteFinding finding;
        finding.kind = kind;
        finding.severity = SeverityOf(kind);
        finding.macs = std::move(macs);
        finding.text = std::move(text);
        finding.fix = std::move(fix);
        m_findings.push_back(std::move(finding));
        return m_findings.back();
    }

    SiteFinding& AddForRow(FindingKind kind, const RowRef& ref, std::vector<std::string> macs, std::string text,
                           std::string fix = {})
    {
        // Add fills the general fields first, then the row's place is written through the
        // reference it returned. tableIndex counts from 0 and cameraNumber from 1, so index 0 is
        // camera 1.
        SiteFinding& finding = Add(kind, std::move(macs), std::move(text), std::move(fix));
        finding.controller = ref.table->controllerMac;
        finding.position = GroupText(ref.tableIndex, ref.layout);
        finding.cameraNumber = ref.tableIndex + 1;
        return finding;
    }

    // Cameras come first, then controllers; findings of the per-device checks follow this order
    // within a severity.
    std::vector<const DeviceRecord*> AllDevices() const
    {
        std::vector<const DeviceRecord*> devices;
        for (const DeviceRecord& camera : m_site.cameras)
            devices.push_back(&camera);
        for (const DeviceRecord& controller : m_site.controllers)
            devices.push_back(&controller);
        return devices;
    }

    void AddressConflicts()
    {
        std::map<std::string, std::vector<const DeviceRecord*>> byAddress;
        for (const DeviceRecord* device : AllDevices()) {
            if (!IsZero(device->ip))
                byAddress[AddressText(device->ip)].push_back(device);
        }
        for (const auto& [address, devices] : byAddress) {
            std::vector<std::string> macs;
            std::vector<std::string> labels;
            for (const DeviceRecord* device : devices) {
                macs.push_back(device->mac);
                labels.push_back(DeviceLabel(*device));
            }
            const bool pc = std::find(m_site.pcAddresses.begin(), m_site.pcAddresses.end(), devices.front()->ip) !=
                            m_site.pcAddresses.end();
            if (pc)
                Add(FindingKind::AddressConflict, macs, Text(TextId::SiteAddressIsPc, {address, JoinWithCommas(labels)}));
            else if (devices.size() > 1)
                Add(FindingKind::AddressConflict, macs, Text(TextId::SiteAddressConflict, {address, JoinWithCommas(labels)}));
        }
    }

    void AnsweredTwice()
    {
        for (const DeviceRecord* device : AllDevices()) {
            if (device->state == kStatusAnsweredTwice)
                Add(FindingKind::AnsweredTwice, {device->mac}, Text(TextId::SiteAnsweredTwice, {DeviceLabel(*device)}));
        }
    }

    // Returns the first camera in list order at this address, or null when none answered there.
    const DeviceRecord* CameraAt(const Address4& ip) const
    {
        for (const DeviceRecord& camera : m_site.cameras) {
            if (camera.ip == ip)
                return &camera;
        }
        return nullptr;
    }

    void Tables()
    {
        for (const SiteTable& table : m_site.tables) {
            const auto found = m_controllerByMac.find(Lower(table.controllerMac));
            if (found == m_controllerByMac.end())
                continue;
            const DeviceRecord* controller = found->second;
            const TableLayout layout = LayoutForModel(controller->model);
            const int size = std::min(TableSize(layout), static_cast<int>(table.rows.size()));
            std::map<std::string, std::vector<int>> rowsOfMac;
            for (int k = 0; k < size; ++k) {
                const CameraTableEntry& row = table.rows[static_cast<std::size_t>(k)];
                if (IsEmptyMac(row.mac))
                    continue;
                rowsOfMac[Lower(row.mac)].push_back(k);
                const RowRef ref{&table, controller, &row, k, layout};
                m_namedMacs.insert(Lower(row.mac));
                CheckRow(ref);
            }
            for (const auto& [mac, rows] : rowsOfMac) {
                if (rows.size() < 2)
                    continue;
                std::vector<std::string> positions;
                for (int k : rows)
                    positions.push_back(GroupText(k, layout));
                const CameraTableEntry& first = table.rows[static_cast<std::size_t>(rows.front())];
                AddForRow(FindingKind::TableDuplicate, RowRef{&table, controller, &first, rows.front(), layout},
                          {first.mac},
                          Text(TextId::SiteTableDuplicate, {DeviceLabel(*controller), first.mac, JoinWithCommas(positions)}));
            }
        }
    }

    void CheckRow(const RowRef& ref)
    {
        const CameraTableEntry& row = *ref.row;
        const std::string controller = DeviceLabel(*ref.controller);
        const std::string position = GroupText(ref.tableIndex, ref.layout);
        const std::string rowIp = AddressText(row.ip);
        // The row's address in the controller's subnet.
        if (!IsZero(ref.controller->mask) && !SameSubnet(row.ip, ref.controller->ip, ref.controller->mask)) {
            AddForRow(FindingKind::CameraOtherSubnet, ref, {row.mac},
                      Text(TextId::SiteCameraOtherSubnet, {controller, position, rowIp,
                                                           SubnetText(ref.controller->ip, ref.controller->mask)}));
        }
        const auto found = m_cameraByMac.find(Lower(row.mac));
        if (found == m_cameraByMac.end()) {
            const DeviceRecord* other = IsZero(row.ip) ? nullptr : CameraAt(row.ip);
            m_missing.push_back({ref, other});
            return;
        }
        const DeviceRecord& camera = *found->second;
        if (camera.ip != row.ip) {
            AddForRow(FindingKind::TableAddressStale, ref, {row.mac},
                      Text(TextId::SiteTableAddressStale,
                           {controller, position, row.mac, rowIp, AddressText(camera.ip)}),
                      Text(TextId::SiteFixRowAddress, {position, ref.table->controllerMac, AddressText(camera.ip)}));
            return;
        }
        if (!row.name.empty() && row.name != camera.name) {
            AddForRow(FindingKind::NameDiffers, ref, {row.mac},
                      Text(TextId::SiteNameDiffers, {controller, position, row.mac, row.name, camera.name}));
        }
    }

    void Unassigned()
    {
        if (m_site.tables.empty())
            return;  // no table was read: nothing to say which camera is in none
        for (const DeviceRecord& camera : m_site.cameras) {
            // Relies on Tables having filled m_namedMacs; run earlier, it would list every camera.
            if (m_namedMacs.count(Lower(camera.mac)) == 0)
                m_unassigned.push_back(&camera);
        }
    }

    // A missing row's camera and a camera in no table, paired when the pair
    // is plain: the camera answered at the row's address, or exactly one MAC
    // is missing and exactly one camera is in no table.
    void Replacements()
    {
        std::set<std::string> missingMacs;
        for (const Missing& m : m_missing)
            missingMacs.insert(Lower(m.ref.row->mac));
        auto unassigned = [this](const DeviceRecord* camera) {
            return std::find(m_unassigned.begin(), m_unassigned.end(), camera) != m_unassigned.end();
        };
        std::map<std::string, const DeviceRecord*> replacementOf;  // by the missing MAC
        for (const Missing& m : m_missing) {
            if (m.atAddress != nullptr && unassigned(m.atAddress))
                replacementOf.emplace(Lower(m.ref.row->mac), m.atAddress);
        }
        if (replacementOf.empty() && missingMacs.size() == 1 && m_unassigned.size() == 1)
            replacementOf.emplace(*missingMacs.begin(), m_unassigned.front());

        std::set<std::string> said;
        std::set<const DeviceRecord*> replacements;
        for (const Missing& m : m_missing) {
            const std::string mac = Lower(m.ref.row->mac);
            const auto pair = replacementOf.find(mac);
            const std::string controller = DeviceLabel(*m.ref.controller);
            const std::string position = GroupText(m.ref.tableIndex, m.ref.layout);
            if (pair != replacementOf.end()) {
                if (!said.insert(mac).second)
                    continue;  // one finding for every row that names it
                std::vector<std::string> places;
                for (const Missing& other : m_missing) {
                    if (Lower(other.ref.row->mac) == mac)
                        places.push_back(DeviceLabel(*other.ref.controller) + " " +
                                         GroupText(other.ref.tableIndex, other.ref.layout));
                }
                const DeviceRecord& fresh = *pair->second;
                replacements.insert(&fresh);
                AddForRow(FindingKind::CameraReplaced, m.ref, {m.ref.row->mac, fresh.mac},
                          Text(TextId::SiteCameraReplaced,
                               {DeviceLabel(m.ref.row->name, m.ref.row->mac), JoinWithCommas(places), DeviceLabel(fresh),
                                AddressText(fresh.ip)}),
                          DeviceBytesAsUtf8("korvoctl replace " + m.ref.row->mac + " " + fresh.mac));
            } else if (m.atAddress != nullptr) {
                AddForRow(FindingKind::TableAddressTaken, m.ref, {m.ref.row->mac, m.atAddress->mac},
                          Text(TextId::SiteTableAddressTaken, {controller, position, m.ref.row->mac,
                                                               AddressText(m.ref.row->ip), DeviceLabel(*m.atAddress)}));
            } else {
                AddForRow(FindingKind::TableCameraMissing, m.ref, {m.ref.row->mac},
                          Text(TextId::SiteTableCameraMissing,
                               {controller, position, m.ref.row->mac, AddressText(m.ref.row->ip)}));
            }
        }
        for (const DeviceRecord* camera : m_unassigned) {
            if (replacements.count(camera) == 0)
                Add(FindingKind::CameraUnassigned, {camera->mac},
                    Text(TextId::SiteCameraUnassigned, {DeviceLabel(*camera)}));
        }
    }

    void Devices()
    {
        for (const DeviceRecord* device : AllDevices()) {
            // A zero gateway or mask means there is nothing to compare, so such devices are passed
            // over.
            if (!IsZero(device->gateway) && !IsZero(device->mask) &&
                !SameSubnet(device->gateway, device->ip, device->mask)) {
                Add(FindingKind::GatewayOutsideSubnet, {device->mac},
                    Text(TextId::SiteGatewayOutsideSubnet,
                         {DeviceLabel(*device), AddressText(device->gateway), SubnetText(device->ip, device->mask)}));
            }
        }
        // Without a card list every device would seem to be outside the PC's subnets, so the check
        // is left out.
        if (m_site.cards.empty())
            return;
        for (const DeviceRecord* device : AllDevices()) {
            const bool onCard = std::any_of(m_site.cards.begin(), m_site.cards.end(), [&](const platform::NetworkCard& c) {
                // A prefix of 24 gives (1 << 8) - 1 = 0xFF, inverted to 0xFFFFFF00. The ends are
                // handled apart because a shift by 32 bits is undefined.
                const std::uint32_t mask = c.prefixLength <= 0    ? 0u
                                           : c.prefixLength >= 32 ? 0xFFFFFFFFu
                                                                  : ~((1u << (32 - c.prefixLength)) - 1u);
                // The card's address is compared with Value(), so it must have its first octet in
                // the highest byte as well. A card with prefix 0 is ignored, since a zero mask
                // would match every device.
                return mask != 0 && (c.address & mask) == (Value(device->ip) & mask);
            });
            if (!onCard)
                Add(FindingKind::OutsidePcSubnets, {device->mac},
                    Text(TextId::SiteOutsidePcSubnets, {DeviceLabel(*device)}));
        }
    }

    void SoftwareMix()
    {
        std::map<std::string, std::vector<const DeviceRecord*>> byModel;
        for (const DeviceRecord& camera : m_site.cameras)
            byModel[camera.model].push_back(&camera);
        for (const auto& [model, cameras] : byModel) {
            std::map<std::string, std::vector<std::string>> byVersion;
            for (const DeviceRecord* camera : cameras)
                byVersion[camera->version].push_back(camera->mac);
            if (byVersion.size() < 2)
                continue;
            std::vector<std::string> macs;
            std::vector<std::string> versions;
            for (const auto& [version, ofVersion] : byVersion) {
                versions.push_back(version + " (" + std::to_string(ofVersion.size()) + ")");
                macs.insert(macs.end(), ofVersion.begin(), ofVersion.end());
            }
            Add(FindingKind::SoftwareMix, macs, Text(TextId::SiteSoftwareMix, {model, JoinWithCommas(versions)}));
        }
    }

    struct Missing {
        RowRef ref;
        const DeviceRecord* atAddress;  // the camera that answered at the row's address, or null
    };

    // A reference, not a copy: the pointers in the members below point into this object.
    const SiteInput& m_site;
    UiLanguage m_language;
    std::map<std::string, const DeviceRecord*> m_cameraByMac;
    std::map<std::string, const DeviceRecord*> m_controllerByMac;
    // Lower-case MACs of the non-empty rows, from all the tables that were checked.
    std::set<std::string> m_namedMacs;
    std::vector<Missing> m_missing;
    std::vector<const DeviceRecord*> m_unassigned;
    std::vector<SiteFinding> m_findings;
};

}  // namespace

// Returns string literals, so the caller frees nothing. The switch has no default; a value outside
// the enumerators falls through to "unknown", and a new kind needs its own case here.
const char* FindingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::AddressConflict: return "address-conflict";
    case FindingKind::TableCameraMissing: return "table-camera-missing";
    case FindingKind::TableAddressStale: return "table-address-stale";
    case FindingKind::TableAddressTaken: return "table-address-taken";
    case FindingKind::TableDuplicate: return "table-duplicate";
    case FindingKind::CameraUnassigned: return "camera-unassigned";
    case FindingKind::CameraOtherSubnet: return "camera-other-subnet";
    case FindingKind::GatewayOutsideSubnet: return "gateway-outside-subnet";
    case FindingKind::OutsidePcSubnets: return "outside-pc-subnets";
    case FindingKind::NameDiffers: return "name-differs";
    case FindingKind::AnsweredTwice: return "answered-twice";
    case FindingKind::SoftwareMix: return "software-mix";
    case FindingKind::CameraReplaced: return "camera-replaced";
    }
    return "unknown";
}

const char* FindingSeverityName(FindingSeverity severity)
{
    switch (severity) {
    case FindingSeverity::Error: return "error";
    case FindingSeverity::Warning: return "warning";
    case FindingSeverity::Note: return "note";
    }
    return "unknown";
}

// Kinds not listed here are errors, so a new FindingKind counts as an error until it is given a
// case.
FindingSeverity SeverityOf(FindingKind kind)
{
    switch (kind) {
    case FindingKind::CameraUnassigned:
    case FindingKind::GatewayOutsideSubnet:
    case FindingKind::OutsidePcSubnets:
        return FindingSeverity::Warning;
    case FindingKind::NameDiffers:
    case FindingKind::SoftwareMix:
        return FindingSeverity::Note;
    default:
        return FindingSeverity::Error;
    }
}

std::vector<SiteFinding> CheckSite(const SiteInput& site, UiLanguage language)
{
    // The temporary Checker lives until Run has returned, and the findings own their texts and
    // MACs, so the result does not depend on the site input afterwards.
    return Checker(site, language).Run();
}

// True for an empty list, and also when there are just warnings and notes.
bool SiteHasNoError(const std::vector<SiteFinding>& findings)
{
    return std::none_of(findings.begin(), findings.end(),
                        [](const SiteFinding& f) { return f.severity == FindingSeverity::Error; });
}

}  // namespace korvo
