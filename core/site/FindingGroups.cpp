#include "site/FindingGroups.h"

#include <algorithm>
#include <bit>
#include <map>
#include <set>

#include "model/AsciiCase.h"
#include "model/DottedAddress.h"
#include "site/SiteReplace.h"
#include "site/SentenceFill.h"
#include "texts/ShownText.h"

namespace korvo {

namespace {

std::uint32_t Value(const Address4& a)
{
    return (std::uint32_t{a[0]} << 24) | (std::uint32_t{a[1]} << 16) | (std::uint32_t{a[2]} << 8) | std::uint32_t{a[3]};
}

Address4 FromValue(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

// A device's mask, or /24 where it reports none.
std::uint32_t MaskOf(const Address4& mask)
{
    const std::uint32_t m = Value(mask);
    return m == 0 ? 0xFFFFFF00u : m;
}

// "192.168.1.0/24"
std::string SubnetText(const Address4& ip, const Address4& mask)
{
    const std::uint32_t m = MaskOf(mask);
    return AddressText(FromValue(Value(ip) & m)) + "/" + std::to_string(std::popcount(m));
}

const DeviceRecord* DeviceOf(const SiteInput& site, const std::string& mac)
{
    for (const auto* devices : {&site.cameras, &site.controllers}) {
        for (const DeviceRecord& d : *devices) {
            if (SameMacAddress(d.mac, mac))
                return &d;
        }
    }
    return nullptr;
}

// "CAM001 (02-4B-56-00-00-01)" in UTF-8; the MAC alone for a device that
// did not answer or has no name.
std::string Label(const SiteInput& site, const std::string& mac, const std::string& name = {})
{
    const DeviceRecord* device = DeviceOf(site, mac);
    const std::string& shownName = device != nullptr ? device->name : name;
    return DeviceBytesAsUtf8(shownName.empty() ? mac : shownName + " (" + mac + ")");
}

void AddOnce(std::vector<std::string>& list, const std::string& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// The table row a finding names, as "CTL01 (MAC) Group1-3".
std::string RowText(const SiteInput& site, const SiteFinding& f)
{
    return Label(site, f.controller) + " " + f.position;
}

// The row's address a table finding's camera row holds: from the table read.
const CameraTableEntry* RowOf(const SiteInput& site, const SiteFinding& f)
{
    for (const SiteTable& table : site.tables) {
        if (SameMacAddress(table.controllerMac, f.controller) && f.cameraNumber > 0 &&
            static_cast<std::size_t>(f.cameraNumber) <= table.rows.size())
            return &table.rows[static_cast<std::size_t>(f.cameraNumber - 1)];
    }
    return nullptr;
}

class Grouper {
public:
    Grouper(const std::vector<SiteFinding>& findings, const SiteInput& site, UiLanguage language)
        : m_findings(findings), m_site(site), m_language(language)
    {
    }

    std::vector<FindingGroup> Run()
    {
        std::map<std::string, std::size_t> groupOfKey;
        for (std::size_t i = 0; i < m_findings.size(); ++i) {
            const SiteFinding& f = m_findings[i];
            const std::string key = FindingGroupKey(f, i, m_site);
            const auto [at, added] = groupOfKey.emplace(key, m_groups.size());
            if (added) {
                FindingGroup group;
                group.kind = f.kind;
                group.severity = f.severity;
                m_groups.push_back(group);
            }
            FindingGroup& group = m_groups[at->second];
            group.members.push_back(i);
            for (const std::string& mac : f.macs)
                AddOnce(group.macs, mac);
            if (!f.controller.empty() && f.cameraNumber > 0)
                group.rows.push_back({f.controller, f.position, f.cameraNumber});
        }
        for (FindingGroup& group : m_groups)
            Say(group);
        return std::move(m_groups);
    }

private:
    std::string Text(TextId id, const std::vector<std::string>& values) const
    {
        return FillSentence(LoadText(id, m_language), values);
    }

    std::string Rows(const FindingGroup& group) const
    {
        std::vector<std::string> places;
        for (std::size_t i : group.members)
            places.push_back(RowText(m_site, m_findings[i]));
        return JoinWithCommas(places);
    }

    std::string Devices(const FindingGroup& group) const
    {
        std::vector<std::string> labels;
        for (const std::string& mac : group.macs)
            labels.push_back(Label(m_site, mac));
        return JoinWithCommas(labels);
    }

    void Say(FindingGroup& group) const
    {
        const SiteFinding& first = m_findings[group.members.front()];
        const std::string count = std::to_string(group.members.size());
        const bool one = group.members.size() == 1;
        group.text = first.text;
        group.command = one ? first.fix : std::string();
        switch (group.kind) {
        case FindingKind::OutsidePcSubnets: {
            const DeviceRecord* device = first.macs.empty() ? nullptr : DeviceOf(m_site, first.macs.front());
            if (device == nullptr)
                break;
            if (!one)
                group.text = Text(TextId::GroupOutsidePcSubnets, {std::to_string(group.macs.size()),
                                                                  SubnetText(device->ip, device->mask)});
            Address4 card{};
            Address4 mask{};
            if (CardAddressForSubnet(m_site, device->ip, device->mask, card, mask))
                group.fixWords = Text(TextId::GroupOutsidePcSubnetsFix, {AddressText(card), AddressText(mask)});
            break;
        }
        case FindingKind::TableAddressStale: {
            const DeviceRecord* camera = DeviceOf(m_site, first.macs.front());
            if (camera == nullptr)
                break;
            std::vector<std::string> oldAddresses;
            for (std::size_t i : group.members) {
                if (const CameraTableEntry* row = RowOf(m_site, m_findings[i]))
                    AddOnce(oldAddresses, AddressText(row->ip));
            }
            if (!one)
                group.text = Text(TextId::GroupTableAddressStale, {Label(m_site, camera->mac), AddressText(camera->ip),
                                                                   count, JoinWithCommas(oldAddresses), Rows(group)});
            group.fixWords = Text(TextId::GroupTableAddressStaleFix, {AddressText(camera->ip)});
            group.command = "korvoctl check --fix-stale";
            break;
        }
        case FindingKind::TableCameraMissing:
            if (!one)
                group.text = Text(TextId::GroupTableCameraMissing, {Label(m_site, first.macs.front()), count, Rows(group)});
            break;
        case FindingKind::NameDiffers: {
            const DeviceRecord* camera = DeviceOf(m_site, first.macs.front());
            if (!one && camera != nullptr)
                group.text = Text(TextId::GroupNameDiffers, {Label(m_site, camera->mac),
                                                             DeviceBytesAsUtf8(camera->name), count, Rows(group)});
            break;
        }
        case FindingKind::CameraOtherSubnet: {
            const DeviceRecord* controller = DeviceOf(m_site, first.controller);
            if (!one && controller != nullptr) {
                std::vector<std::string> positions;
                for (std::size_t i : group.members)
                    positions.push_back(m_findings[i].position);
                group.text = Text(TextId::GroupCameraOtherSubnet, {Label(m_site, controller->mac), count,
                                                                   SubnetText(controller->ip, controller->mask),
                                                                   JoinWithCommas(positions)});
            }
            break;
        }
        case FindingKind::CameraUnassigned:
            if (!one)
                group.text = Text(TextId::GroupCameraUnassigned, {count, Devices(group)});
            break;
        case FindingKind::GatewayOutsideSubnet: {
            const DeviceRecord* device = DeviceOf(m_site, first.macs.front());
            if (!one && device != nullptr)
                group.text = Text(TextId::GroupGatewayOutsideSubnet, {count, AddressText(device->gateway),
                                                                      SubnetText(device->ip, device->mask),
                                                                      Devices(group)});
            break;
        }
        default:
            break;
        }
    }

    const std::vector<SiteFinding>& m_findings;
    const SiteInput& m_site;
    UiLanguage m_language;
    std::vector<FindingGroup> m_groups;
};

}  // namespace

std::string FindingGroupKey(const SiteFinding& finding, std::size_t position, const SiteInput& site)
{
    const std::string kind = std::string(FindingKindName(finding.kind)) + " ";
    const std::string device = finding.macs.empty() ? std::string() : AsciiLower(finding.macs.front());
    switch (finding.kind) {
    case FindingKind::OutsidePcSubnets: {
        const DeviceRecord* d = DeviceOf(site, device);
        return d != nullptr ? kind + SubnetText(d->ip, d->mask) : kind + device;
    }
    case FindingKind::TableAddressStale:
    case FindingKind::TableCameraMissing:
    case FindingKind::NameDiffers:
        return kind + device;
    case FindingKind::CameraOtherSubnet:
        return kind + AsciiLower(finding.controller);
    case FindingKind::CameraUnassigned:
        return kind;
    case FindingKind::GatewayOutsideSubnet: {
        const DeviceRecord* d = DeviceOf(site, device);
        return d != nullptr ? kind + AddressText(d->gateway) + " " + SubnetText(d->ip, d->mask) : kind + device;
    }
    default:
        return kind + "#" + std::to_string(position);
    }
}

std::vector<FindingGroup> GroupFindings(const std::vector<SiteFinding>& findings, const SiteInput& site,
                                        UiLanguage language)
{
    return Grouper(findings, site, language).Run();
}

bool CardAddressForSubnet(const SiteInput& site, const Address4& deviceAddress, const Address4& deviceMask,
                          Address4& cardAddress, Address4& cardMask)
{
    const std::uint32_t mask = MaskOf(deviceMask);
    if (std::popcount(mask) >= 31)
        return false;
    const std::uint32_t net = Value(deviceAddress) & mask;
    const std::uint32_t broadcast = net | ~mask;
    std::set<std::uint32_t> used;
    for (const auto* devices : {&site.cameras, &site.controllers}) {
        for (const DeviceRecord& d : *devices) {
            used.insert(Value(d.ip));
            used.insert(Value(d.gateway));
        }
    }
    for (const SiteTable& table : site.tables) {
        for (const CameraTableEntry& row : table.rows)
            used.insert(Value(row.ip));
    }
    for (const Address4& pc : site.pcAddresses)
        used.insert(Value(pc));
    // From the top down, at most a /16's worth of addresses looked at.
    for (std::uint32_t candidate = broadcast - 1, looked = 0; candidate > net && looked < 65536; --candidate, ++looked) {
        if (used.count(candidate) == 0) {
            cardAddress = FromValue(candidate);
            cardMask = FromValue(mask);
            return true;
        }
    }
    return false;
}

std::vector<std::size_t> GroupOfEachFinding(const std::vector<FindingGroup>& groups, std::size_t findingCount)
{
    std::vector<std::size_t> groupOf(findingCount, 0);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t i : groups[g].members) {
            if (i < findingCount)
                groupOf[i] = g;
        }
    }
    return groupOf;
}

}  // namespace korvo
