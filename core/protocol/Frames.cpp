/*
 * Builds the protocol's frames as byte strings and takes setting requests apart again. The
 * builders open with STX, append fields that each end in kFieldEnd, and close with ETX; the
 * readers split at the same byte, so a value that held it would be cut short. Camera rows share
 * one text form, written by BuildCameraTableRowText for requests and replies and read back by
 * CameraTableSettingRowsOf. The functions keep no state, and the readers answer malformed input
 * with an empty result or leave the field out.
 */
#include "protocol/Frames.h"

#include <algorithm>
#include <cstdio>

#include "model/DeviceRecord.h"

namespace korvo {

namespace {

std::string Open()
{
    return std::string(1, kStx);
}

// Without a message the MAC is followed directly by the closing 0xFF and ETX. A message that is
// set but empty still goes out, as a pair of quotes.
std::string Answer(const char* key, const std::string& mac, const std::optional<std::string>& message)
{
    std::string frame = Open();
    frame += key;
    frame += mac;
    if (message) {
        frame += kFieldEnd;
        frame += '"';
        frame += *message;
        frame += '"';
    }
    frame += kFieldEnd;
    frame += kEtx;
    return frame;
}

}  // namespace

void AppendField(std::string& frame, const std::string& key, const std::string& value)
{
    frame += key;
    frame += value;
    frame += kFieldEnd;
}

std::string BuildNetworkInquiry()
{
    std::string frame = Open();
    AppendField(frame, "ENQ:", "network");
    frame += kEtx;
    return frame;
}

std::string BuildNetworkSetting(const std::string& mac, const std::string& ip, const std::string& mask,
                                const std::string& gateway, const std::string& name)
{
    std::string frame = Open();
    AppendField(frame, "MAC:", mac);
    AppendField(frame, "IPADR:", ip);
    AppendField(frame, "MASK:", mask);
    AppendField(frame, "GATEWAY:", gateway);
    AppendField(frame, "NAME:", name);
    frame += kEtx;
    return frame;
}

std::string BuildCameraTableInquiry(int page)
{
    std::string frame = Open();
    AppendField(frame, "ENQ:", "camtable" + std::to_string(page));
    frame += kEtx;
    return frame;
}

std::string BuildCameraTableRowText(int cameraNumber, const std::string& mac, const std::string& ip,
                                    const std::string& name)
{
    char number[32];
    // Pads to three digits, so 7 gives "CAM007:". The reader expects the colon at offset 6, which
    // holds for numbers up to 999.
    std::snprintf(number, sizeof number, "CAM%03d:", cameraNumber);
    std::string row = number;
    row += mac;
    row += ':';
    row += ip;
    row += ':';
    row += name;
    return row;
}

std::vector<std::string> BuildCameraTableSettings(const std::string& controllerMac,
                                                  const std::vector<CameraTableSettingRow>& rows)
{
    // Sorts pointers, which spares copying the texts and leaves the caller's rows in their order.
    // They point into `rows` and are used only within this call.
    std::vector<const CameraTableSettingRow*> ordered;
    ordered.reserve(rows.size());
    for (const CameraTableSettingRow& row : rows) {
        if (row.tableIndex >= 0 && row.tableIndex < kCameraTableRows)
            ordered.push_back(&row);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CameraTableSettingRow* a, const CameraTableSettingRow* b) {
                         return a->tableIndex < b->tableIndex;
                     });

    std::vector<std::string> frames;
    // Frames are cut by count, not by table page: 30 valid rows give one frame of 28 and one of 2,
    // whatever their indexes. Each frame repeats the controller's MAC, so it can be read on its
    // own.
    for (std::size_t first = 0; first < ordered.size(); first += kRowsPerSettingFrame) {
        const std::size_t last = std::min(ordered.size(), first + kRowsPerSettingFrame);
        std::string frame = Open();
        AppendField(frame, "MAC:", controllerMac);
        for (std::size_t i = first; i < last; ++i) {
            const CameraTableSettingRow& row = *ordered[i];
            frame += BuildCameraTableRowText(row.tableIndex + 1, row.mac, row.ip, row.name);
            frame += kFieldEnd;
        }
        frame += kEtx;
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::string SettingField(const std::string& frame, const std::string& key)
{
    // STX stands directly before the first key; unless it is skipped, a leading "MAC:" would not
    // be found.
    std::size_t at = !frame.empty() && frame[0] == kStx ? 1 : 0;
    while (at < frame.size()) {
        std::size_t end = frame.find(kFieldEnd, at);
        if (end == std::string::npos) {
            end = frame.size();
        }
        // The length test keeps a match from reaching past the field's end. In STX "NAME:Hall"
        // 0xFF the field starts at 1 and ends at 10, so the value is the 10 - 1 - 5 = 4 characters
        // from offset 6.
        if (frame.compare(at, key.size(), key) == 0 && end - at >= key.size()) {
            return frame.substr(at + key.size(), end - at - key.size());
        }
        at = end + 1;
    }
    return {};
}

std::vector<CameraTableSettingRow> CameraTableSettingRowsOf(const std::string& frame)
{
    std::vector<CameraTableSettingRow> rows;
    std::size_t at = 0;
    while (at < frame.size()) {
        std::size_t end = frame.find(kFieldEnd, at);
        if (end == std::string::npos) {
            end = frame.size();
        }
        const std::string field = frame.substr(at, end - at);
        // Moves on before the checks below, since their `continue` would otherwise read the same
        // field forever.
        at = end + 1;
        // The size test comes first because it makes field[6] valid. The frame's first field still
        // carries its STX here and so drops out, as does the closing ETX.
        if (field.size() < 7 || field.compare(0, 3, "CAM") != 0 || field[6] != ':') {
            continue;
        }
        int number = 0;
        bool digits = true;
        for (std::size_t i = 3; i < 6; ++i) {
            // The sum runs on over characters that are no digits; `digits` then has the field
            // rejected, so a wrong number is not used.
            digits = digits && field[i] >= '0' && field[i] <= '9';
            number = number * 10 + (field[i] - '0');
        }
        const std::size_t macEnd = field.find(':', 7);
        const std::size_t ipEnd = macEnd == std::string::npos ? std::string::npos : field.find(':', macEnd + 1);
        if (!digits || number < 1 || number > kCameraTableRows || ipEnd == std::string::npos) {
            continue;
        }
        rows.push_back({number - 1, field.substr(7, macEnd - 7), field.substr(macEnd + 1, ipEnd - macEnd - 1),
                        field.substr(ipEnd + 1)});
    }
    return rows;
}

std::string SettingRequestMac(const std::string& frame)
{
    // Stricter than SettingField: the MAC must be the very first field, after an STX, and must be
    // closed by 0xFF. An inquiry, which starts with "ENQ:", therefore gives an empty text.
    const std::string head = std::string(1, kStx) + "MAC:";
    if (frame.compare(0, head.size(), head) != 0)
        return {};
    const std::size_t end = frame.find(kFieldEnd, head.size());
    if (end == std::string::npos)
        return {};
    return frame.substr(head.size(), end - head.size());
}

std::string BuildNetworkInfoReply(const NetworkInfoFields& fields)
{
    std::string frame = Open();
    AppendField(frame, "MAC:", fields.mac);
    AppendField(frame, "INFO:", "network");
    AppendField(frame, "MODEL:", fields.model);
    AppendField(frame, "SOFTVERSION:", fields.version);
    AppendField(frame, "IPADR:", fields.ip);
    AppendField(frame, "MASK:", fields.mask);
    AppendField(frame, "NAME:", fields.name);
    AppendField(frame, "WRITE:", fields.write);
    // Tests whether a gateway is set, not whether it has text: a set but empty one still sends the
    // bare key.
    if (fields.gateway)
        AppendField(frame, "GATEWAY:", *fields.gateway);
    frame += kEtx;
    return frame;
}

std::string BuildCameraTableReply(const std::string& controllerMac, int page,
                                  const std::vector<CameraTableReplyRow>& rows)
{
    std::string frame = Open();
    AppendField(frame, "MAC:", controllerMac);
    AppendField(frame, "INFO:", "camtable" + std::to_string(page));
    // Rows go out as given, with no sorting, range check or split into frames; the caller picks
    // those that belong to the page. `number` already counts from 1, unlike a setting row's
    // tableIndex.
    for (const CameraTableReplyRow& row : rows) {
        frame += BuildCameraTableRowText(row.number, row.mac, row.ip, row.name);
        frame += kFieldEnd;
    }
    frame += kEtx;
    return frame;
}

std::string BuildAcknowledgement(const std::string& mac, const std::optional<std::string>& message)
{
    return Answer("ACK:", mac, message);
}

std::string BuildRefusal(const std::string& mac, const std::optional<std::string>& message)
{
    return Answer("NAK:", mac, message);
}

}  // namespace korvo
