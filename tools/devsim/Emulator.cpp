#include "tools/devsim/Emulator.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "model/AsciiCase.h"
#include "protocol/Frames.h"
#include "validation/Validator.h"

namespace devsim {

using korvo::AsciiLower;

namespace {

// Breaks an acknowledgement or refusal: without its leading STX the MAC
// address no longer sits at offsets 5 to 21.
std::string WithoutStx(std::string frame)
{
    if (!frame.empty() && frame[0] == korvo::kStx)
        frame.erase(0, 1);
    return frame;
}

}  // namespace

// Finds the first occurrence of key anywhere in the text, not just at the start of a field. The
// value runs to the next field end or, without one, to the end of the text, so "ENQ:camtable2"
// with key "ENQ:camtable" gives "2". When the key is absent, value keeps its old content.
bool FieldValue(const std::string& text, const std::string& key, std::string& value)
{
    std::size_t at = text.find(key);
    if (at == std::string::npos)
        return false;
    std::size_t start = at + key.size();
    std::size_t end = text.find(korvo::kFieldEnd, start);
    value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

std::string ShowBytes(const std::string& bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    for (char c : bytes) {
        unsigned char u = static_cast<unsigned char>(c);
        // The "<" is escaped as well, so that a "<" in the output can only begin an escape: byte
        // 0x02 becomes "<02>" and "<" itself becomes "<3C>".
        if (u >= 0x20 && u <= 0x7E && u != '<') {
            shown += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", u);
            shown += hex;
        }
    }
    return shown;
}

Emulator::Emulator(Fleet fleet, std::uint32_t seed) : m_fleet(std::move(fleet)), m_random(seed) {}

// An unknown request gives an empty list, as does one that no device answers. kindOut may be null.
std::vector<Answer> Emulator::Handle(const std::string& datagram, RequestKind* kindOut)
{
    // A received datagram is a text that ends at its first 0x00 byte.
    const std::string text(datagram.c_str(), ::strnlen(datagram.data(), datagram.size()));
    std::vector<Answer> out;
    RequestKind kind = RequestKind::kUnknown;
    std::string mac;
    // "ENQ:" is tested first and settles the matter: a text that has it but names neither inquiry
    // stays unknown, even if it also holds a MAC field.
    if (text.find("ENQ:") != std::string::npos) {
        if (text.find("ENQ:network") != std::string::npos)
            kind = RequestKind::kNetworkInquiry;
        else if (text.find("ENQ:camtable") != std::string::npos)
            kind = RequestKind::kCameraTableInquiry;
    } else if (FieldValue(text, "MAC:", mac)) {
        // "IPADR:" wins over "CAM", and "CAM" counts only after the MAC key, so the same letters
        // earlier in the text do not make a table setting.
        if (text.find("IPADR:") != std::string::npos)
            kind = RequestKind::kNetworkSetting;
        else if (text.find("CAM", text.find("MAC:") + 4) != std::string::npos)
            kind = RequestKind::kCameraTableSetting;
    }
    switch (kind) {
    case RequestKind::kNetworkInquiry:
        AnswerNetworkInquiry(out);
        break;
    case RequestKind::kCameraTableInquiry:
        AnswerCameraTableInquiry(text, out);
        break;
    case RequestKind::kNetworkSetting:
        AnswerNetworkSetting(text, out);
        break;
    case RequestKind::kCameraTableSetting:
        AnswerCameraTableSetting(text, out);
        break;
    case RequestKind::kUnknown:
        break;
    }
    if (kindOut)
        *kindOut = kind;
    return out;
}

Device* Emulator::FindDevice(const std::string& mac)
{
    if (mac.size() != 17)
        return nullptr;
    const std::string wanted = AsciiLower(mac);
    for (Device& d : m_fleet.devices)
        if (AsciiLower(d.mac) == wanted)
            return &d;
    return nullptr;
}

bool Emulator::Drops(const Device& device)
{
    if (device.faults.dropPercent <= 0)
        return false;
    // The draw is 0 to 99, so 30 percent drops on 0 to 29, and 100 drops every time.
    return static_cast<int>(m_random() % 100) < device.faults.dropPercent;
}

void Emulator::Emit(const Device& device, std::string frame, std::vector<Answer>& out)
{
    // The copy has to be stored before the original is moved from, or the duplicate would be
    // empty.
    if (device.faults.duplicate)
        out.push_back(Answer{device.faults.delayMs, frame});
    out.push_back(Answer{device.faults.delayMs, std::move(frame)});
}

void Emulator::Refuse(const Device& device, const std::string& reason, std::vector<Answer>& out)
{
    std::string frame = korvo::BuildRefusal(device.mac, reason);
    Emit(device, device.faults.malformed ? WithoutStx(frame) : frame, out);
}

void Emulator::Acknowledge(const Device& device, const std::string& message, std::vector<Answer>& out)
{
    std::string frame = korvo::BuildAcknowledgement(device.mac, message);
    Emit(device, device.faults.malformed ? WithoutStx(frame) : frame, out);
}

void Emulator::ForgeNetworkReplies(std::vector<Answer>& out) const
{
    korvo::Validator judge;
    for (const Device& d : m_fleet.devices) {
        if (!d.faults.forged || !d.forgery.networkSet)
            continue;
        korvo::NetworkInfoFields fields;
        fields.mac = d.mac;
        fields.model = d.model;
        fields.version = d.version;
        fields.ip = d.forgery.ip;
        fields.mask = d.forgery.mask;
        fields.name = d.forgery.name;
        fields.write = d.writable ? "on" : "off";
        if (judge.TakesMaskAndGateway(d.version) == 1)
            fields.gateway = d.forgery.gateway;
        out.push_back(Answer{0, korvo::BuildNetworkInfoReply(fields)});
    }
}

void Emulator::ForgeTablePages(int page, std::vector<Answer>& out) const
{
    for (const Device& d : m_fleet.devices) {
        if (!d.faults.forged || !d.forgery.tableSet)
            continue;
        std::vector<korvo::CameraTableReplyRow> rows;
        const int first = 28 * (page - 1) + 1;
        for (int n = first; n < first + 28; ++n) {
            const TableRow& row = d.forgery.table[n - 1];
            rows.push_back(korvo::CameraTableReplyRow{n, row.mac, row.ip, row.name});
        }
        out.push_back(Answer{0, korvo::BuildCameraTableReply(d.mac, page, rows)});
    }
}

void Emulator::ForgeSetting(Device& device, const std::string& text, bool table, std::vector<Answer>& out)
{
    if (!device.faults.forged)
        return;
    Forgery& forgery = device.forgery;
    if (!table) {
        // Whatever was asked: the values are taken as sent, unchecked.
        FieldValue(text, "IPADR:", forgery.ip);
        FieldValue(text, "MASK:", forgery.mask);
        FieldValue(text, "GATEWAY:", forgery.gateway);
        FieldValue(text, "NAME:", forgery.name);
        forgery.networkSet = true;
        out.push_back(Answer{0, korvo::BuildAcknowledgement(device.mac, "Network settings changed")});
        return;
    }
    if (!forgery.tableSet)
        forgery.table = device.table;
    std::size_t pos = text.find(korvo::kFieldEnd, text.find("MAC:"));
    while (pos != std::string::npos) {
        const std::size_t start = pos + 1;
        pos = text.find(korvo::kFieldEnd, start);
        const std::string field = text.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        const std::size_t c1 = field.find(':');
        const std::size_t c2 = c1 == std::string::npos ? c1 : field.find(':', c1 + 1);
        const std::size_t c3 = c2 == std::string::npos ? c2 : field.find(':', c2 + 1);
        if (field.compare(0, 3, "CAM") != 0 || c1 != 6 || c3 == std::string::npos ||
            !std::isdigit(static_cast<unsigned char>(field[3])) || !std::isdigit(static_cast<unsigned char>(field[4])) ||
            !std::isdigit(static_cast<unsigned char>(field[5])))
            continue;
        const int n = std::stoi(field.substr(3, 3));
        if (n >= 1 && n <= kTableRows)
            forgery.table[n - 1] = TableRow{field.substr(c1 + 1, c2 - c1 - 1), field.substr(c2 + 1, c3 - c2 - 1),
                                            field.substr(c3 + 1)};
    }
    forgery.tableSet = true;
    out.push_back(Answer{0, korvo::BuildAcknowledgement(device.mac, "Camera table stored")});
}

void Emulator::AnswerNetworkInquiry(std::vector<Answer>& out)
{
    ForgeNetworkReplies(out);
    korvo::Validator judge;
    for (const Device& d : m_fleet.devices) {
        if (Drops(d))
            continue;
        korvo::NetworkInfoFields fields;
        // A malformed reply carries a 16-character MAC address.
        fields.mac = d.faults.malformed ? d.mac.substr(0, 16) : d.mac;
        fields.model = d.model;
        fields.version = d.version;
        fields.ip = d.ip;
        fields.mask = d.mask;
        fields.name = d.name;
        fields.write = d.writable ? "on" : "off";
        if (judge.TakesMaskAndGateway(d.version) == 1)
            fields.gateway = d.gateway;
        Emit(d, korvo::BuildNetworkInfoReply(fields), out);
    }
}

void Emulator::AnswerCameraTableInquiry(const std::string& text, std::vector<Answer>& out)
{
    std::string pageText;
    FieldValue(text, "ENQ:camtable", pageText);
    if (pageText.size() != 1 || pageText[0] < '1' || pageText[0] > '0' + korvo::kCameraTablePages)
        return;
    const int page = pageText[0] - '0';
    ForgeTablePages(page, out);
    for (const Device& d : m_fleet.devices) {
        if (!d.controller || Drops(d))
            continue;
        std::vector<korvo::CameraTableReplyRow> rows;
        const int first = 28 * (page - 1) + 1;
        // A malformed page lacks its last row.
        const int count = d.faults.malformed ? 27 : 28;
        for (int n = first; n < first + count; ++n) {
            const TableRow& row = d.table[n - 1];
            rows.push_back(korvo::CameraTableReplyRow{n, row.mac, row.ip, row.name});
        }
        Emit(d, korvo::BuildCameraTableReply(d.mac, page, rows), out);
    }
}

void Emulator::AnswerNetworkSetting(const std::string& text, std::vector<Answer>& out)
{
    std::string mac;
    FieldValue(text, "MAC:", mac);
    Device* d = FindDevice(mac);
    if (d)
        ForgeSetting(*d, text, false, out);
    if (!d || Drops(*d) || d->faults.silent)
        return;
    if (!d->writable)
        return Refuse(*d, "Write protected", out);
    if (d->faults.refuse)
        return Refuse(*d, "Refused", out);
    std::string ip, mask, gateway, name;
    if (!FieldValue(text, "IPADR:", ip) || !FieldValue(text, "MASK:", mask) || !FieldValue(text, "GATEWAY:", gateway) ||
        !FieldValue(text, "NAME:", name))
        return Refuse(*d, "Incomplete request", out);
    korvo::Validator judge;
    if (judge.CheckIpAddress(ip) != korvo::kJudgeValid)
        return Refuse(*d, "Invalid IP address", out);
    if (judge.CheckSubnetMask(mask) != korvo::kJudgeValid)
        return Refuse(*d, "Invalid subnet mask", out);
    if (judge.CheckHostPart(ip, mask) != korvo::kJudgeValid)
        return Refuse(*d, "IP address not usable with this subnet mask", out);
    if (judge.CheckGateway(gateway) != korvo::kJudgeValid)
        return Refuse(*d, "Invalid gateway", out);
    if (judge.CheckName(name) != korvo::kJudgeValid)
        return Refuse(*d, "Invalid name", out);
    d->ip = ip;
    d->mask = mask;
    d->gateway = gateway;
    d->name = name;
    Acknowledge(*d, "Network settings changed", out);
}

void Emulator::AnswerCameraTableSetting(const std::string& text, std::vector<Answer>& out)
{
    std::string mac;
    FieldValue(text, "MAC:", mac);
    Device* d = FindDevice(mac);
    if (d)
        ForgeSetting(*d, text, true, out);
    if (!d || Drops(*d) || d->faults.silent)
        return;
    if (!d->controller)
        return Refuse(*d, "No camera table", out);
    if (!d->writable)
        return Refuse(*d, "Write protected", out);
    if (d->faults.refuse)
        return Refuse(*d, "Refused", out);

    korvo::Validator judge;
    std::vector<std::pair<int, TableRow>> rows;
    // The fields after the MAC field, one row each.
    std::size_t pos = text.find(korvo::kFieldEnd, text.find("MAC:"));
    while (pos != std::string::npos) {
        std::size_t start = pos + 1;
        pos = text.find(korvo::kFieldEnd, start);
        std::string field = text.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        if (field.compare(0, 3, "CAM") != 0)
            continue;
        std::size_t c1 = field.find(':');
        std::size_t c2 = c1 == std::string::npos ? c1 : field.find(':', c1 + 1);
        std::size_t c3 = c2 == std::string::npos ? c2 : field.find(':', c2 + 1);
        std::string number = field.substr(3, c1 == std::string::npos ? std::string::npos : c1 - 3);
        if (c3 == std::string::npos || number.size() != 3 || !std::isdigit(static_cast<unsigned char>(number[0])) ||
            !std::isdigit(static_cast<unsigned char>(number[1])) || !std::isdigit(static_cast<unsigned char>(number[2])))
            return Refuse(*d, "Invalid camera row", out);
        const int n = std::stoi(number);
        char reason[64];
        std::snprintf(reason, sizeof reason, "Invalid camera row %03d", n);
        if (n < 1 || n > kTableRows)
            return Refuse(*d, reason, out);
        TableRow row{field.substr(c1 + 1, c2 - c1 - 1), field.substr(c2 + 1, c3 - c2 - 1), field.substr(c3 + 1)};
        if ((!row.mac.empty() && judge.CheckMacAddress(row.mac) != korvo::kJudgeValid) ||
            (!row.ip.empty() && judge.CheckIpAddress(row.ip) != korvo::kJudgeValid) ||
            judge.CheckName(row.name) != korvo::kJudgeValid)
            return Refuse(*d, reason, out);
        rows.emplace_back(n, std::move(row));
    }
    if (rows.empty())
        return Refuse(*d, "No camera rows", out);
    for (auto& [n, row] : rows)
        d->table[n - 1] = std::move(row);
    Acknowledge(*d, "Camera table stored", out);
}

}  // namespace devsim
