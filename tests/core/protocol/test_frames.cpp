// Request and reply frames, byte for byte, and reply frames read back by the
// analysis.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "protocol/Frames.h"
#include "tests/support/AnalysisHarness.h"

namespace korvo {
namespace {

// Kept as a separate one-byte string and joined with +, because a hex escape takes every hex digit
// after it: "\xFFCAM001" would be read as the escape \xFFCA followed by "M001".
const std::string kFF(1, '\xFF');

// The list holds unsigned char so that values above 0x7F, such as 0xFF, can be written in braces
// without a narrowing error; the iterator range then converts each one to char.
std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(RequestFrames, NetworkInquiryIsTheFourteenBytes)
{
    // Spelled as numbers, so the expectation does not depend on kFF or on escape rules: 0x02, the
    // eleven characters "ENQ:network", 0xFF and 0x03 make 14.
    EXPECT_EQ(BuildNetworkInquiry(),
              Bytes({0x02, 0x45, 0x4E, 0x51, 0x3A, 0x6E, 0x65, 0x74, 0x77, 0x6F, 0x72, 0x6B, 0xFF, 0x03}));
}

TEST(RequestFrames, CameraTableInquiryPages)
{
    // The page digit follows the word directly, and page 1 carries its digit (0x31) like the
    // others.
    EXPECT_EQ(BuildCameraTableInquiry(1), Bytes({0x02, 0x45, 0x4E, 0x51, 0x3A, 0x63, 0x61, 0x6D, 0x74, 0x61, 0x62,
                                                 0x6C, 0x65, 0x31, 0xFF, 0x03}));
    // "\x02" stands apart from "ENQ" because E is a hex digit and would be drawn into the escape.
    // "\x02MAC" elsewhere needs no such split, as M is not one.
    for (int page = 2; page <= 4; ++page)
        EXPECT_EQ(BuildCameraTableInquiry(page), "\x02" "ENQ:camtable" + std::to_string(page) + kFF + "\x03");
}

TEST(RequestFrames, NetworkSettingCarriesFiveFieldsInOrder)
{
    // The last field is closed by 0xFF too, so the frame ends in 0xFF 0x03 and a reader can find
    // the end of each value in the same way.
    EXPECT_EQ(BuildNetworkSetting("02-00-C0-A8-00-01", "192.168.0.20", "255.255.255.0", "0.0.0.0", "cam 1"),
              "\x02MAC:02-00-C0-A8-00-01" + kFF + "IPADR:192.168.0.20" + kFF + "MASK:255.255.255.0" + kFF +
                  "GATEWAY:0.0.0.0" + kFF + "NAME:cam 1" + kFF + "\x03");
    // Empty values are still sent.
    EXPECT_EQ(BuildNetworkSetting("m", "", "", "", ""),
              "\x02MAC:m" + kFF + "IPADR:" + kFF + "MASK:" + kFF + "GATEWAY:" + kFF + "NAME:" + kFF + "\x03");
}

TEST(RequestFrames, RowText)
{
    EXPECT_EQ(BuildCameraTableRowText(1, "00-00-00-00-00-01", "1.2.3.10", "cam1"),
              "CAM001:00-00-00-00-00-01:1.2.3.10:cam1");
    // Empty parts keep their colons, so MAC, address and name hold their positions: number 12 with
    // nothing set gives "CAM012:::".
    EXPECT_EQ(BuildCameraTableRowText(12, "", "", ""), "CAM012:::");
    EXPECT_EQ(BuildCameraTableRowText(112, "", "10.0.0.1", ""), "CAM112::10.0.0.1:");
}

// Rows with table indices 0 to count - 1 and only a name, so each can be recognised in a frame:
// index 28 is written as "CAM029:::c28".
std::vector<CameraTableSettingRow> SettingRows(int count)
{
    std::vector<CameraTableSettingRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({i, "", "", "c" + std::to_string(i)});
    return rows;
}

// Frames split into (controller field, row texts).
std::vector<std::vector<std::string>> RowsOf(const std::vector<std::string>& frames, const std::string& mac)
{
    // The checks here are EXPECT and not ASSERT, because ASSERT returns without a value and this
    // function has to return its rows.
    std::vector<std::vector<std::string>> out;
    for (const std::string& frame : frames) {
        const std::string head = "\x02MAC:" + mac + kFF;
        EXPECT_EQ(frame.compare(0, head.size(), head), 0) << "frame opens with the controller";
        EXPECT_EQ(frame.back(), '\x03');
        std::vector<std::string> rows;
        std::size_t pos = head.size();
        // Stops before the last byte, the closing 0x03, which belongs to no row.
        while (pos < frame.size() - 1) {
            const std::size_t end = frame.find('\xFF', pos);
            EXPECT_NE(end, std::string::npos);
            // Without this break, end + 1 would wrap from npos to 0 and the loop would read the
            // same frame again without end.
            if (end == std::string::npos)
                break;
            rows.push_back(frame.substr(pos, end - pos));
            pos = end + 1;
        }
        out.push_back(rows);
    }
    return out;
}

// perFrame gives the expected number of rows in each frame, in sending order; its sum equals rows.
struct SplitCase {
    int rows;
    std::vector<std::size_t> perFrame;
};

class SettingSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SettingSplit, AtMostTwentyEightRowsPerFrame)
{
    const SplitCase& c = GetParam();
    const auto frames = BuildCameraTableSettings("02-00-C0-A8-01-00", SettingRows(c.rows));
    const auto rows = RowsOf(frames, "02-00-C0-A8-01-00");
    // Fatal, since the loop below indexes perFrame by frame number.
    ASSERT_EQ(rows.size(), c.perFrame.size());
    // Counts on across frames, so a row lost, repeated or renumbered at a frame boundary shows up.
    // With 29 rows the second frame must open with "CAM029:::c28".
    int next = 0;
    for (std::size_t f = 0; f < rows.size(); ++f) {
        EXPECT_EQ(rows[f].size(), c.perFrame[f]) << "frame " << f;
        for (const std::string& row : rows[f]) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "CAM%03d:::c%d", next + 1, next);
            EXPECT_EQ(row, expected);
            ++next;
        }
    }
    EXPECT_EQ(next, c.rows);
}

// The counts lie on both sides of each limit: 28 rows fill one frame, 29 need a second with one
// row, and 112 fill exactly four. No rows give no frame at all, not one with only the controller's
// MAC.
INSTANTIATE_TEST_SUITE_P(Counts, SettingSplit,
                         ::testing::Values(SplitCase{0, {}}, SplitCase{1, {1}}, SplitCase{27, {27}},
                                           SplitCase{28, {28}}, SplitCase{29, {28, 1}}, SplitCase{56, {28, 28}},
                                           SplitCase{57, {28, 28, 1}}, SplitCase{112, {28, 28, 28, 28}}));

TEST(RequestFrames, SettingRowsGoOutInAscendingTableIndex)
{
    // Given out of order on purpose. Table indices count from 0 and frame numbers from 1, so 40
    // goes out as CAM041; 112 and -1 lie outside 0 to 111 and are left out.
    const std::vector<CameraTableSettingRow> rows = {
        {40, "00-00-00-00-00-29", "10.0.0.41", "b"},
        {3, "", "", ""},
        {11, "", "", ""},
        {112, "", "", "too far"},
        {-1, "", "", "negative"},
        {0, "AA-BB-CC-DD-EE-FF", "10.0.0.1", "a"},
    };
    const auto frames = BuildCameraTableSettings("02-00-C0-A8-01-00", rows);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], "\x02MAC:02-00-C0-A8-01-00" + kFF + "CAM001:AA-BB-CC-DD-EE-FF:10.0.0.1:a" + kFF +
                             "CAM004:::" + kFF + "CAM012:::" + kFF + "CAM041:00-00-00-00-00-29:10.0.0.41:b" + kFF +
                             "\x03");
    // When no row is in range, no frame is built.
    EXPECT_TRUE(BuildCameraTableSettings("m", {{200, "", "", ""}}).empty());
}

TEST(RequestFrames, SettingRequestMacIsTheLeadingMacField)
{
    const std::vector<std::string> tableFrames =
        BuildCameraTableSettings("02-00-C0-A8-01-00", {{3, "00-00-00-00-00-04", "1.2.3.4", "c"}});
    ASSERT_EQ(tableFrames.size(), 1u);
    // The MAC is found only as the first field and only when its 0xFF is there; in the other cases
    // the result is empty.
    const struct {
        const char* what;
        std::string frame;
        std::string mac;
    } cases[] = {
        {"network setting", BuildNetworkSetting("02-00-C0-A8-00-01", "1.2.3.4", "255.0.0.0", "0.0.0.0", "n"),
         "02-00-C0-A8-00-01"},
        {"table setting", tableFrames[0], "02-00-C0-A8-01-00"},
        {"inquiry", BuildNetworkInquiry(), ""},
        {"MAC not first", "\x02NAME:x" + kFF + "MAC:02-00-C0-A8-00-01" + kFF + "\x03", ""},
        {"MAC without its end", "\x02MAC:02-00-C0-A8-00-01", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingRequestMac(c.frame), c.mac) << c.what;
}

TEST(RequestFrames, SettingFieldsReadBackAsWritten)
{
    // The colon in the name shows that a value runs to its 0xFF and not to the next colon. A key
    // that is not in the frame reads as empty.
    const std::string frame = BuildNetworkSetting("02-00-C0-A8-00-01", "1.2.3.4", "255.0.0.0", "0.0.0.0", "n:x");
    EXPECT_EQ(SettingField(frame, "MAC:"), "02-00-C0-A8-00-01");
    EXPECT_EQ(SettingField(frame, "IPADR:"), "1.2.3.4");
    EXPECT_EQ(SettingField(frame, "MASK:"), "255.0.0.0");
    EXPECT_EQ(SettingField(frame, "GATEWAY:"), "0.0.0.0");
    EXPECT_EQ(SettingField(frame, "NAME:"), "n:x");
    EXPECT_EQ(SettingField(frame, "MODEL:"), "");
}

TEST(RequestFrames, TableSettingRowsReadBackAsWritten)
{
    // Covers both ends of the table, 0 and 111, which travel as CAM001 and CAM112 and must come
    // back as indices from 0. The row at 27 is empty and must still be read as a row.
    const std::vector<CameraTableSettingRow> rows = {
        {0, "02-00-00-00-00-01", "10.0.0.1", "A"}, {27, "", "", ""}, {28, "02-00-00-00-00-29", "10.0.0.29", "B"},
        {111, "02-00-00-00-00-70", "10.0.0.112", "LAST"}};
    std::vector<CameraTableSettingRow> read;
    for (const std::string& frame : BuildCameraTableSettings("02-00-C0-A8-01-00", rows)) {
        for (const CameraTableSettingRow& row : CameraTableSettingRowsOf(frame))
            read.push_back(row);
    }
    ASSERT_EQ(read.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(read[i].tableIndex, rows[i].tableIndex) << i;
        EXPECT_EQ(read[i].mac, rows[i].mac) << i;
        EXPECT_EQ(read[i].ip, rows[i].ip) << i;
        EXPECT_EQ(read[i].name, rows[i].name) << i;
    }
    // Fields of another form are no rows.
    EXPECT_TRUE(CameraTableSettingRowsOf("\x02MAC:m" + kFF + "CAM000:a:b:c" + kFF + "CAM113:a:b:c" + kFF +
                                         "CAMx01:a:b:c" + kFF + "CAM001:only" + kFF + "\x03")
                    .empty());
}

TEST(ReplyFrames, NetworkInfoReplyInSimulationOrder)
{
    // The last member, the gateway, is left empty here, and the reply then has no GATEWAY field at
    // all.
    NetworkInfoFields f{"02-00-C0-A8-00-01", "IPCARD", "9.87", "192.168.0.1", "255.255.255.255", "abc100", "on", {}};
    const std::string plain = BuildNetworkInfoReply(f);
    EXPECT_EQ(plain, "\x02MAC:02-00-C0-A8-00-01" + kFF + "INFO:network" + kFF + "MODEL:IPCARD" + kFF +
                         "SOFTVERSION:9.87" + kFF + "IPADR:192.168.0.1" + kFF + "MASK:255.255.255.255" + kFF +
                         "NAME:abc100" + kFF + "WRITE:on" + kFF + "\x03");
    EXPECT_EQ(plain.size(), 127u);
    f.gateway = "10.0.0.254";
    // The first 126 bytes are the plain reply without its closing 0x03, so the gateway is expected
    // after WRITE, as the last field.
    EXPECT_EQ(BuildNetworkInfoReply(f), plain.substr(0, 126) + "GATEWAY:10.0.0.254" + kFF + "\x03");
}

TEST(ReplyFrames, AnswersPutTheMacAtOffsetFive)
{
    EXPECT_EQ(BuildAcknowledgement("02-00-C0-A8-00-01"), "\x02" "ACK:02-00-C0-A8-00-01" + kFF + "\x03");
    EXPECT_EQ(BuildRefusal("02-00-C0-A8-00-01", "busy"),
              "\x02NAK:02-00-C0-A8-00-01" + kFF + "\"busy\"" + kFF + "\x03");
    // The 0x02 is at offset 0 and the four characters "NAK:" at 1 to 4, so the 17 characters of
    // the MAC start at 5, as they do after "ACK:". An empty reason does not move them.
    EXPECT_EQ(BuildRefusal("02-00-C0-A8-00-01", "").substr(5, 17), "02-00-C0-A8-00-01");
}

TEST(ReplyFrames, CameraTableReply)
{
    // Reply rows carry the frame number itself, counted from 1, unlike the setting rows: 57 is
    // written as CAM057. It is the first row of page 3, after two pages of 28.
    const std::string frame =
        BuildCameraTableReply("02-00-C0-A8-01-00", 3, {{57, "", "", ""}, {58, "00-00-00-00-00-3A", "1.1.1.1", "x"}});
    EXPECT_EQ(frame, "\x02MAC:02-00-C0-A8-01-00" + kFF + "INFO:camtable3" + kFF + "CAM057:::" + kFF +
                         "CAM058:00-00-00-00-00-3A:1.1.1.1:x" + kFF + "\x03");
}

// The reply builders produce what the analysis accepts.
TEST(ReplyFrames, AcceptedByTheAnalysis)
{
    korvotest::Harness h;
    // Entered under index 2 before any reply comes in; the table and the refusal checked below are
    // expected under that same index.
    h.AddDirectoryDevice(2, "CONTROLLER", "02-00-C0-A8-03-00");
    NetworkInfoFields f{"02-00-C0-A8-03-00", "CONTROLLER", "2.10", "10.0.0.3", "255.0.0.0", "ctl", "off",
                        std::string("10.0.0.254")};
    EXPECT_EQ(h.analysis.AnalyzeNetworkInfo(BuildNetworkInfoReply(f)), 0);

    // Page 4 covers numbers 85 to 112, after three pages of 28. Number 112 is stored in rows[111].
    std::vector<CameraTableReplyRow> rows;
    for (int n = 85; n <= 112; ++n)
        rows.push_back({n, "", "", ""});
    EXPECT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(f.mac, 4, rows)), 0);
    EXPECT_EQ(h.tables[2].rows[111].flag, 1);

    // The refusal must reach the owner as a single answer, with the reason freed of the quotes
    // that BuildRefusal puts around it.
    h.analysis.AnalyzeReply(BuildRefusal(f.mac, "no"));
    ASSERT_EQ(h.owner.answers.size(), 1u);
    EXPECT_EQ(h.owner.answers[0].message, UWM_NAK);
    EXPECT_EQ(h.owner.answers[0].entry.index, 2);
    EXPECT_EQ(h.owner.answers[0].text, "no");
}

}  // namespace
}  // namespace korvo
