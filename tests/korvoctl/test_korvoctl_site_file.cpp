// korvoctl site new and site show: a site file made from the command line,
// its journal shown as text, JSON and CSV with every device byte escaped or
// guarded, and files that cannot be used refused with exit 2 and left as
// they were.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/fs/FilePath.h"
#include "sitefile/SiteFile.h"
#include "tests/korvoctl/RunCtl.h"
#include "tests/support/TempFolder.h"
#include "tools/korvoctl/CommandOutcome.h"
#include "tools/korvoctl/CtlFormat.h"

namespace {

using namespace korvo;
using korvo::ctl::RunCtl;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A site file with one visit and two changes: one verified, one refused
// by a device whose name and note hold hostile bytes.
std::string MakeSite(const korvotest::TempFolder& folder)
{
    const std::string path = folder.Path() + "harbour.korvosite";
    std::string out, err;
    EXPECT_EQ(RunCtl({"site", "new", path, "--name", "Harbour \xE6\xB8\xAF", "--technician", "Mei Lin"}, out, err),
              ctl::kExitOk)
        << err;
    SiteFileError error = SiteFileError::None;
    std::unique_ptr<SiteFile> file = SiteFile::Open(path, error);
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return path;
    const std::int64_t visit = file->BeginVisit("2027-01-04 09:00:00", "LAPTOP", "eth0");
    const std::vector<std::int64_t> ids = file->RecordIntents(
        visit, file->NewBatch(),
        {{JournalChangeKind::DeviceSettings, "02-4B-56-00-00-01", -1, {"CAM001", "10.0.0.5", "", "", ""},
          {"=1+2", "10.0.0.50", "255.255.255.0", "10.0.0.1", ""}},
         {JournalChangeKind::TableRow, "02-4B-56-01-00-01", 2, {"A\x1B]0;x\x07\x85", "10.0.0.7", "", "", ""},
          {"B", "10.0.0.8", "", "", "02-4B-56-00-00-03"}}},
        "2027-01-04 09:05:00");
    EXPECT_EQ(ids.size(), 2u);
    if (ids.size() == 2) {
        file->RecordOutcome(ids[0], JournalOutcome::Verified, "", "2027-01-04 09:05:02");
        file->RecordOutcome(ids[1], JournalOutcome::Refused, "Write\x1B[2J protected", "2027-01-04 09:05:03");
    }
    return path;
}

TEST(KorvoctlSiteFile, ShowWritesTheJournalInEachFormatWithDeviceBytesMadeHarmless)
{
    korvotest::TempFolder folder;
    const std::string path = MakeSite(folder);
    std::string out, err;

    ASSERT_EQ(RunCtl({"site", "show", path}, out, err), ctl::kExitOk) << err;
    EXPECT_NE(out.find("Site: Harbour \xE6\xB8\xAF\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Technician: Mei Lin"), std::string::npos);
    EXPECT_NE(out.find("Changes: 2 (1 verified, 1 not verified)"), std::string::npos) << out;
    EXPECT_NE(out.find("CAM001 10.0.0.5 -> =1+2 10.0.0.50 255.255.255.0 10.0.0.1: verified"), std::string::npos)
        << out;
    EXPECT_NE(out.find("table-row 02-4B-56-01-00-01 camera 3"), std::string::npos) << out;
    EXPECT_NE(out.find("refused (Write\\x1B[2J protected)"), std::string::npos) << out;

    ASSERT_EQ(RunCtl({"site", "show", path, "--format", "json"}, out, err), ctl::kExitOk) << err;
    EXPECT_NE(out.find("\"outcome\": \"refused\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"table_index\": 2"), std::string::npos);
    EXPECT_NE(out.find("\\u001b]0;x\\u0007\\u0085"), std::string::npos) << out;

    ASSERT_EQ(RunCtl({"site", "show", path, "--format", "csv"}, out, err), ctl::kExitOk) << err;
    EXPECT_EQ(out.rfind("Visit,Batch,Sent,Kind,Device,Position,Name before,", 0), 0u) << out;
    EXPECT_NE(out.find(",'=1+2,"), std::string::npos) << "a formula-like name is guarded: " << out;
    EXPECT_NE(out.find(",3,"), std::string::npos) << "the row's camera number";
    std::size_t lines = 0;
    for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 3u) << "a header and one line per change, each ending CR LF";
    for (unsigned char c : out)
        EXPECT_FALSE(c == 0x1B || c == 0x07) << "no raw control byte reaches a spreadsheet cell unquoted";
}

TEST(KorvoctlSiteFile, FilesThatCannotBeUsedAreRefusedWithExitTwoAndLeftAsTheyWere)
{
    korvotest::TempFolder folder;
    const std::string site = MakeSite(folder);
    const std::string text = folder.Path() + "list.csv";
    std::ofstream(platform::PathFromUtf8(text), std::ios::binary) << "Camera Name,MAC Address\r\n";
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const std::vector<Case> cases = {
        {{"site", "new", site, "--name", "Again"}, "exists already"},
        {{"site", "new", folder.Path() + "x.korvosite"}, "--name NAME is needed"},
        {{"site", "show", text}, "is no site file"},
        {{"site", "show", folder.Path() + "none.korvosite"}, "no such file"},
        {{"site", "show", site, "--format", "xml"}, "--format"},
        {{"site", "show"}, "one site file"},
        {{"site", "remove", site}, "new or show?"},
    };
    const std::string siteBefore = ReadAll(site);
    const std::string textBefore = ReadAll(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string out, err;
        EXPECT_EQ(RunCtl(c.args, out, err), ctl::kExitBadInput);
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
    EXPECT_EQ(ReadAll(site), siteBefore);
    EXPECT_EQ(ReadAll(text), textBefore);
}

TEST(KorvoctlSiteFile, AFileOpenElsewhereIsRefused)
{
    korvotest::TempFolder folder;
    const std::string site = MakeSite(folder);
    SiteFileError error = SiteFileError::None;
    std::unique_ptr<SiteFile> open = SiteFile::Open(site, error);
    ASSERT_NE(open, nullptr);
    std::string out, err;
    EXPECT_EQ(RunCtl({"site", "show", site}, out, err), ctl::kExitBadInput);
    EXPECT_NE(err.find("is open in another window or program"), std::string::npos) << err;
}

}  // namespace
