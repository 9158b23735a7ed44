// The verifying read's rule: complete only when every controller involved
// sent every page, and no verification when one sent two different pages
// for one page number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/Frames.h"
#include "protocol/TablePageRead.h"
#include "tests/support/AnalysisHarness.h"

namespace korvo {
namespace {

const std::string kFirst = "02-4B-56-01-00-01";
const std::string kSixth = "02-4B-56-01-00-06";

std::array<CameraTableEntry, kTablePageRows> Page(int page, const std::string& name = "CAM")
{
    std::array<CameraTableEntry, kTablePageRows> rows{};
    for (int i = 0; i < kTablePageRows; ++i) {
        rows[static_cast<std::size_t>(i)].name = name + std::to_string(28 * (page - 1) + i + 1);
        rows[static_cast<std::size_t>(i)].mac = "02-4B-56-00-00-01";
    }
    return rows;
}

struct Arrival {
    std::string mac;
    int page;
    std::string name;  // the rows' names start with this
};

struct ReadCase {
    const char* what;
    std::vector<Arrival> arrivals;
    bool allPages;
    bool verified;
    std::vector<std::string> problems;
};

class TablePageReadCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TablePageReadCases, CompleteAndWithoutConflictOrNotVerified)
{
    const ReadCase& c = GetParam();
    TablePageRead read;
    read.Open({kFirst, kSixth});
    for (const Arrival& arrival : c.arrivals) {
        read.TakePage(arrival.mac, arrival.page, Page(arrival.page, arrival.name));
    }
    EXPECT_EQ(read.AllPagesArrived(), c.allPages) << c.what;
    const TablePageReadResult result = read.Result();
    EXPECT_EQ(result.Verified(), c.verified) << c.what;
    EXPECT_EQ(TablePageReadProblems(result, [](const std::string& mac) { return "C " + mac; }), c.problems)
        << c.what;
    if (result.tables.count(kFirst) != 0) {
        // The first page that came is the one kept.
        const std::vector<CameraTableEntry>& table = result.tables.at(kFirst);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(kCameraTableRows));
        EXPECT_EQ(table[111].tableIndex, 111);
        EXPECT_EQ(table[111].name, "CAM112");
    }
}

std::vector<Arrival> AllPages(const std::string& mac)
{
    return {{mac, 1, "CAM"}, {mac, 2, "CAM"}, {mac, 3, "CAM"}, {mac, 4, "CAM"}};
}

std::vector<Arrival> Join(std::vector<Arrival> a, const std::vector<Arrival>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Rule, TablePageReadCases,
    ::testing::Values(
        ReadCase{"both controllers, every page", Join(AllPages(kFirst), AllPages(kSixth)), true, true, {}},
        ReadCase{"the same page twice is no conflict",
                 Join(Join(AllPages(kFirst), AllPages(kSixth)), {{kFirst, 3, "CAM"}}), true, true, {}},
        ReadCase{"a second, different page after the set was complete",
                 Join(Join(AllPages(kFirst), AllPages(kSixth)), {{kFirst, 3, "FORGED"}}), true, false,
                 {"C 02-4B-56-01-00-01 sent two different pages 3 of its camera table"}},
        ReadCase{"the different page came first: still a conflict",
                 Join({{kSixth, 2, "FORGED"}}, Join(AllPages(kFirst), AllPages(kSixth))), true, false,
                 {"C 02-4B-56-01-00-06 sent two different pages 2 of its camera table"}},
        ReadCase{"the sixth controller lacks pages",
                 Join(AllPages(kFirst), {{kSixth, 1, "CAM"}, {kSixth, 3, "CAM"}}), false, false,
                 {"the camera table of C 02-4B-56-01-00-06 did not arrive (pages 2, 4 missing)"}},
        ReadCase{"a controller that sent nothing", AllPages(kFirst), false, false,
                 {"the camera table of C 02-4B-56-01-00-06 did not arrive (pages 1, 2, 3, 4 missing)"}},
        ReadCase{"pages of a controller not asked for, or of no page number, are not taken",
                 Join(Join(AllPages(kFirst), {{kSixth, 1, "CAM"}, {kSixth, 2, "CAM"}, {kSixth, 3, "CAM"}}),
                      {{"02-4B-56-01-00-07", 4, "CAM"}, {kSixth, 5, "CAM"}, {kSixth, 0, "CAM"}}),
                 false, false, {"the camera table of C 02-4B-56-01-00-06 did not arrive (page 4 missing)"}},
        ReadCase{"letter case of the page's MAC address",
                 Join(AllPages(kFirst), {{"02-4b-56-01-00-06", 1, "CAM"}, {"02-4b-56-01-00-06", 2, "CAM"},
                                         {"02-4b-56-01-00-06", 3, "CAM"}, {"02-4b-56-01-00-06", 4, "CAM"}}),
                 true, true, {}}));

TEST(TablePageRead, AClosedReadTakesNoPage)
{
    TablePageRead read;
    read.Open({kFirst});
    read.Close();
    EXPECT_FALSE(read.TakePage(kFirst, 1, Page(1)));
    read.Open({kFirst});
    EXPECT_TRUE(read.TakePage(kFirst, 1, Page(1)));
    read.Open({kFirst});  // a new read forgets the last one's pages
    EXPECT_EQ(read.Result().missingPages.at(kFirst), (std::vector<int>{1, 2, 3, 4}));
}

std::vector<CameraTableReplyRow> ReplyRows(int page, const std::string& name)
{
    std::vector<CameraTableReplyRow> rows;
    for (int n = 28 * (page - 1) + 1; n <= 28 * page; ++n) {
        rows.push_back({n, "02-4B-56-00-00-01", "10.0.0.1", name});
    }
    return rows;
}

// The analysis hands an open read the pages of controllers beyond the five
// reception tables; without a read they are refused as before.
TEST(TablePageRead, TheAnalysisHandsEveryControllersPagesToTheOpenRead)
{
    korvotest::Harness h;
    h.AddDirectoryDevice(0, "CONTROLLER", kFirst);
    h.AddDirectoryDevice(5, "ST-HUB80", kSixth);
    // Not in the directory (the pages show five controllers): the read knows it.
    const std::string seventh = "02-4B-56-01-00-07";
    h.AddDirectoryDevice(6, "IPCARD", "02-4B-56-00-00-07");
    EXPECT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(kSixth, 1, ReplyRows(1, "A"))), kReplyBadTableMac);
    EXPECT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(seventh, 1, ReplyRows(1, "A"))), kReplyBadTableMac);

    TablePageRead read;
    h.analysis.SetTablePageRead(&read);
    read.Open({kFirst, kSixth, "02-4B-56-00-00-07", seventh});
    for (int page = 1; page <= kTablePages; ++page) {
        EXPECT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(seventh, page, ReplyRows(page, "S"))),
                  kReplyAccepted);
        EXPECT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(kFirst, page, ReplyRows(page, "A"))),
                  kReplyAccepted);
        EXPECT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(kSixth, page, ReplyRows(page, "A"))),
                  kReplyAccepted);
    }
    // A camera's "page" and a broken page reach no table.
    EXPECT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply("02-4B-56-00-00-07", 1, ReplyRows(1, "A"))),
              kReplyBadTableMac);
    std::vector<CameraTableReplyRow> short27 = ReplyRows(2, "B");
    short27.pop_back();
    EXPECT_NE(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(kSixth, 2, short27)), kReplyAccepted);
    EXPECT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(kSixth, 3, ReplyRows(3, "B"))), kReplyAccepted);
    h.analysis.SetTablePageRead(nullptr);

    const TablePageReadResult result = read.Result();
    EXPECT_EQ(result.tables.count(kFirst), 1u);
    EXPECT_EQ(result.tables.count(seventh), 1u);
    ASSERT_EQ(result.tables.count(kSixth), 1u);
    EXPECT_EQ(result.tables.at(kSixth)[100].name, "A");
    EXPECT_EQ(result.missingPages.count("02-4B-56-00-00-07"), 1u);
    ASSERT_EQ(result.conflicts.size(), 1u);
    EXPECT_EQ(result.conflicts[0].controllerMac, kSixth);
    EXPECT_EQ(result.conflicts[0].page, 3);
}

}  // namespace
}  // namespace korvo
