#include "site/SiteReportParts.h"

#include <utility>

#include "model/AsciiCase.h"
#include "model/DottedAddress.h"

namespace korvo::report_detail {

std::string T(TextId id, UiLanguage language)
{
    return EscapedUtf8Text(LoadText(id, language));
}

std::string Filled(const std::string& text, const std::vector<std::string>& values)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "%s") == 0 && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Cell(const std::string& escaped, const char* cls)
{
    return std::string(cls ? "<td class=\"" + std::string(cls) + "\">" : "<td>") + escaped + "</td>";
}

std::string Table(const std::vector<std::string>& escapedHeader, const std::string& rows, const char* cls)
{
    std::string out = std::string(cls ? "<table class=\"" + std::string(cls) + "\">" : "<table>") + "\n<thead><tr>";
    for (const std::string& h : escapedHeader)
        out += "<th>" + h + "</th>";
    return out + "</tr></thead>\n<tbody>\n" + rows + "</tbody>\n</table>\n";
}

std::string Heading(int level, const std::string& escaped)
{
    const std::string tag = "h" + std::to_string(level);
    return "<" + tag + ">" + escaped + "</" + tag + ">\n";
}

std::string Lines(const std::vector<std::string>& escaped)
{
    std::string out;
    for (const std::string& line : escaped) {
        if (line.empty())
            continue;
        out += (out.empty() ? "" : "<br/>") + line;
    }
    return out.empty() ? std::string(kReportNoValue) : out;
}

std::string ShownAddress(const Address4& address)
{
    return address == Address4{} ? std::string(kReportNoValue) : AddressText(address);
}

std::string ShownAddressText(const std::string& dotted)
{
    return dotted.empty() || dotted == "0.0.0.0" ? std::string(kReportNoValue) : EscapedDeviceText(dotted);
}

std::string DeviceValuesLines(const DeviceRecord& device)
{
    return Lines({EscapedDeviceText(device.name), ShownAddress(device.ip), ShownAddress(device.mask),
                  ShownAddress(device.gateway)});
}

std::string DeviceLabelLines(const std::string& name, const std::string& mac)
{
    return Lines({EscapedDeviceText(name), EscapedDeviceText(mac)});
}

std::string Lower(std::string mac)
{
    return AsciiLower(std::move(mac));
}

}  // namespace korvo::report_detail
