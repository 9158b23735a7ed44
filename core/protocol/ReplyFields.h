// Reading a received text, before anything of it is believed: what kind of
// reply it is (a frame's own kind field decides, never a name or a note),
// its fields' values up to the next 0xFF, and the checks a value from the
// network passes (MAC address, version, control bytes, dotted addresses,
// camera numbers). Used by the reply analysis (protocol/ReplyAnalysis.cpp);
// inline, since it runs for every datagram received.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/DeviceRecord.h"
#include "protocol/Frames.h"

namespace korvo {
namespace reply {

constexpr std::size_t kNpos = std::string_view::npos;

// A received datagram is a zero-terminated text.
inline std::string_view UpToZero(const std::string& text)
{
    const std::size_t end = text.find('\0');
    return end == std::string::npos ? std::string_view(text) : std::string_view(text.data(), end);
}

// The Validator's MAC comparison (same length, not empty, the case of A to
// Z ignored), compared from the end: the queue's MAC addresses share their
// maker's prefix, so two different devices differ in the last characters and
// the comparison for each queued device ends there.
inline bool SameMacText(const std::string& a, const std::string& b)
{
    if (a.empty() || a.size() != b.size())
        return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i] && lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A value taken up to the next 0xFF. Without a following 0xFF the value is
// empty and its length is negative, so only "at most n" rules pass.
struct FieldValue {
    std::string_view text;
    long length = -1;
};

// Finds the first occurrence of key; false when it is missing.
inline bool FindValue(std::string_view text, std::string_view key, FieldValue& value)
{
    const std::size_t at = text.find(key);
    if (at == kNpos)
        return false;
    const std::size_t start = at + key.size();
    const std::size_t end = text.find(kFieldEnd, start);
    if (end == kNpos) {
        value = FieldValue{};
    } else {
        value.text = text.substr(start, end - start);
        value.length = static_cast<long>(end - start);
    }
    return true;
}

// The number of the leading decimal digits after optional blanks and a sign
// (0 when there are none), reduced to its low 8 bits. Long digit runs wrap
// instead of overflowing.
inline std::uint8_t LowByte(std::string_view part)
{
    std::size_t i = 0;
    while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i])))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
        negative = part[i] == '-';
        ++i;
    }
    unsigned value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
        value = (value * 10 + static_cast<unsigned>(part[i] - '0')) & 0xFFu;
    if (negative)
        value = (256u - value) & 0xFFu;
    return static_cast<std::uint8_t>(value);
}

// Value of a three-character camera number, read like the address parts but
// without the 8-bit reduction.
inline int CameraNumber(std::string_view digits)
{
    std::size_t i = 0;
    while (i < digits.size() && std::isspace(static_cast<unsigned char>(digits[i])))
        ++i;
    int sign = 1;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
        sign = digits[i] == '-' ? -1 : 1;
        ++i;
    }
    int value = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i)
        value = value * 10 + (digits[i] - '0');
    return sign * value;
}

// Splits a dotted address: parts 1 to 3 end at the next ".", part 4 at the
// next "." or the end. False (out unchanged) when a "." before part 4 is
// missing.
inline bool SplitAddress(std::string_view value, Address4& out)
{
    Address4 parts{};
    bool complete = true;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t dot = value.find('.', pos);
        std::string_view part;
        if (dot == kNpos) {
            part = value.substr(pos);
            pos = value.size();
            if (i < 3)
                complete = false;
        } else {
            part = value.substr(pos, dot - pos);
            pos = dot + 1;
        }
        parts[i] = LowByte(part);
    }
    if (!complete)
        return false;
    out = parts;
    return true;
}

// An address field: present, 7 to 15 characters, four parts.
inline bool ReadAddress(std::string_view text, std::string_view key, Address4& out)
{
    FieldValue value;
    if (!FindValue(text, key, value))
        return false;
    if (value.length < 7 || value.length > 15)
        return false;
    return SplitAddress(value.text, out);
}

// A MAC address as devices send it: six pairs of hexadecimal digits joined
// by "-". Anything else from the network (a formula, control bytes) is no
// device's address.
inline bool IsMacText(std::string_view text)
{
    if (text.size() != kMacLength)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = i % 3 == 2;
        if (separator ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// True when the bytes hold a control byte (0x00-0x1F, 0x7F): line ends,
// escape sequences. Names may hold any other byte (Latin-1, GBK).
inline bool HasControlByte(std::string_view text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// A software version: printable ASCII only.
inline bool IsVersionText(std::string_view text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

inline bool Contains(std::string_view text, std::string_view what)
{
    return text.find(what) != kNpos;
}

enum class ReplyKind { NetworkInfo, CameraTable, Acknowledgement, Refusal, Unknown };

// The kind an "INFO:" value names.
inline ReplyKind InformationKind(std::string_view value)
{
    if (value == "network")
        return ReplyKind::NetworkInfo;
    if (value.substr(0, 8) == "camtable")
        return ReplyKind::CameraTable;
    return ReplyKind::Unknown;
}

// The text after STX.
inline std::string_view Body(std::string_view text)
{
    if (!text.empty() && text.front() == kStx)
        text.remove_prefix(1);
    return text;
}

// The value of the first whole field (ended by 0xFF) that starts with
// "INFO:"; false when the text has none.
inline bool FindKindField(std::string_view text, std::string_view& value)
{
    const std::string_view body = Body(text);
    for (std::size_t pos = 0; pos < body.size();) {
        const std::size_t end = body.find(kFieldEnd, pos);
        if (end == kNpos)
            return false;
        const std::string_view field = body.substr(pos, end - pos);
        if (field.substr(0, 5) == "INFO:") {
            value = field.substr(5);
            return true;
        }
        pos = end + 1;
    }
    return false;
}

// What a received text is. A frame says it in a field of its own: an answer
// starts with "ACK:" or "NAK:" (after STX), an information reply carries a
// field that starts with "INFO:" and whose value is "network" or
// "camtable<page>". Names, notes and rows are data and never decide, so a
// camera named "network" or a refusal whose note holds "ACK:" is what its
// kind field says. Only a text without such a field is judged by the keys it
// contains anywhere, as it always was.
inline ReplyKind KindOfReply(std::string_view text)
{
    const std::string_view body = Body(text);
    if (body.substr(0, 4) == "ACK:")
        return ReplyKind::Acknowledgement;
    if (body.substr(0, 4) == "NAK:")
        return ReplyKind::Refusal;
    std::string_view kind;
    if (FindKindField(text, kind))
        return InformationKind(kind);
    if (Contains(text, "INFO:")) {
        if (Contains(text, "network"))
            return ReplyKind::NetworkInfo;
        if (Contains(text, "camtable"))
            return ReplyKind::CameraTable;
        return ReplyKind::Unknown;
    }
    if (Contains(text, "ACK:"))
        return ReplyKind::Acknowledgement;
    if (Contains(text, "NAK:"))
        return ReplyKind::Refusal;
    return ReplyKind::Unknown;
}

// The page a camera table reply names: 1 to 4 for "INFO:camtable1" to
// "INFO:camtable4", 0 for any other value after "camtable" (no page of
// ours), -1 for a reply without a kind field, whose rows are placed by
// their numbers alone.
inline int NamedTablePage(std::string_view text)
{
    std::string_view kind;
    if (!FindKindField(text, kind))
        return -1;
    const std::string_view page = kind.substr(std::min<std::size_t>(kind.size(), 8));
    if (page.size() != 1 || page[0] < '1' || page[0] > '0' + kCameraTablePages)
        return 0;
    return page[0] - '0';
}

}  // namespace reply
}  // namespace korvo
