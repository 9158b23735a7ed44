// A site (cameras, controllers, their camera tables, the PC's cards) made
// from fuzz input, for the targets of the site features. The bytes choose
// from small pools, so that MAC addresses and IP addresses meet (conflicts,
// tables naming cameras that answered, replacements); texts (names,
// versions, a MAC address now and then) are raw input bytes, so anything a
// device may send reaches the sentences and the report.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceRecord.h"
#include "site/SiteCheck.h"
#include "texts/ShownText.h"
#include "tools/fuzz/FuzzSupport.h"

namespace korvo::fuzz {

// Reads the input front to back; past its end every read gives 0 or "".
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    bool AtEnd() const { return m_at >= m_size; }

    // A text of 0 to 15 raw bytes (the length from one byte).
    std::string Text()
    {
        // The length byte is read first: the room left is counted after it
        // (the two as arguments of one call could be read in either order).
        const std::size_t wanted = Byte() & 15u;
        const std::size_t length = std::min<std::size_t>(wanted, m_size - std::min(m_at, m_size));
        std::string text(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// One of eight MAC addresses in mixed letter case, or raw bytes.
inline std::string PoolMac(ByteReader& in)
{
    const std::uint8_t b = in.Byte();
    if (b >= 0xF0)
        return in.Text();
    static const char* const kMacs[] = {"02-4B-56-00-00-01", "02-4B-56-00-00-02", "02-4b-56-00-00-03",
                                        "02-4B-56-00-00-04", "02-4B-56-01-00-01", "02-4B-56-01-00-02",
                                        "02-4b-56-00-00-0a", "00-00-00-00-00-00"};
    return kMacs[b % 8];
}

inline Address4 PoolAddress(ByteReader& in)
{
    const std::uint8_t b = in.Byte();
    if (b >= 0xF8)
        return {in.Byte(), in.Byte(), in.Byte(), in.Byte()};
    return {10, 231, static_cast<std::uint8_t>((b >> 3) & 1), static_cast<std::uint8_t>(10 + (b & 7))};
}

inline Address4 PoolMask(ByteReader& in)
{
    const std::uint8_t b = in.Byte();
    static const Address4 kMasks[] = {{255, 255, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 128}, {0, 0, 0, 0}};
    return b >= 0xF0 ? Address4{in.Byte(), in.Byte(), in.Byte(), in.Byte()} : kMasks[b & 3];
}

inline DeviceRecord FuzzDevice(ByteReader& in, bool controller, int index)
{
    DeviceRecord d;
    d.index = index;
    const std::uint8_t flags = in.Byte();
    d.name = (flags & 1) ? in.Text() : std::string(controller ? "CTL0" : "CAM00") + std::to_string(index + 1);
    d.mac = PoolMac(in);
    d.ip = PoolAddress(in);
    d.mask = PoolMask(in);
    d.gateway = (flags & 2) ? PoolAddress(in) : Address4{10, 231, 0, 1};
    d.version = (flags & 4) ? in.Text() : std::string((flags & 8) ? "2.20" : "1.10");
    d.model = controller ? std::string((flags & 16) ? "ST-HUB80" : "CONTROLLER") : std::string("CAMERA");
    d.writable = (flags & 32) ? 0 : 1;
    return d;
}

// The site: up to 7 cameras and 3 controllers, a table for each controller
// the input asks for (up to 12 rows set, anywhere in the 112), up to 2 cards.
inline SiteInput FuzzSiteInput(ByteReader& in)
{
    SiteInput site;
    const std::uint8_t counts = in.Byte();
    for (int i = 0; i < (counts & 7); ++i)
        site.cameras.push_back(FuzzDevice(in, false, i));
    for (int i = 0; i < ((counts >> 3) & 3); ++i)
        site.controllers.push_back(FuzzDevice(in, true, i));
    for (const DeviceRecord& controller : site.controllers) {
        const std::uint8_t rows = in.Byte();
        if (rows & 0x80)
            continue;  // its table did not arrive
        SiteTable table;
        table.controllerMac = (rows & 0x40) ? PoolMac(in) : controller.mac;
        table.rows.resize(kCameraTableRows);
        for (int r = 0; r < (rows & 15) && r < 12; ++r) {
            const std::size_t at = in.Byte() % kCameraTableRows;
            CameraTableEntry& row = table.rows[at];
            const std::uint8_t how = in.Byte();
            row.tableIndex = static_cast<std::int32_t>(at);
            row.mac = PoolMac(in);
            row.ip = PoolAddress(in);
            row.name = (how & 1) ? in.Text() : std::string("CAM");
            row.flag = 1;
        }
        site.tables.push_back(std::move(table));
    }
    for (int i = 0; i < ((counts >> 5) & 3) && i < 2; ++i) {
        platform::NetworkCard card;
        card.name = i == 0 ? "eth0" : in.Text();
        const Address4 a = PoolAddress(in);
        card.address = (std::uint32_t{a[0]} << 24) | (std::uint32_t{a[1]} << 16) | (std::uint32_t{a[2]} << 8) | a[3];
        card.prefixLength = in.Byte() % 33;
        site.cards.push_back(card);
        site.pcAddresses.push_back(a);
    }
    return site;
}

// True for valid UTF-8 (what ShownUtf8 reads without a U+FFFD of its own).
inline bool IsValidUtf8(std::string_view text)
{
    const std::string shown = ShownUtf8(text, TextOutput::Terminal);
    std::size_t replacements = 0;
    for (std::size_t at = shown.find("\xEF\xBF\xBD"); at != std::string::npos; at = shown.find("\xEF\xBF\xBD", at + 1))
        ++replacements;
    std::size_t own = 0;
    for (std::size_t at = text.find("\xEF\xBF\xBD"); at != std::string_view::npos; at = text.find("\xEF\xBF\xBD", at + 1))
        ++own;
    return replacements == own;
}

// The first problem of a UTF-8 text: "" when it is valid UTF-8 holding no
// character that acts instead of showing (line ends allowed when asked).
inline std::string ShownTextProblem(std::string_view text, bool lineEnds)
{
    // Valid UTF-8 comes back unchanged from the screen's showing exactly when
    // it holds nothing unshown but line ends.
    const std::string shown = ShownUtf8(text, TextOutput::Screen);
    if (shown == text) {
        if (!lineEnds && text.find('\n') != std::string_view::npos)
            return "a line end";
        return {};
    }
    for (std::size_t i = 0; i < text.size() && i < shown.size(); ++i) {
        if (text[i] != shown[i])
            return "invalid UTF-8 or an unshown character at byte " + std::to_string(i);
    }
    return "invalid UTF-8 or an unshown character at the end";
}

// Ends the run when a text as shown on the terminal (line ends allowed) is
// not valid UTF-8 or holds a character that acts instead of showing.
inline void CheckShownText(const char* target, const char* what, std::string_view text)
{
    const std::string problem = ShownTextProblem(text, true);
    if (!problem.empty())
        InvariantBroken(target, std::string(what) + " holds " + problem);
}

}  // namespace korvo::fuzz
