// libFuzzer target: korvoctl's input readers.
//
// Input: a control byte, then two files joined by the part separator.
// Control byte: bit 0 puts a UTF-16 byte-order mark (bit 1: big endian) in
// front of the first file and spreads its bytes to 16-bit characters, so
// that most inputs reach the decoder's body; bit 2 the camera list header
// in front of both files.
// Checked: UTF-16 input decodes to one byte per character, each the
// character's value, or is refused with a reason; other input is left as
// it is. The diff's list reader puts every device on a line of the file,
// in order; a list compared with itself has no differences; the diff of
// the two lists holds only shown text (no raw control, no invisible format
// character, valid UTF-8) and names every change. The camera table file
// check gives its problems in line order, on lines of the file, described
// in shown text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/CsvText.h"
#include "tools/fuzz/FuzzSite.h"
#include "tools/korvoctl/CtlFormat.h"
#include "tools/korvoctl/CtlInputFiles.h"
#include "tools/korvoctl/CtlTableFile.h"

namespace {

using korvo::fuzz::CheckShownText;
using korvo::fuzz::InvariantBroken;
using namespace korvo;
using namespace korvo::ctl;

constexpr const char* kTarget = "fuzz_ctl_input";

std::vector<ListedDevice> ReadList(const std::string& content, std::size_t lines)
{
    std::vector<ListedDevice> devices;
    std::string error;
    if (!ReadListedDevices(content, devices, error)) {
        if (error.empty())
            InvariantBroken(kTarget, "a list refused without a reason");
        CheckShownText(kTarget, "the list reader's reason", error);
        return {};
    }
    int last = 0;
    for (const ListedDevice& d : devices) {
        if (d.line < 1 || static_cast<std::size_t>(d.line) > lines || d.line <= last)
            InvariantBroken(kTarget, "a listed device not on a line of its own in order");
        last = d.line;
    }
    if (!DiffDevices(devices, devices).empty())
        InvariantBroken(kTarget, "a list differs from itself");
    return devices;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    korvo::fuzz::SilenceLog();
    const std::uint8_t control = data[0];
    const std::vector<std::string_view> parts = korvo::fuzz::SplitParts(data + 1, size - 1, 2);
    const std::string header = (control & 4) ? "Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n" : "";
    std::string first = header + std::string(parts[0]);
    const std::string second = header + (parts.size() > 1 ? std::string(parts[1]) : std::string());

    // UTF-16 input.
    if (control & 1) {
        const bool big = (control & 2) != 0;
        std::string wide = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : first) {
            wide += big ? '\0' : c;
            wide += big ? c : '\0';
        }
        std::string decoded = wide;
        std::string error;
        if (!DecodeUtf16Input(decoded, error) || decoded != first)
            InvariantBroken(kTarget, "8-bit characters as UTF-16 do not decode to their bytes: " + error);
    }
    std::string raw(parts[0]);
    const std::string before = raw;
    std::string error;
    if (DecodeUtf16Input(raw, error)) {
        const bool marked = before.size() >= 2 && ((before[0] == '\xFF' && before[1] == '\xFE') ||
                                                   (before[0] == '\xFE' && before[1] == '\xFF'));
        if (!marked && raw != before)
            InvariantBroken(kTarget, "input without a byte-order mark was changed");
        if (marked && raw.size() != (before.size() - 2) / 2)
            InvariantBroken(kTarget, "UTF-16 input decoded to another number of characters");
    } else {
        if (error.empty())
            InvariantBroken(kTarget, "UTF-16 input refused without a reason");
        CheckShownText(kTarget, "the UTF-16 reason", error);
    }

    // The diff's lists.
    const std::vector<ListedDevice> a = ReadList(first, csv::SplitLines(first).size());
    const std::vector<ListedDevice> b = ReadList(second, csv::SplitLines(second).size());
    const std::vector<DeviceChange> changes = DiffDevices(a, b);
    const std::string diff = DiffText(changes);
    CheckShownText(kTarget, "the diff", diff);
    if (changes.empty() != diff.empty())
        InvariantBroken(kTarget, "the diff's text and its changes disagree");

    // The camera table file check.
    const std::vector<std::string> lines = csv::SplitLines(first);
    int last = 0;
    for (const TableFileProblem& problem : CheckTableFileLines(lines)) {
        if (problem.line < 1 || static_cast<std::size_t>(problem.line) > lines.size() || problem.line < last)
            InvariantBroken(kTarget, "a table file problem not on a line of the file, in order");
        last = problem.line;
        CheckShownText(kTarget, "a table file problem", DescribeTableFileProblem(problem));
    }
    return 0;
}
