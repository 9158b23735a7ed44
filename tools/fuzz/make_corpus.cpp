// Writes the seed corpora of the fuzz targets: make_corpus <folder> creates
// <folder>/<target>/seed-NNN for every target (tools/fuzz/fuzz_*.cpp).
// The frames come from the frame builders, the simulation responder and the
// emulator's fleet; the CSV files from the exports; the sites byte by byte
// as tools/fuzz/FuzzSite.h reads them (sound, a replaced camera, hostile
// names, raw addresses).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "camtable/CameraTableCsv.h"
#include "lists/DeviceListCsv.h"
#include "protocol/Frames.h"
#include "tools/devsim/Fleet.h"
#include "tests/support/AnalysisRig.h"
#include "tools/fuzz/FuzzSupport.h"

namespace {

using korvo::fuzz::JoinParts;

// Writes seed i as its own file, numbered by its place in the list, so reordering a seed list
// changes which file holds which input. A rerun replaces files of the same number, but the folder
// is not emptied: if a list gets shorter, its old higher-numbered files stay.
bool WriteSeeds(const std::filesystem::path& folder, const std::vector<std::string>& seeds)
{
    std::error_code ec;
    // The error code is not looked at here: without the folder the first file cannot be opened,
    // and the stream check below reports it.
    std::filesystem::create_directories(folder, ec);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "seed-%03zu", i);
        // Binary mode matters, because the seeds hold zero bytes, raw frames and deliberate mixes
        // of LF and CR LF.
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
        if (!out) {
            std::fprintf(stderr, "make_corpus: cannot write %s\n", (folder / name).c_str());
            return false;
        }
    }
    return true;
}

std::vector<std::string> AnalysisSeeds()
{
    using namespace korvo::fuzz;
    using namespace korvotest;
    const std::vector<std::string> frames = AnalysisSeedFrames();
    std::vector<std::string> seeds;
    // The control byte cycles through the queue fills, as the target takes it modulo kQueueFills
    // too; neighbouring frames thus meet differently filled queues.
    for (std::size_t i = 0; i < frames.size(); ++i)
        seeds.push_back(std::string(1, static_cast<char>(i % kQueueFills)) + frames[i]);
    // 0x10 is the bit that makes the target also pass every datagram to the analysis entry points
    // directly.
    seeds.push_back(std::string(1, '\x10') + JoinParts(frames));
    // The first frame comes again after another one, so a repeated datagram meets the state its
    // first arrival left in the rig. This needs at least two frames.
    seeds.push_back(std::string(1, '\x02') + JoinParts({frames[0], frames[1], frames[0]}));
    return seeds;
}

std::vector<std::string> ProfileSeeds()
{
    const std::string settings =
        "[Language]\r\nLanguage=en\r\n[NetworkInq]\r\nResponsTime=5000\r\n[CameraTableInq]\r\nResponsTime=2000\r\n"
        "WaitTime=0\r\n[CameraTableSet]\r\nResponsTime=10000\r\nWaitTime=5000\r\n[DebugUdp]\r\nDebugUdpFlg=1\r\n";
    // Part order is content, section, key, value. All five sets of names and values pass the
    // target's Storable, so it expects each write to succeed. The cases are: an existing value
    // replaced while the same key stands in other sections; a byte-order mark, comments and quoted
    // values; sections differing only in case, with a value that reads back as "spaced"; an
    // unclosed section header and a number above UINT_MAX, which NumberOf caps; and an empty file.
    return {
        JoinParts({settings, "NetworkInq", "ResponsTime", "3000"}),
        JoinParts({"\xEF\xBB\xBF; comment\n[language]\nlanguage = 'zh'\n# x=1\n[DebugUdp]\nDebugUdpFlg=\"1\"", "Language",
                   "Language", "en"}),
        JoinParts({"[a]\r\nk=1\r\n[A]\r\nk=2\r\nk2 = 3 = 4\r\n", "A", "K2", " spaced "}),
        JoinParts({"[DebugUdp\nDebugUdpFlg=99999999999\n", "NewSection", "Key", "v"}),
        JoinParts({"", "Language", "Language", "en"}),
    };
}

std::vector<std::string> JudgeSeeds()
{
    // The target reads the group size from the control byte: 0 gives 7, 1 gives 10, and 2 gives 2
    // - 128 = -126, for which it skips its position range check.
    auto seed = [](char control, const std::string& text, const std::string& other) {
        return std::string(1, control) + JoinParts({text, other});
    };
    // Every rule sees every text, so a seed that fits one rule is a rejection case for others.
    // Group16-7 and Group10-10 are the last positions of their layouts. "10..20.30" has four
    // parts, one of them empty, while "2.01" has only two, so CheckHostPart must report too few
    // parts.
    return {
        seed(0, "Group16-7", "Group1-1"),
        seed(1, "Group10-10", ""),
        seed(2, "abc100", "ABC100"),
        seed(0, "192.168.0.1", "255.255.255.0"),
        seed(0, "10..20.30", "255.255.255.255"),
        seed(0, "1.2.3.4.5", "224.0.0.0"),
        seed(0, "0.0.0.0", "0.0.0.1"),
        seed(0, "AA-BB-CC-DD-EE-FF", "aa-bb-cc-dd-ee-ff"),
        seed(0, "2.01", "9.87"),
        seed(0, "192.168.0.255", "255.255.255.0"),
    };
}

std::vector<std::string> DevsimSeeds()
{
    // The indexes used below reach 8, so the fleet needs at least nine devices, here 5 + 4.
    const devsim::Fleet fleet = devsim::GenerateFleet(5, 4);
    const std::string camera = fleet.devices[0].mac;
    const std::string controller = fleet.devices[5].mac;
    // First and last index of a 112-entry table, with a row of empty fields between them.
    std::vector<korvo::CameraTableSettingRow> rows = {{0, fleet.devices[1].mac, "192.168.1.11", "CAM002"},
                                                      {1, "", "", ""},
                                                      {111, fleet.devices[2].mac, "10.0.0.9", "x"}};
    const std::vector<std::string> settings = korvo::BuildCameraTableSettings(controller, rows);
    std::vector<std::string> requests = {
        korvo::BuildNetworkInquiry(),
        korvo::BuildCameraTableInquiry(1),
        korvo::BuildCameraTableInquiry(4),
        korvo::BuildNetworkSetting(camera, "192.168.1.50", "255.255.255.0", "192.168.1.1", "NEW"),
        korvo::BuildNetworkSetting(fleet.devices[8].mac, "192.168.1.51", "255.255.0.0", "0.0.0.0", "RO"),
    };
    requests.insert(requests.end(), settings.begin(), settings.end());

    std::vector<std::string> seeds;
    // The values 0, 5, 10 and 15 are 0000, 0101, 1010 and 1111 in binary, so each of the four low
    // bits is clear in two seeds and set in two.
    for (int control = 0; control < 16; control += 5)
        seeds.push_back(std::string(1, static_cast<char>(control)) + JoinParts(requests));
    // The count-and-character constructor keeps the zero byte; a "\0" literal would be taken as an
    // empty C string and the control byte lost.
    for (const std::string& r : requests)
        seeds.push_back(std::string(1, '\0') + r);
    const std::string file =
        "# fleet\ncamera mac=02-00-00-00-00-01 name=Gate ip=10.0.0.5 mask=255.255.255.0 gateway=10.0.0.1\n"
        "camera name=\"A B\" version=2.01\ncontroller model=ST-HUB80 write=off delay=200\n"
        "controller refuse=yes duplicate=yes drop=0\r\n";
    // Here the fleet text must come first and the requests after it; settings.front() needs at
    // least one settings frame.
    seeds.push_back(std::string(1, '\x20') + JoinParts({file, korvo::BuildNetworkInquiry(),
                                                         korvo::BuildCameraTableInquiry(2), settings.front()}));
    return seeds;
}

// The lines joined into a file's content with CR LF line ends.
std::string FileContent(const std::vector<std::string>& lines)
{
    std::string content;
    for (const std::string& line : lines) {
        // Only '\n' characters inside the lines become line ends; nothing is added between
        // elements. A line without one would run into the next, and one already ending in CR LF
        // would get a second CR.
        for (char c : line)
            content += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return content;
}

std::vector<std::string> CameraTableCsvSeeds()
{
    std::vector<korvo::CameraTableEntry> table(112);
    for (int k = 0; k < 112; ++k)
        table[static_cast<std::size_t>(k)].tableIndex = k;
    // Fills one entry in place; k must be 0 to 111 and is not checked. Entries not filled here
    // keep only their index.
    auto camera = [&table](int k, const char* name, const char* mac, korvo::Address4 ip) {
        korvo::CameraTableEntry& e = table[static_cast<std::size_t>(k)];
        e.name = name;
        e.mac = mac;
        e.ip = ip;
        e.mask = {255, 255, 255, 0};
    };
    // Index 99 is the last entry of the 100-entry layout and 111 that of the 112-entry layout;
    // entry 17 has an address but no name.
    camera(0, "CAM1", "00-11-22-33-44-55", {192, 168, 0, 11});
    camera(17, "", "aa-bb-cc-dd-ee-ff", {10, 0, 0, 5});
    camera(99, "LAST100", "00-11-22-33-44-66", {223, 1, 2, 3});
    camera(111, "LAST112", "00-11-22-33-44-77", {172, 16, 0, 1});
    const std::string file112 = FileContent(korvo::CameraTableExportLines(table, korvo::TableLayout::Entries112));
    const std::string file100 = FileContent(korvo::CameraTableExportLines(table, korvo::TableLayout::Entries100));
    auto seed = [](char control, char at, const std::string& content) {
        return std::string(1, control) + std::string(1, at) + content;
    };
    // In the seeds with text rows, the second byte is the table index that the first row names.
    // With 7 per group, 16 = 2 * 7 + 2 is Group3-3 and 111 = 15 * 7 + 6 is Group16-7; with 10 per
    // group, 99 = 9 * 10 + 9 is Group10-10. Group11-1 lies past that last position.
    return {
        seed(1, 0, file112),
        seed(0, 0, file100),
        seed(0, 0, file112),  // 112 lines into a 100-entry table
        seed(1, 0, file100),  // 100 lines into a 112-entry table
        seed(4 | 8 | 1, 16, "Group3-3,CAM,00-11-22-33-44-55,192.168.0.10,255.255.0.0\nGroup3-4,,,,\n"),
        seed(4 | 1, 5, "Group1-6,,00-11-22-33-44-55,10..20.30,255.255.255.0\r\nGroup1-7,a:b,,,\n"),
        seed(4 | 2, 99, "Group10-10,X,00-11-22-33-44-55,1.2.3.4.5,224.0.0.0\nGroup11-1,,,,\n"),
        seed(4 | 8 | 2 | 1, 111, "Group16-7,,,,,\n"),
        seed(0, 0, ""),
    };
}

std::vector<std::string> DeviceListCsvSeeds()
{
    korvo::DeviceRecord a;
    a.name = "CAM1";
    a.mac = "00-11-22-33-44-55";
    a.ip = {192, 168, 0, 11};
    a.mask = {255, 255, 255, 0};
    a.gateway = {192, 168, 0, 1};
    a.version = "2.02";
    korvo::DeviceRecord b;
    b.mac = "AA-BB-CC-DD-EE-FF";
    b.ip = {10, 0, 0, 5};
    b.mask = {255, 0, 0, 0};
    b.version = "1.10";
    const std::vector<korvo::DeviceRecord> records = {a, b};
    using korvo::DeviceListKind;
    // The handwritten rows mix a blank line, an empty address part, a short MAC address, a mask
    // with a gap and one MAC address in both letter cases. In the last seed a doubled quote stands
    // inside a quoted field, and the final quote is never closed.
    return {
        std::string(1, '\0') + FileContent(korvo::DeviceListExportLines(DeviceListKind::Camera, records)),
        std::string(1, '\2') + FileContent(korvo::DeviceListExportLines(DeviceListKind::Controller, records)),
        std::string(1, '\1') + FileContent(korvo::DeviceListExportLines(DeviceListKind::Camera, std::vector<korvo::DeviceRecord>{})),
        std::string(1, '\5') +
            "CAM1,00-11-22-33-44-55,192.168.0.255,255.255.255.0,0.0.0.0,\nX,aa-bb-cc-dd-ee-ff,10..0.1,224.0.0.0,"
            "10.0.0.1,\n\nA:B,00-11,1.2.3,255.0.255.0,0.0.0.1,2.01\nC,AA-BB-CC-DD-EE-FF,10.0.0.2,255.0.0.0,0.0.0.0,\n",
        std::string(1, '\6') + "short,line\n",
        // Both lists in one file as korvoctl discover writes them, with what
        // spreadsheet programs add: a byte-order mark, blank lines, quotes.
        std::string(1, '\0') + "\xEF\xBB\xBF" +
            FileContent(korvo::DeviceListExportLines(DeviceListKind::Camera, std::vector<korvo::DeviceRecord>{a})) +
            "\r\n \t\r\n" +
            FileContent(korvo::DeviceListExportLines(DeviceListKind::Controller, std::vector<korvo::DeviceRecord>{b})) +
            "\"CTL2\",\"00-11-22-33-44-66\",10.0.0.6,255.0.0.0,0.0.0.0,\"v\"\"1,0\"\r\n\"A,B\",00-11,\"1.2.3\r\n",
    };
}

}  // namespace

// ---- the site targets (tools/fuzz/FuzzSite.h reads these bytes) ----

// A device: flags (1 a name of its own, 2 a gateway of the pool, 4 a
// version of its own), then its texts and pool choices.
std::string SiteDevice(int flags, const std::string& name, int mac, int address, const std::string& version = "")
{
    std::string out(1, static_cast<char>(flags));
    if (flags & 1)
        out += static_cast<char>(name.size()) + name;
    out += static_cast<char>(mac);
    out += static_cast<char>(address);
    out += '\0';  // mask 255.255.255.0
    if (flags & 2)
        out += static_cast<char>(address);
    if (flags & 4)
        out += static_cast<char>(version.size()) + version;
    return out;
}

// A table row: its position, the pool MAC and address, a name of its own.
std::string SiteRow(int at, int mac, int address, const std::string& name = "")
{
    std::string out;
    out += static_cast<char>(at);
    out += static_cast<char>(name.empty() ? 0 : 1);
    out += static_cast<char>(mac);
    out += static_cast<char>(address);
    if (!name.empty())
        out += static_cast<char>(name.size()) + name;
    return out;
}

// Three cameras, one controller whose table names `rowMacs`, one card.
std::string SiteBytes(const std::vector<std::string>& cameraNames, const std::vector<int>& rowMacs,
                      const std::string& controllerName = "")
{
    std::string out(1, static_cast<char>(3 | (1 << 3) | (1 << 5)));
    for (int i = 0; i < 3; ++i) {
        const std::string& name = cameraNames[static_cast<std::size_t>(i)];
        out += SiteDevice(name.empty() ? 0 : 1, name, i, i, "");
    }
    out += SiteDevice(controllerName.empty() ? 0 : 1 | 2, controllerName, 4, 7);
    out += static_cast<char>(rowMacs.size());
    for (std::size_t k = 0; k < rowMacs.size(); ++k)
        out += SiteRow(static_cast<int>(k), rowMacs[k], static_cast<int>(k), k == 1 ? "OTHER" : "");
    out += '\x05';  // the card at 10.231.0.15
    out += '\x18';  // /24
    return out;
}

std::vector<std::string> SiteBases()
{
    const std::string override = "X\xE2\x80\xAE" "99-00-00";
    return {
        SiteBytes({"", "", ""}, {0, 1, 2}),                              // sound
        SiteBytes({"", "", ""}, {0, 3, 2}),                              // camera 2 replaced by a spare
        SiteBytes({override, "\xED\xA0\x80\x85\x1b[2J", "\xC0\xAF\xEF\xBB\xBF"}, {0, 1, 3},
                  "\xE2\x81\xA6\xE2\x80\x8B\x9B"),                       // hostile names
        SiteBytes({"", "caf\xE9", ""}, {0, 0, 6}),                       // twice in one table, a stale row
        std::string(1, '\x3F') + std::string(40, '\xF8'),                // raw addresses everywhere
    };
}

std::vector<std::string> WithTails(const std::vector<std::string>& tails)
{
    std::vector<std::string> seeds;
    for (const std::string& base : SiteBases())
        for (const std::string& tail : tails)
            seeds.push_back(base + tail);
    return seeds;
}

std::vector<std::string> CtlInputSeeds()
{
    using korvo::fuzz::JoinParts;
    const std::string cameras =
        FileContent(korvo::DeviceListExportLines(korvo::DeviceListKind::Camera, std::vector<korvo::DeviceRecord>{}));
    const std::string list =
        "Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n"
        "CAM001,02-4B-56-00-00-01,10.231.0.11,255.255.255.0,10.231.0.1,2.20\r\n"
        "\"A,B\",02-4B-56-00-00-02,10.231.0.12,255.255.255.0,10.231.0.1,2.20\r\n";
    const std::string other =
        "Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n"
        "X\xE2\x80\xAE,02-4b-56-00-00-01,10.231.0.19,255.255.0.0,10.231.0.1,\x1b\x85\r\n";
    const std::string table = "Group1-1,CAM,02-4B-56-00-00-01,10.231.0.11,255.255.0.0\r\nGroup1-2,,,,\r\n";
    return {
        std::string(1, '\0') + JoinParts({list, other}),
        std::string(1, '\x01') + JoinParts({list, list}),
        std::string(1, '\x03') + JoinParts({other, cameras}),
        std::string(1, '\x04') + JoinParts({"CAM1,02-4B-56-00-00-09,10.231.0.5,255.255.255.0,0.0.0.0,1.10\n", ""}),
        std::string(1, '\0') + table,
        std::string(1, '\0') + "\xFF\xFE" "A\0B\0\x01\x01",
        std::string(1, '\0') + "\xFE\xFF\0A\0",
    };
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus <folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const bool ok = WriteSeeds(root / "fuzz_reply_analysis", AnalysisSeeds()) &&
                    WriteSeeds(root / "fuzz_profile", ProfileSeeds()) &&
                    WriteSeeds(root / "fuzz_judge", JudgeSeeds()) && WriteSeeds(root / "fuzz_devsim", DevsimSeeds()) &&
                    WriteSeeds(root / "fuzz_camera_table_csv", CameraTableCsvSeeds()) &&
                    WriteSeeds(root / "fuzz_device_list_csv", DeviceListCsvSeeds()) &&
                    WriteSeeds(root / "fuzz_site_check", WithTails({""})) &&
                    WriteSeeds(root / "fuzz_site_report",
                               WithTails({std::string("\x02\x06" "CAM002\x0b" "10.231.0.12\x0b" "OLD\xE2\x80\xAE" ".0.12\x02pc")})) &&
                    WriteSeeds(root / "fuzz_site_findings",
                               WithTails({std::string("\x07"), std::string("\x0f\x05" "CAM00"), std::string("\x01\x03\xE2\x80\xAE")})) &&
                    WriteSeeds(root / "fuzz_site_replace",
                               WithTails({std::string("\x03\x02", 2) + std::string(1, '\0'),
                                          std::string("\x03\x06\x01\x03NEW", 6)})) &&
                    WriteSeeds(root / "fuzz_ctl_output",
                               WithTails({std::string("\x14") +
                                              "Name,MAC Address,IP Address,Subnet Mask,Gateway address,Version\r\n"
                                              "CAM9,02-4B-56-00-00-01,10.231.0.21,255.255.255.0,10.231.0.1,2.20\r\n",
                                          std::string("\x3d\x1b]0;x\x07\x85\xE2\x80\xAE")})) &&
                    WriteSeeds(root / "fuzz_ctl_input", CtlInputSeeds());
    return ok ? 0 : 1;
}
