#include "tools/devsim/Hostile.h"

#include <string>

#include "protocol/Frames.h"

namespace devsim {

namespace {

constexpr int kSecondReplyDelayMs = 300;
constexpr int kLatePageDelayMs = 1500;
constexpr int kSecondAnswerDelayMs = 400;
constexpr std::size_t kLongNoteBytes = 4000;

// A reply every rule accepts, for a device of our own.
korvo::NetworkInfoFields SoundReply(const std::string& mac, const std::string& name)
{
    korvo::NetworkInfoFields fields;
    fields.mac = mac;
    fields.model = "IPCARD";
    fields.version = "2.10";
    fields.ip = "10.231.9.1";
    fields.mask = "255.255.255.0";
    fields.gateway = std::string("10.231.9.254");
    fields.name = name;
    fields.write = "on";
    return fields;
}

// The rows of page p (1 to 4) with the given name and no camera.
std::vector<korvo::CameraTableReplyRow> PageRows(int page, const std::string& name)
{
    std::vector<korvo::CameraTableReplyRow> rows;
    const int first = 28 * (page - 1) + 1;
    for (int n = first; n < first + 28; ++n)
        rows.push_back(korvo::CameraTableReplyRow{n, "", "", name});
    return rows;
}

}  // namespace

HostileHost::HostileHost(const Fleet& fleet, int floodCount) : m_floodCount(floodCount)
{
    for (const Device& d : fleet.devices) {
        if (d.controller) {
            if (!m_firstController)
                m_firstController = &d;
        } else if (!m_firstCamera) {
            m_firstCamera = &d;
        } else if (!m_secondCamera) {
            m_secondCamera = &d;
        }
    }
}

std::vector<Answer> HostileHost::Handle(const std::string& text, RequestKind kind) const
{
    std::vector<Answer> out;
    switch (kind) {
    case RequestKind::kNetworkInquiry:
        AnswerNetworkInquiry(out);
        break;
    case RequestKind::kCameraTableInquiry:
        AnswerCameraTableInquiry(text, out);
        break;
    case RequestKind::kNetworkSetting:
    case RequestKind::kCameraTableSetting:
        AnswerSetting(text, kind, out);
        break;
    case RequestKind::kUnknown:
        break;
    }
    return out;
}

void HostileHost::AnswerNetworkInquiry(std::vector<Answer>& out) const
{
    if (m_firstCamera) {
        korvo::NetworkInfoFields forged = SoundReply(m_firstCamera->mac, "forged");
        forged.ip = "10.231.9.9";
        out.push_back(Answer{kSecondReplyDelayMs, korvo::BuildNetworkInfoReply(forged)});
    }
    // Seventeen characters, as a MAC address has.
    out.push_back(Answer{0, korvo::BuildNetworkInfoReply(SoundReply("=cmd|'/C calc'!A0", "formula"))});
    out.push_back(Answer{0, korvo::BuildNetworkInfoReply(SoundReply("02-EE-EE-00-00-02", "a,b\nc"))});
    out.push_back(Answer{0, korvo::BuildNetworkInfoReply(SoundReply("02-EE-EE-00-00-03", "\x1b]0;pwn\x07"))});
    korvo::NetworkInfoFields badVersion = SoundReply("02-EE-EE-00-00-04", "version");
    badVersion.version = "\x07\x07\x07\x07";
    out.push_back(Answer{0, korvo::BuildNetworkInfoReply(badVersion)});
    out.push_back(Answer{0, korvo::BuildNetworkInfoReply(SoundReply(kHostileNewcomerMac, kHostileNewcomerName))});

    // Every byte value but 0x00 (which would end the text at once); the
    // flood is to reach the connection log, which takes every datagram.
    std::string junk(kFloodDatagramBytes, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>(1 + i % 255);
    for (int i = 0; i < m_floodCount; ++i)
        out.push_back(Answer{i * kFloodSpacingMs, junk});
}

void HostileHost::AnswerCameraTableInquiry(const std::string& text, std::vector<Answer>& out) const
{
    std::string pageText;
    FieldValue(text, "ENQ:camtable", pageText);
    if (!m_firstController || pageText.size() != 1 || pageText[0] < '1' || pageText[0] > '0' + korvo::kCameraTablePages)
        return;
    const int page = pageText[0] - '0';
    const int otherPage = page % korvo::kCameraTablePages + 1;
    const std::string& controller = m_firstController->mac;
    out.push_back(Answer{0, korvo::BuildCameraTableReply(controller, page, PageRows(otherPage, "wrong"))});
    if (m_firstCamera)
        out.push_back(Answer{0, korvo::BuildCameraTableReply(m_firstCamera->mac, page, PageRows(page, "camera"))});
    out.push_back(Answer{kLatePageDelayMs, korvo::BuildCameraTableReply(controller, page, PageRows(page, "forged"))});
}

void HostileHost::AnswerSetting(const std::string& text, RequestKind kind, std::vector<Answer>& out) const
{
    const std::string asked = korvo::SettingRequestMac(text);
    const Device* bystander = m_secondCamera;
    if (bystander && bystander->mac == asked)
        bystander = m_firstCamera;
    if (bystander)
        out.push_back(Answer{0, korvo::BuildAcknowledgement(bystander->mac, std::string("ACK: not really"))});
    // A second answer only to a network setting: a camera table write sends
    // its frames one after another, and a refusal that overtook the next
    // frame's answer would be that frame's answer to anybody.
    if (!asked.empty() && kind == RequestKind::kNetworkSetting)
        out.push_back(Answer{kSecondAnswerDelayMs,
                             korvo::BuildRefusal(asked, "ACK: \x1b[2J\x1b]52;c;cHduZWQ=\x07" +
                                                            std::string(kLongNoteBytes, 'x'))});
}

}  // namespace devsim
