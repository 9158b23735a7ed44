// Reply analysis: network information replies, camera table replies,
// acknowledgements and refusals, dispatching and log lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/Frames.h"
#include "tests/support/AnalysisHarness.h"

namespace korvo {
namespace {

using korvotest::Harness;
using korvotest::LogLine;

// Kept as a std::string so that a string literal can stand directly before it in a concatenation.
// With a plain char, literal + char would be pointer arithmetic. Holding the byte apart also keeps
// a following A to F or digit from being read as part of the hex escape.
const std::string kFF(1, '\xFF');

// A frame from (key+value, terminated) pieces.
struct Piece {
    // Key and value already joined, such as "INFO:network". The FF is not part of it; Frame adds
    // that.
    std::string text;
    // Defaults to true so that a normal field can be written as {"KEY:value"}. Passing false
    // builds a field that runs straight into whatever follows it.
    bool terminated = true;
};

// Joins the pieces between an opening 0x02 and a closing 0x03. Frame({{"A"}, {"B", false}}) gives
// 02 'A' FF 'B' 03. Nothing is checked, so a malformed frame is as easy to build as a valid one.
std::string Frame(const std::vector<Piece>& pieces)
{
    // The 0x02 sits at index 0, so the first key starts at index 1. Cases that insert bytes at
    // fixed positions count on this.
    std::string frame(1, '\x02');
    for (const Piece& p : pieces) {
        frame += p.text;
        if (p.terminated)
            frame += kFF;
    }
    // The 0x03 is the last byte of the result. NetworkReplyEndingUnterminated inserts at size() -
    // 1 and depends on that.
    frame += '\x03';
    return frame;
}

// A valid network information reply with one field replaced (value nullopt
// removes the field).
std::string NetworkReply(std::vector<std::pair<std::string, std::optional<std::string>>> changes = {})
{
    // The defaults hold no GATEWAY: field. Version 2.01 is accepted without one, so NetworkReply()
    // alone gives result 0. Changing the version to 2.02 and nothing else turns the same reply
    // into result 6. Keep that pairing when editing a default, since many cases below vary a
    // single field and count on the rest being valid.
    std::vector<std::pair<std::string, std::optional<std::string>>> fields = {
        {"MAC:", "02-00-C0-A8-00-01"}, {"INFO:", "network"},     {"MODEL:", "IPCARD"},
        {"SOFTVERSION:", "2.01"},      {"IPADR:", "192.168.0.1"}, {"MASK:", "255.255.255.0"},
        {"NAME:", "abc100"},           {"WRITE:", "on"},
    };
    // Changes apply in the order given, so a later change to the same key overwrites an earlier
    // one. Replaced fields keep their place in the frame.
    for (auto& change : changes) {
        bool found = false;
        for (auto& field : fields) {
            if (field.first == change.first) {
                field.second = change.second;
                found = true;
            }
        }
        // A key that is not among the defaults, such as GATEWAY:, goes to the end after WRITE:.
        // The push_back stands after the inner loop because growing the vector inside it would
        // invalidate the loop's iterators.
        if (!found)
            fields.push_back(change);
    }
    std::vector<Piece> pieces;
    for (auto& field : fields) {
        // An absent value and an empty one differ here. {"NAME:", ""} still writes "NAME:" and FF
        // and is accepted, while {"NAME:", nullopt} writes nothing and leads to result 7. A
        // removal for a key that was never there, as with GATEWAY:, is appended above and skipped
        // here.
        if (field.second)
            pieces.push_back({field.first + *field.second});
    }
    return Frame(pieces);
}

// A valid network information reply without the given field, which is then
// appended as the last field without its terminating FF.
std::string NetworkReplyEndingUnterminated(const std::string& key, const std::string& value)
{
    std::string frame = NetworkReply({{key, std::nullopt}});
    // The insertion point is just before the closing 0x03. For MODEL: the frame ends in FF
    // "MODEL:IPCARD" 03, with no FF after the value.
    frame.insert(frame.size() - 1, key + value);
    return frame;
}

// ---------------------------------------------------------------------------
// Network information replies

struct NetworkCase {
    const char* what;
    std::string frame;
    int result;
};

class NetworkInfoCases : public ::testing::TestWithParam<NetworkCase> {};

// Runs one frame through a fresh harness and checks the result together with its side effects. The
// reply queue starts empty for each case, so its count is 1 after an accepted reply and 0 after a
// refused one.
TEST_P(NetworkInfoCases, GivesResultAndStoresOnlyAccepted)
{
    const NetworkCase& c = GetParam();
    Harness h;
    EXPECT_EQ(h.analysis.AnalyzeNetworkInfo(c.frame), c.result) << c.what;

    // The reply queue copy is asked for first, whatever the outcome.
    ASSERT_FALSE(h.owner.log.empty());
    EXPECT_EQ(h.owner.log.front().message, UWM_GET_REPLY_QUEUE);
    EXPECT_FALSE(h.owner.log.front().posted);
    // The owner must be called with the lock released. A sent message is handled before the call
    // returns, so an owner that took the same lock in its handler could otherwise wait on its own
    // caller.
    EXPECT_FALSE(h.owner.lockHeldDuringMessage);
    if (c.result == 0) {
        EXPECT_EQ(h.store.ReplyQueueCount(), 1u);
        // The order matters: the request for the queue copy comes first, and the notice follows
        // once the reply has been accepted.
        EXPECT_EQ(h.owner.Messages(), (std::vector<unsigned>{UWM_GET_REPLY_QUEUE, UWM_NETWORK_INFO}));
        // The notice is posted, so the analysis does not wait for the owner to handle it. The
        // queue request before it is sent.
        EXPECT_TRUE(h.owner.log.back().posted);
        EXPECT_EQ(h.owner.log.back().wParam, 0u);
        EXPECT_EQ(h.owner.log.back().lParam, 0);
    } else {
        // A refused reply leaves no trace in the store and raises no notice. The queue request is
        // the one message the owner sees.
        EXPECT_EQ(h.store.ReplyQueueCount(), 0u);
        EXPECT_EQ(h.owner.Messages(), (std::vector<unsigned>{UWM_GET_REPLY_QUEUE}));
    }
    // The analysis itself writes no log line.
    EXPECT_TRUE(h.lines.empty());
}

// The gateway cases are not a plain "newer than" rule. Without a gateway 0.52, 1.99 and 2.01 pass,
// while 0.53, 2.02, 9.87 and "abcd" give 6. A gateway that is present must be well formed whatever
// the version. The 0x00 case gives 8 because the text ends at that byte: the name has no FF and
// counts as empty, and WRITE: is no longer seen. Its std::string takes an explicit length of 5, as
// the constructor would otherwise stop at the zero. The formula MAC has exactly 17 bytes, so its
// characters and not its length decide.
INSTANTIATE_TEST_SUITE_P(
    Rules, NetworkInfoCases,
    ::testing::Values(
        NetworkCase{"valid", NetworkReply(), 0},
        NetworkCase{"MAC missing", NetworkReply({{"MAC:", std::nullopt}}), 1},
        NetworkCase{"MAC 16 characters", NetworkReply({{"MAC:", "02-00-C0-A8-00-0"}}), 1},
        NetworkCase{"MAC 18 characters", NetworkReply({{"MAC:", "02-00-C0-A8-00-011"}}), 1},
        NetworkCase{"MAC without FF", Frame({{"INFO:network"}, {"MODEL:IPCARD"}, {"MAC:02-00-C0-A8-00-01", false}}),
                    1},
        NetworkCase{"model missing", NetworkReply({{"MODEL:", std::nullopt}}), 2},
        NetworkCase{"model lower case", NetworkReply({{"MODEL:", "ipcard"}}), 2},
        NetworkCase{"model CONTROLLER", NetworkReply({{"MODEL:", "CONTROLLER"}}), 0},
        NetworkCase{"model ST-HUB80", NetworkReply({{"MODEL:", "ST-HUB80"}}), 0},
        NetworkCase{"version 3 characters", NetworkReply({{"SOFTVERSION:", "2.0"}}), 3},
        NetworkCase{"version 5 characters", NetworkReply({{"SOFTVERSION:", "2.011"}}), 3},
        NetworkCase{"version missing", NetworkReply({{"SOFTVERSION:", std::nullopt}}), 3},
        NetworkCase{"IP 6 characters", NetworkReply({{"IPADR:", "1.2.34"}}), 4},
        NetworkCase{"IP 16 characters", NetworkReply({{"IPADR:", "192.168.100.1000"}}), 4},
        NetworkCase{"IP two separators", NetworkReply({{"IPADR:", "1.2.34567"}}), 4},
        NetworkCase{"IP missing", NetworkReply({{"IPADR:", std::nullopt}}), 4},
        NetworkCase{"mask broken", NetworkReply({{"MASK:", "255.255"}}), 5},
        NetworkCase{"mask missing", NetworkReply({{"MASK:", std::nullopt}}), 5},
        NetworkCase{"no gateway, version 2.01", NetworkReply({{"SOFTVERSION:", "2.01"}}), 0},
        NetworkCase{"no gateway, version 2.02", NetworkReply({{"SOFTVERSION:", "2.02"}}), 6},
        NetworkCase{"no gateway, version 0.52", NetworkReply({{"SOFTVERSION:", "0.52"}}), 0},
        NetworkCase{"no gateway, version 0.53", NetworkReply({{"SOFTVERSION:", "0.53"}}), 6},
        NetworkCase{"no gateway, version 1.99", NetworkReply({{"SOFTVERSION:", "1.99"}}), 0},
        NetworkCase{"no gateway, version 9.87", NetworkReply({{"SOFTVERSION:", "9.87"}}), 6},
        NetworkCase{"no gateway, unreadable version", NetworkReply({{"SOFTVERSION:", "abcd"}}), 6},
        NetworkCase{"gateway with 2.02", NetworkReply({{"SOFTVERSION:", "2.02"}, {"GATEWAY:", "10.0.0.1"}}), 0},
        NetworkCase{"broken gateway", NetworkReply({{"SOFTVERSION:", "2.02"}, {"GATEWAY:", "10.0.0"}}), 6},
        NetworkCase{"broken gateway, old version", NetworkReply({{"GATEWAY:", "1.2.3"}}), 6},
        NetworkCase{"name 8 characters", NetworkReply({{"NAME:", "abcdefgh"}}), 0},
        NetworkCase{"name 9 characters", NetworkReply({{"NAME:", "abcdefghi"}}), 7},
        NetworkCase{"empty name", NetworkReply({{"NAME:", ""}}), 0},
        NetworkCase{"name missing", NetworkReply({{"NAME:", std::nullopt}}), 7},
        NetworkCase{"WRITE ON", NetworkReply({{"WRITE:", "ON"}}), 8},
        NetworkCase{"WRITE off", NetworkReply({{"WRITE:", "off"}}), 0},
        NetworkCase{"WRITE of", NetworkReply({{"WRITE:", "of"}}), 8},
        NetworkCase{"WRITE offf", NetworkReply({{"WRITE:", "offf"}}), 8},
        NetworkCase{"WRITE missing", NetworkReply({{"WRITE:", std::nullopt}}), 8},
        NetworkCase{"WRITE without FF",
                    Frame({{"MAC:02-00-C0-A8-00-01"}, {"INFO:network"}, {"MODEL:IPCARD"}, {"SOFTVERSION:2.01"},
                           {"IPADR:1.2.3.4"}, {"MASK:255.0.0.0"}, {"NAME:a"}, {"WRITE:on", false}}),
                    8},
        // Checks run in a fixed order: the first failing one decides.
        NetworkCase{"model before IP", NetworkReply({{"MODEL:", "X"}, {"IPADR:", "x"}}), 2},
        NetworkCase{"IP before mask", NetworkReply({{"IPADR:", "x"}, {"MASK:", "x"}}), 4},
        NetworkCase{"mask before version", NetworkReply({{"MASK:", "x"}, {"SOFTVERSION:", "x"}}), 5},
        NetworkCase{"version before name", NetworkReply({{"SOFTVERSION:", "x"}, {"NAME:", "123456789"}}), 3},
        NetworkCase{"name before write", NetworkReply({{"NAME:", "123456789"}, {"WRITE:", "x"}}), 7},
        NetworkCase{"write before gateway", NetworkReply({{"WRITE:", "x"}, {"SOFTVERSION:", "9.99"}}), 8},
        NetworkCase{"MAC before model", NetworkReply({{"MAC:", "x"}, {"MODEL:", "x"}}), 1},
        // A value without a following FF is empty and its length counts as
        // negative: only the "at most" rules (name, write) can pass.
        NetworkCase{"model without FF", NetworkReplyEndingUnterminated("MODEL:", "IPCARD"), 2},
        NetworkCase{"version without FF", NetworkReplyEndingUnterminated("SOFTVERSION:", "2.01"), 3},
        NetworkCase{"IP without FF", NetworkReplyEndingUnterminated("IPADR:", "192.168.0.1"), 4},
        NetworkCase{"mask without FF", NetworkReplyEndingUnterminated("MASK:", "255.255.255.0"), 5},
        NetworkCase{"gateway without FF, old version", NetworkReplyEndingUnterminated("GATEWAY:", "10.0.0.1"), 6},
        NetworkCase{"name without FF", NetworkReplyEndingUnterminated("NAME:", "abcdefghijk"), 0},
        NetworkCase{"write without FF", NetworkReplyEndingUnterminated("WRITE:", "on"), 8},
        // Address lengths and separators.
        NetworkCase{"IP 7 characters", NetworkReply({{"IPADR:", "1.2.3.4"}}), 0},
        NetworkCase{"IP 15 characters", NetworkReply({{"IPADR:", "192.168.100.200"}}), 0},
        NetworkCase{"IP empty fourth part", NetworkReply({{"IPADR:", "10.20.30."}}), 0},
        NetworkCase{"IP without digits", NetworkReply({{"IPADR:", "a.b.c.d"}}), 0},
        NetworkCase{"IP no separator", NetworkReply({{"IPADR:", "1234567"}}), 4},
        NetworkCase{"mask two separators", NetworkReply({{"MASK:", "255.255.2550"}}), 5},
        NetworkCase{"gateway 16 characters", NetworkReply({{"GATEWAY:", "192.168.100.1000"}}), 6},
        NetworkCase{"0x00 inside the name", NetworkReply({{"NAME:", std::string("ab\0cd", 5)}}), 8},
        // Bytes from whoever answers: what no device sends is refused, what
        // a name may hold is kept (files quote it, terminals escape it).
        NetworkCase{"MAC a formula of 17 bytes", NetworkReply({{"MAC:", "=cmd|'/C calc'!A0"}}), 1},
        NetworkCase{"MAC with colons", NetworkReply({{"MAC:", "02:00:C0:A8:00:01"}}), 1},
        NetworkCase{"MAC with a line feed", NetworkReply({{"MAC:", "02-00-C0-A8-00\n01"}}), 1},
        NetworkCase{"MAC not hexadecimal", NetworkReply({{"MAC:", "02-00-C0-A8-00-0G"}}), 1},
        NetworkCase{"MAC in lower case", NetworkReply({{"MAC:", "02-00-c0-a8-00-0f"}}), 0},
        NetworkCase{"version an escape sequence", NetworkReply({{"SOFTVERSION:", "\x1b[2J"}}), 3},
        NetworkCase{"version with a byte above ASCII", NetworkReply({{"SOFTVERSION:", "2.0\xE9"}}), 3},
        NetworkCase{"name with a line feed", NetworkReply({{"NAME:", "ab\ncd"}}), 7},
        NetworkCase{"name with a carriage return", NetworkReply({{"NAME:", "ab\rcd"}}), 7},
        NetworkCase{"name with ESC", NetworkReply({{"NAME:", "\x1b]0;x\x07"}}), 7},
        NetworkCase{"name with DEL", NetworkReply({{"NAME:", "ab\x7F"}}), 7},
        NetworkCase{"name with comma and quote", NetworkReply({{"NAME:", "a,b\"c"}}), 0},
        NetworkCase{"name like a formula", NetworkReply({{"NAME:", "=1+2"}}), 0},
        NetworkCase{"name in GBK bytes", NetworkReply({{"NAME:", "\x81\x40\xB2\xE2"}}), 0}));

// Checks the stored record field by field, with values that are odd but still accepted. The
// addresses show that acceptance looks at length and separators, not at whether each part lies in
// 0 to 255.
TEST(NetworkInfo, StoresTheReceivedValues)
{
    Harness h;
    // GATEWAY: is not among the defaults, so it becomes the last field. Version 2.02 makes it
    // necessary: without it this reply would give 6.
    const std::string frame =
        NetworkReply({{"IPADR:", "300.1.2.-1"}, {"MASK:", "1.2.3.4.5"}, {"WRITE:", "off"}, {"NAME:", "n"},
                      {"SOFTVERSION:", "2.02"}, {"GATEWAY:", " +7.8.9.10"}, {"MODEL:", "ST-HUB80"}});
    // ASSERT rather than EXPECT, because the code below reads queue[0] and a refused reply would
    // leave the queue empty.
    ASSERT_EQ(h.analysis.AnalyzeNetworkInfo(frame), 0);
    std::vector<DeviceRecord> queue;
    h.store.CopyReplyQueue(queue);
    ASSERT_EQ(queue.size(), 1u);
    const DeviceRecord& r = queue[0];
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.pending, 1);
    EXPECT_EQ(r.mac, "02-00-C0-A8-00-01");
    EXPECT_EQ(r.model, "ST-HUB80");
    EXPECT_EQ(r.version, "2.02");
    EXPECT_EQ(r.name, "n");
    EXPECT_EQ(r.ip, (Address4{44, 1, 2, 255}));  // 300 keeps its low 8 bits; -1 is 255
    EXPECT_EQ(r.mask, (Address4{1, 2, 3, 4}));   // a fifth part is ignored
    EXPECT_EQ(r.gateway, (Address4{7, 8, 9, 10}));
    EXPECT_EQ(r.writable, 0);
    // 0 is the state after a first answer. A second answer from the same device sets
    // kStatusAnsweredTwice, as the queue test below shows.
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.message, "");
}

// Each address part is the number of its leading digits (after blanks and a
// sign), reduced to 8 bits; parts 1 to 3 end at the next ".", part 4 at the
// next "." or the end of the value.
struct SplitCase {
    const char* value;
    Address4 parts;
};

class AddressSplitCases : public ::testing::TestWithParam<SplitCase> {};

// Feeds the same address text through both kinds of reply and expects identical parts, so a change
// to the splitting in one path alone shows up here.
TEST_P(AddressSplitCases, NetworkReplyAndCameraTableRowReadTheSameParts)
{
    const SplitCase& c = GetParam();
    Harness h;
    ASSERT_EQ(h.analysis.AnalyzeNetworkInfo(NetworkReply({{"IPADR:", c.value}})), 0) << c.value;
    std::vector<DeviceRecord> queue;
    h.store.CopyReplyQueue(queue);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].ip, c.parts) << c.value;

    // AnalyzeCameraTable finds its table through the directory, so the controller must be listed
    // first. Index 0 is what selects h.tables[0] below.
    h.AddDirectoryDevice(0, "CONTROLLER", "02-00-C0-A8-01-00");
    std::vector<CameraTableReplyRow> rows;
    // A page needs 28 rows, or it fails with 9 before the address can be compared. Only row 5
    // carries the address; row number n is stored at position n - 1, hence rows[4] below.
    for (int n = 1; n <= 28; ++n)
        rows.push_back({n, "", n == 5 ? c.value : "", ""});
    ASSERT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply("02-00-C0-A8-01-00", 1, rows)), 0) << c.value;
    EXPECT_EQ(h.tables[0].rows[4].ip, c.parts) << c.value;
}

// Each value has 7 to 15 characters and at least three dots, since anything else is refused before
// it is split. "-1.-255.256.0" gives 255, 1, 0, 0: the low 8 bits of -1 are 255, of -255 are 1 and
// of 256 are 0. In "1...2345" the two middle parts are empty and count as 0, and 2345 - 9 * 256
// leaves 41. In "- 1" and "+-2" no digit follows the sign, so both parts are 0.
INSTANTIATE_TEST_SUITE_P(Parts, AddressSplitCases,
                         ::testing::Values(SplitCase{"1.2.3.4", {1, 2, 3, 4}},
                                           SplitCase{"10.20.30.", {10, 20, 30, 0}},
                                           SplitCase{" 1. 2.\t3.+4", {1, 2, 3, 4}},
                                           SplitCase{"-1.-255.256.0", {255, 1, 0, 0}},
                                           SplitCase{"1a.2b.3c.4d", {1, 2, 3, 4}},
                                           SplitCase{"a.b.c.d", {0, 0, 0, 0}},
                                           SplitCase{"- 1.+-2.3.4", {0, 0, 3, 4}},
                                           SplitCase{"1...2345", {1, 0, 0, 41}},
                                           SplitCase{"1.2.3.4.5.6", {1, 2, 3, 4}},
                                           SplitCase{"300.1.2.3", {44, 1, 2, 3}}));

TEST(NetworkInfo, OldVersionWithoutGatewayStoresZeroGatewayAndWritable)
{
    Harness h;
    ASSERT_EQ(h.analysis.AnalyzeNetworkInfo(NetworkReply()), 0);
    std::vector<DeviceRecord> queue;
    h.store.CopyReplyQueue(queue);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].gateway, (Address4{0, 0, 0, 0}));
    EXPECT_EQ(queue[0].writable, 1);
    EXPECT_EQ(queue[0].ip, (Address4{192, 168, 0, 1}));
}

// Fields are found by key and not by position. Here the MAC address, which is checked first, comes
// last in the frame.
TEST(NetworkInfo, KeysInAnyOrder)
{
    Harness h;
    const std::string frame = Frame({{"NAME:cam"}, {"WRITE:on"}, {"GATEWAY:0.0.0.0"}, {"MASK:255.255.0.0"},
                                     {"IPADR:10.1.2.3"}, {"SOFTVERSION:3.00"}, {"MODEL:IPCARD"}, {"INFO:network"},
                                     {"MAC:aa-bb-cc-dd-ee-ff"}});
    ASSERT_EQ(h.analysis.AnalyzeNetworkInfo(frame), 0);
    std::vector<DeviceRecord> queue;
    h.store.CopyReplyQueue(queue);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].name, "cam");
    // The address is stored with the letter case it arrived in. Comparisons between addresses
    // ignore case instead.
    EXPECT_EQ(queue[0].mac, "aa-bb-cc-dd-ee-ff");
    EXPECT_EQ(queue[0].ip, (Address4{10, 1, 2, 3}));
}

// The name has 11 characters and with its FF would be refused with 7 as longer than 8. Without the
// FF it counts as empty, so the reply passes and the long text is not stored.
TEST(NetworkInfo, NameAsLastFieldWithoutFFIsEmpty)
{
    Harness h;
    const std::string frame = Frame({{"MAC:02-00-C0-A8-00-01"}, {"INFO:network"}, {"MODEL:IPCARD"},
                                     {"SOFTVERSION:2.01"}, {"IPADR:1.2.3.4"}, {"MASK:255.0.0.0"}, {"WRITE:on"},
                                     {"NAME:abcdefghijk", false}});
    ASSERT_EQ(h.analysis.AnalyzeNetworkInfo(frame), 0);
    std::vector<DeviceRecord> queue;
    h.store.CopyReplyQueue(queue);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].name, "");
}

// Gives a distinct 17-character address for each i from 0 to 65535, with the last two bytes as
// high and low part. MacOf(255) ends in "00-ff", MacOf(256) in "01-00" and MacOf(300) in "01-2c".
// Letters are lower case, which the test below uses to answer again in upper case.
std::string MacOf(int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "0a-00-00-00-%02x-%02x", i / 256, i % 256);
    return text;
}

TEST(NetworkInfo, ReplyQueueTakes256DistinctDevices)
{
    Harness h;
    // Fills 255 places straight through the store. These records carry nothing but a MAC address,
    // so the model of a later reply visibly differs from the stored one.
    for (int i = 0; i < 255; ++i) {
        DeviceRecord r;
        r.mac = MacOf(i);
        h.store.AppendToReplyQueue(r);
    }
    // The 256th distinct device is still taken.
    ASSERT_EQ(h.analysis.AnalyzeNetworkInfo(NetworkReply({{"MAC:", MacOf(255)}})), 0);
    ASSERT_EQ(h.store.ReplyQueueCount(), 256u);
    // A new one is refused.
    EXPECT_EQ(h.analysis.AnalyzeNetworkInfo(NetworkReply({{"MAC:", MacOf(256)}})), 1);
    // Result 1 stands for a full queue as well as for a bad MAC address. The frame itself is valid
    // here, and the unchanged count shows that nothing was dropped to make room.
    EXPECT_EQ(h.store.ReplyQueueCount(), 256u);
    // One of those 256, in another letter case, is stored again: in its own
    // record, so the queue still holds one record per device. Its values
    // differ from the first record's: the first values stay, the record is
    // marked as answered twice and pending again.
    EXPECT_EQ(h.analysis.AnalyzeNetworkInfo(NetworkReply({{"MAC:", "0A-00-00-00-00-FF"}})), 0);
    // A device already in the queue is accepted even when the queue is full, because it needs no
    // new place.
    EXPECT_EQ(h.analysis.AnalyzeNetworkInfo(NetworkReply({{"MAC:", MacOf(0)}})), 0);
    EXPECT_EQ(h.store.ReplyQueueCount(), 256u);
    std::vector<DeviceRecord> queue;
    h.store.CopyReplyQueue(queue);
    EXPECT_EQ(queue[0].index, 0);
    EXPECT_EQ(queue[0].pending, 1);
    // The second reply said IPCARD. The model stays empty because the first record's values are
    // kept, and the difference shows in the state instead.
    EXPECT_EQ(queue[0].model, "");
    EXPECT_EQ(queue[0].state, kStatusAnsweredTwice);
    // Asked once more after the repeated answers, to show that they freed no place.
    EXPECT_EQ(h.analysis.AnalyzeNetworkInfo(NetworkReply({{"MAC:", MacOf(300)}})), 1);
}

// Covers an analysis built with a null owner: it must neither crash nor change the store or the
// tables. The checks on the reply still run.
TEST(NetworkInfo, WithoutOwnerNothingIsSentOrStored)
{
    DeviceStore store;
    platform::SemaphoreLock lock;
    std::array<ReceptionTable, kTableControllers> tables{};
    ReplyAnalysis analysis(nullptr, &store, &lock, &tables);
    // The result tells whether the reply passed its checks, not whether it was stored. It is 0
    // here while the queue count below stays 0.
    EXPECT_EQ(analysis.AnalyzeNetworkInfo(NetworkReply()), 0);
    EXPECT_EQ(analysis.AnalyzeNetworkInfo(NetworkReply({{"WRITE:", "ON"}})), 8);
    EXPECT_EQ(store.ReplyQueueCount(), 0u);

    DeviceRecord controller;
    controller.mac = "02-00-C0-A8-01-00";
    controller.model = "CONTROLLER";
    store.AddToDirectory(controller);
    // A page with no rows gives 9 when there is an owner. The 1 expected here shows that the
    // missing owner decides before the rows are looked at.
    std::string page = Frame({{"MAC:02-00-C0-A8-01-00"}, {"INFO:camtable1"}});
    EXPECT_EQ(analysis.AnalyzeCameraTable(page), 1);
    // The device is in the directory, yet there is nobody to tell. That still counts as 0.
    EXPECT_EQ(analysis.AnalyzeAcknowledgement(BuildAcknowledgement("02-00-C0-A8-01-00", "x")), 0);
    EXPECT_EQ(tables[0].controllerMac, "");
}

// ---------------------------------------------------------------------------
// Camera table replies

const std::string kController = "02-00-C0-A8-01-00";

std::vector<CameraTableReplyRow> Rows(int first, int count)
{
    std::vector<CameraTableReplyRow> rows;
    for (int n = first; n < first + count; ++n) {
        char mac[32];
        std::snprintf(mac, sizeof mac, "00-00-00-00-00-%02X", n);
        rows.push_back({n, mac, std::to_string(n) + ".2.3.10", "cam" + std::to_string(n)});
    }
    return rows;
}

// A directory laid out for the table lookup. Tests rely on these indexes, so add new devices
// without moving the existing ones.
struct TableHarness : Harness {
    TableHarness()
    {
        // Shares index 0 with the controller below. A page sent under this camera's address must
        // still be refused with 10, so the lookup has to consider more than the index.
        AddDirectoryDevice(0, "IPCARD", "02-00-C0-A8-00-01");
        AddDirectoryDevice(0, "CONTROLLER", kController);
        // A second model that owns a table. A page from it fills h.tables[1].
        AddDirectoryDevice(1, "ST-HUB80", "02-00-C0-A8-02-00");
        // A controller whose index has no reception table. Its pages are refused with 10.
        AddDirectoryDevice(5, "CONTROLLER", "02-00-C0-A8-06-00");
    }
};

TEST(CameraTable, TwentyEightRowsFillTheirPositions)
{
    TableHarness h;
    ASSERT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(kController, 2, Rows(29, 28))), 0);
    EXPECT_EQ(h.tables[0].controllerMac, kController);
    for (int i = 0; i < kCameraTableRows; ++i) {
        const CameraTableEntry& row = h.tables[0].rows[i];
        const bool onPage = i >= 28 && i < 56;
        EXPECT_EQ(row.flag, onPage ? 1 : 0) << i;
        EXPECT_EQ(row.number, onPage ? i + 1 : 0) << i;
    }
    const CameraTableEntry& row = h.tables[0].rows[28];
    EXPECT_EQ(row.mac, "00-00-00-00-00-1D");
    EXPECT_EQ(row.ip, (Address4{29, 2, 3, 10}));
    EXPECT_EQ(row.name, "cam29");
    EXPECT_EQ(row.mask, (Address4{0, 0, 0, 0}));
    EXPECT_EQ(h.owner.Messages(), (std::vector<unsigned>{UWM_CAMERA_TABLE_REPLY}));
    EXPECT_EQ(h.owner.log[0].wParam, 0u);
    EXPECT_FALSE(h.owner.log[0].posted);
    // Other tables untouched.
    for (int k = 1; k < kTableControllers; ++k)
        EXPECT_EQ(h.tables[k].controllerMac, "");
}

// Pages start at 28 * (page - 1) + 1, so at 1, 29, 57 and 85, and the last row is 112. Each page
// must leave the rows of the earlier ones in place, or some flags would be 0 at the end.
TEST(CameraTable, FourPagesEachWithItsOwnNumbersFillTheTable)
{
    TableHarness h;
    for (int page = 1; page <= kCameraTablePages; ++page)
        ASSERT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(kController, page, Rows(28 * (page - 1) + 1, 28))),
                  0)
            << page;
    for (int i = 0; i < kCameraTableRows; ++i)
        EXPECT_EQ(h.tables[0].rows[i].flag, 1) << i;
}

TEST(CameraTable, ControllerMatchedWithoutRegardToCaseGivesItsIndex)
{
    TableHarness h;
    ASSERT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply("02-00-c0-a8-02-00", 1, Rows(1, 28))), 0);
    // The table keeps the address as the reply wrote it, in lower case, and not the directory's
    // spelling.
    EXPECT_EQ(h.tables[1].controllerMac, "02-00-c0-a8-02-00");
    EXPECT_EQ(h.tables[1].rows[0].flag, 1);
    ASSERT_EQ(h.owner.log.size(), 1u);
    EXPECT_EQ(h.owner.log[0].wParam, 1u);
}

// A page is taken whole or not at all. The 27 rows are valid in themselves, yet none is stored,
// and the controller address stays empty too.
TEST(CameraTable, TwentySevenRowsFailAndKeepNone)
{
    TableHarness h;
    EXPECT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(kController, 1, Rows(1, 27))), 9);
    EXPECT_TRUE(h.owner.log.empty());
    for (int i = 0; i < kCameraTableRows; ++i)
        EXPECT_EQ(h.tables[0].rows[i].flag, 0) << i;
    EXPECT_EQ(h.tables[0].controllerMac, "");
}

TEST(CameraTable, TwentyNineRowsTakeTheFirstTwentyEight)
{
    TableHarness h;
    EXPECT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(kController, 1, Rows(1, 29))), 0);
    EXPECT_EQ(h.tables[0].rows[27].flag, 1);
    EXPECT_EQ(h.tables[0].rows[28].flag, 0);
    EXPECT_EQ(h.owner.Messages(), (std::vector<unsigned>{UWM_CAMERA_TABLE_REPLY}));
}

TEST(CameraTable, EmptyRowsStoreEmptyValues)
{
    TableHarness h;
    std::vector<CameraTableReplyRow> rows;
    for (int n = 1; n <= 28; ++n)
        rows.push_back({n, "", "", ""});
    // Leftovers from an earlier page. An empty value in the new page must overwrite them, not
    // leave them standing.
    h.tables[0].rows[0].name = "old";
    h.tables[0].rows[0].ip = {1, 2, 3, 4};
    h.tables[0].rows[0].mac = "00-00-00-00-00-01";
    ASSERT_EQ(h.analysis.AnalyzeCameraTable(BuildCameraTableReply(kController, 1, rows)), 0);
    EXPECT_EQ(h.tables[0].rows[0].name, "");
    EXPECT_EQ(h.tables[0].rows[0].mac, "");
    EXPECT_EQ(h.tables[0].rows[0].ip, (Address4{0, 0, 0, 0}));
    // The flag says that the row was received, not that it holds a camera. Empty rows have it set
    // as well.
    EXPECT_EQ(h.tables[0].rows[0].flag, 1);
}

struct TableCase {
    const char* what;
    std::string frame;
    int result;
};

// A page whose first row is replaced by the given text.
std::string PageWithFirstRow(const std::string& first, const std::string& controller = kController)
{
    // The first row is inserted as raw text, so it can break rules that BuildCameraTableReply
    // might not let through. The caller leaves out the closing FF.
    std::string frame = "\x02MAC:" + controller + kFF + "INFO:camtable1" + kFF + first + kFF;
    // Rows 2 to 28 are valid and bring the page to 28, so a failure comes from the first row or
    // the controller address and not from the row count.
    for (const CameraTableReplyRow& r : Rows(2, 27))
        frame += BuildCameraTableRowText(r.number, r.mac, r.ip, r.name) + kFF;
    return frame + '\x03';
}

class CameraTableCases : public ::testing::TestWithParam<TableCase> {};

// Each case here is a failing one. The test expects no message to the owner and compares all
// tables with their state before the call, not just the one addressed.
TEST_P(CameraTableCases, FailsWithoutNotificationAndWritesOnlyItsTable)
{
    const TableCase& c = GetParam();
    TableHarness h;
    std::array<ReceptionTable, kTableControllers> before = h.tables;
    EXPECT_EQ(h.analysis.AnalyzeCameraTable(c.frame), c.result) << c.what;
    EXPECT_TRUE(h.owner.log.empty()) << c.what;
    // A broken page changes nothing, not even the controller MAC address.
    for (int k = 0; k < kTableControllers; ++k) {
        EXPECT_EQ(h.tables[k].controllerMac, before[k].controllerMac) << c.what;
        for (int i = 0; i < kCameraTableRows; ++i)
            EXPECT_EQ(h.tables[k].rows[i].flag, 0) << c.what << " table " << k << " row " << i;
    }
}

// A camera number takes exactly three characters before its ":" and must lie in 1 to 112, so "113"
// gives 9. Number 29 on page 1 is a valid camera on the wrong page and gives 13. For a row MAC
// address that lacks its ":", the value runs on through FF and "CAM002" to 17 + 1 + 6 = 24
// characters, which is not 17, hence 10. Page 4 must start at camera 85, so rows from 84 give 13.
// Page 12 shows that a second digit is not ignored.
INSTANTIATE_TEST_SUITE_P(
    Rules, CameraTableCases,
    ::testing::Values(
        TableCase{"no MAC", Frame({{"INFO:camtable1"}, {"CAM001:::"}}), 1},
        TableCase{"controller MAC 16", PageWithFirstRow("CAM001:::", "02-00-C0-A8-01-0"), 10},
        TableCase{"controller unknown", PageWithFirstRow("CAM001:::", "02-00-C0-A8-09-00"), 10},
        TableCase{"camera is no controller slot", PageWithFirstRow("CAM001:::", "02-00-C0-A8-06-00"), 10},
        TableCase{"a camera's MAC at directory index 0", PageWithFirstRow("CAM001:::", "02-00-C0-A8-00-01"), 10},
        TableCase{"no rows", Frame({{"MAC:" + kController}, {"INFO:camtable1"}}), 9},
        TableCase{"number 000", PageWithFirstRow("CAM000:::"), 9},
        TableCase{"number 113", PageWithFirstRow("CAM113:::"), 9},
        TableCase{"number 999", PageWithFirstRow("CAM999:::"), 9},
        TableCase{"number -01", PageWithFirstRow("CAM-01:::"), 9},
        TableCase{"number two digits", PageWithFirstRow("CAM01:::"), 9},
        TableCase{"number four digits", PageWithFirstRow("CAM0001:::"), 9},
        TableCase{"row MAC 16", PageWithFirstRow("CAM001:00-00-00-00-00-0::"), 10},
        TableCase{"row MAC 18", PageWithFirstRow("CAM001:00-00-00-00-00-011::"), 10},
        TableCase{"row IP 6", PageWithFirstRow("CAM001::1.2.34:"), 11},
        TableCase{"row IP 16", PageWithFirstRow("CAM001::192.168.100.1000:"), 11},
        TableCase{"row IP two separators", PageWithFirstRow("CAM001::1.2.34567:"), 11},
        TableCase{"row name 9", PageWithFirstRow("CAM001:::abcdefghi"), 12},
        TableCase{"controller MAC without FF",
                  "\x02INFO:camtable1" + kFF + "CAM001:::" + kFF + "MAC:" + kController + "\x03", 10},
        TableCase{"number without a colon", "\x02MAC:" + kController + kFF + "INFO:camtable1" + kFF + "CAM001" + kFF +
                                                "\x03", 9},
        // Row values run to the next ":" wherever it is, here in the next row.
        TableCase{"row MAC runs into the next row", PageWithFirstRow("CAM001:00-00-00-00-00-01"), 10},
        // The IP value "1.2.3.4" FF "CAM002" is 14 characters with four parts,
        // so the name after it, the rest of the next row, is what fails.
        TableCase{"row IP runs into the next row", PageWithFirstRow("CAM001::1.2.3.4"), 12},
        TableCase{"row IP without a colon anywhere after it",
                  "\x02MAC:" + kController + kFF + "INFO:camtable1" + kFF + "CAM001::1.2.3.4" + kFF + "\x03", 11},
        TableCase{"last row name without FF",
                  "\x02MAC:" + kController + kFF + "INFO:camtable1" + kFF + "CAM001:::abc\x03", 12},
        // Bytes no device sends.
        TableCase{"controller MAC a formula", PageWithFirstRow("CAM001:::", "=cmd|'/C calc'!A0"), 10},
        TableCase{"row MAC a formula", PageWithFirstRow("CAM001:=cmd|'/C calc'!A0::"), 10},
        TableCase{"row MAC with a line feed", PageWithFirstRow("CAM001:00-00-00-00-00\n01::"), 10},
        TableCase{"row name with a line feed", PageWithFirstRow("CAM001:::ab\ncd"), 12},
        TableCase{"row name with ESC", PageWithFirstRow("CAM001:::\x1b[2J"), 12},
        // A page carries its own 28 camera numbers only.
        TableCase{"page 2 holding rows 1 to 28", BuildCameraTableReply(kController, 2, Rows(1, 28)), 13},
        TableCase{"page 1 with a row of page 2", PageWithFirstRow("CAM029:::"), 13},
        TableCase{"page 4 with row 84", BuildCameraTableReply(kController, 4, Rows(84, 28)), 13},
        TableCase{"page 5", BuildCameraTableReply(kController, 5, Rows(1, 28)), 13},
        TableCase{"page 0", BuildCameraTableReply(kController, 0, Rows(1, 28)), 13},
        TableCase{"page 12", BuildCameraTableReply(kController, 12, Rows(1, 28)), 13},
        TableCase{"no page digit", Frame({{"MAC:" + kController}, {"INFO:camtable"}}) , 13}));

TEST(CameraTable, CameraNumberIsReadLikeAnAddressPart)
{
    // The three characters before ":" are read as a decimal number after
    // optional blanks and a sign; what follows the digits is ignored.
    TableHarness h;
    std::string frame = "\x02MAC:" + kController + kFF + "INFO:camtable1" + kFF;
    frame += "CAM 01:00-00-00-00-00-01:1.2.3.4:a" + kFF;
    frame += "CAM+02:::" + kFF;
    frame += "CAM3x9:::" + kFF;
    // Rows 4 to 28 complete the page after the three handwritten ones.
    for (const CameraTableReplyRow& r : Rows(4, 25))
        frame += BuildCameraTableRowText(r.number, r.mac, r.ip, r.name) + kFF;
    frame += '\x03';
    ASSERT_EQ(h.analysis.AnalyzeCameraTable(frame), 0);
    EXPECT_EQ(h.tables[0].rows[0].number, 1);
    EXPECT_EQ(h.tables[0].rows[0].name, "a");
    EXPECT_EQ(h.tables[0].rows[1].number, 2);
    EXPECT_EQ(h.tables[0].rows[2].number, 3);
    EXPECT_EQ(h.tables[0].rows[2].flag, 1);
    EXPECT_EQ(h.tables[0].rows[28].flag, 0);
}

// Five good rows are read before the bad number appears. They must not be in the table afterwards,
// so writing has to wait until the whole page has been checked.
TEST(CameraTable, OutOfRangeNumberLaterInThePageKeepsNone)
{
    TableHarness h;
    std::string frame = "\x02MAC:" + kController + kFF + "INFO:camtable1" + kFF;
    for (const CameraTableReplyRow& r : Rows(1, 5))
        frame += BuildCameraTableRowText(r.number, r.mac, r.ip, r.name) + kFF;
    frame += "CAM113:00-00-00-00-00-71:1.2.3.4:x" + kFF + '\x03';
    EXPECT_EQ(h.analysis.AnalyzeCameraTable(frame), 9);
    for (int i = 0; i < kCameraTableRows; ++i) {
        EXPECT_EQ(h.tables[0].rows[i].flag, 0);
        EXPECT_EQ(h.tables[0].rows[i].number, 0);
    }
    EXPECT_TRUE(h.owner.log.empty());
}

// AnalyzeReply returns nothing to its caller here, so the failure is seen in the log lines. Their
// order is part of the check: start, the failed lookup, then the result 10.
TEST(CameraTable, ControllerAtIndexFiveLogsTheMappingError)
{
    TableHarness h;
    h.analysis.AnalyzeReply(BuildCameraTableReply("02-00-C0-A8-06-00", 1, Rows(1, 28)));
    // The texts are compared in full, spelling included. Changing a log text in the analysis means
    // changing it here too.
    const std::vector<LogLine> expected = {
        {CRLog::kRcvCamInq, "Analyze start.", "UdpClient"},
        {CRLog::kSymptom, "[ERROR]MACToNum error.", "UdpClient"},
        {CRLog::kSymptom, "[RCV]Cameratable inquiry recieve error:10", "UdpClient"},
    };
    EXPECT_EQ(h.lines, expected);
    EXPECT_TRUE(h.owner.log.empty());
}

TEST(CameraTable, CameraNamedNetworkIsStillATablePage)
{
    TableHarness h;
    std::vector<CameraTableReplyRow> rows = Rows(1, 28);
    rows[3].name = "network";
    h.analysis.AnalyzeReply(BuildCameraTableReply(kController, 1, rows));
    EXPECT_EQ(h.lines, (std::vector<LogLine>{{CRLog::kRcvCamInq, "Analyze start.", "UdpClient"}}));
    EXPECT_EQ(h.owner.Messages(), (std::vector<unsigned>{UWM_CAMERA_TABLE_REPLY}));
    EXPECT_EQ(h.tables[0].rows[3].name, "network");
    EXPECT_EQ(h.store.ReplyQueueCount(), 0u);
}

// ---------------------------------------------------------------------------
// Acknowledgements and refusals

struct AnswerHarness : Harness {
    AnswerHarness()
    {
        AddDirectoryDevice(3, "IPCARD", "02-00-C0-A8-00-04");
        AddDirectoryDevice(1, "CONTROLLER", "02-00-C0-A8-02-00");
        // The directory ignores letter case when it looks for duplicates, so index 1 stays the
        // entry for this address. An answer reported with index 7 would mean that the duplicate
        // got in.
        AddDirectoryDevice(7, "IPCARD", "02-00-c0-a8-02-00");  // same device in other case: never added
    }
};

struct AnswerCase {
    const char* what;
    std::string frame;
    // Selects the expected log category and message: kRcvNak with UWM_NAK, or kRcvAck with
    // UWM_ACK.
    bool refusal;
    // False for a frame that is recognised by its key but leads to no known device. The entry and
    // message are then not compared.
    bool delivered;
    DeviceDirectoryEntry entry;
    std::string message;
};

class AnswerCases : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerCases, ReachTheOwnerWithEntryAndMessage)
{
    const AnswerCase& c = GetParam();
    AnswerHarness h;
    h.analysis.AnalyzeReply(c.frame);
    const int category = c.refusal ? CRLog::kRcvNak : CRLog::kRcvAck;
    // The same single line is expected whether or not the answer is delivered. An unknown device
    // or a frame that is too short adds no error line.
    EXPECT_EQ(h.lines, (std::vector<LogLine>{{category, "Analyze start.", "UdpClient"}})) << c.what;
    if (!c.delivered) {
        EXPECT_TRUE(h.owner.log.empty()) << c.what;
        // Nothing was delivered, so there is no answer to compare below.
        return;
    }
    ASSERT_EQ(h.owner.answers.size(), 1u) << c.what;
    EXPECT_EQ(h.owner.answers[0].message, c.refusal ? UWM_NAK : UWM_ACK) << c.what;
    EXPECT_EQ(h.owner.answers[0].entry, c.entry) << c.what;
    EXPECT_EQ(h.owner.answers[0].text, c.message) << c.what;
    EXPECT_FALSE(h.owner.log[0].posted);
    EXPECT_FALSE(h.owner.lockHeldDuringMessage);
}

// These repeat entries of AnswerHarness and must change together with them. The case with a
// lower-case address expects this spelling, so the owner gets the directory's entry and not the
// text of the frame.
const DeviceDirectoryEntry kCamera{3, "IPCARD", "02-00-C0-A8-00-04"};
const DeviceDirectoryEntry kCtl{1, "CONTROLLER", "02-00-C0-A8-02-00"};

// The message is the text between the first two quotes: "a"b" after the address gives a, and a
// single quote gives an empty message. In the frame that is too short, the literal is split after
// \x02 because the A and C of "ACK" are hex digits and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Frames, AnswerCases,
    ::testing::Values(
        AnswerCase{"ack with message", BuildAcknowledgement("02-00-C0-A8-00-04", "done"), false, true, kCamera,
                   "done"},
        AnswerCase{"ack without message", BuildAcknowledgement("02-00-C0-A8-00-04"), false, true, kCamera, ""},
        AnswerCase{"nak with message", BuildRefusal("02-00-C0-A8-02-00", "bad name"), true, true, kCtl, "bad name"},
        AnswerCase{"nak without message", BuildRefusal("02-00-C0-A8-02-00"), true, true, kCtl, ""},
        AnswerCase{"nak with one quote", "\x02NAK:02-00-C0-A8-02-00\xFF\"half\xFF\x03", true, true, kCtl, ""},
        AnswerCase{"message with three quotes", "\x02NAK:02-00-C0-A8-02-00\"a\"b\"\x03", true, true, kCtl, "a"},
        AnswerCase{"other case", BuildAcknowledgement("02-00-c0-a8-00-04", ""), false, true, kCamera, ""},
        AnswerCase{"unknown device", BuildAcknowledgement("02-00-C0-A8-00-09", "x"), false, false, {}, ""},
        AnswerCase{"no STX", "ACK:02-00-C0-A8-00-04\xFF\x03", false, false, {}, ""},
        AnswerCase{"too short", "\x02""ACK:02-00", false, false, {}, ""},
        AnswerCase{"key only", "ACK:", false, false, {}, ""}));

TEST(Answers, DirectoryEmptiedMeansNobodyIsTold)
{
    AnswerHarness h;
    // Filtering with All leaves no entry, so addresses that were known a moment ago no longer
    // match.
    h.store.FilterDirectory(DirectoryFilter::All);
    // An answer nobody can be matched to is still 0 and not an error.
    EXPECT_EQ(h.analysis.AnalyzeAcknowledgement(BuildAcknowledgement("02-00-C0-A8-00-04")), 0);
    EXPECT_EQ(h.analysis.AnalyzeRefusal(BuildRefusal("02-00-C0-A8-00-04")), 0);
    EXPECT_TRUE(h.owner.log.empty());
}

// ---------------------------------------------------------------------------
// Dispatch

struct DispatchCase {
    const char* what;
    std::string text;
    // The complete expected log, in order. An extra line fails the case just as a missing one
    // does.
    std::vector<LogLine> lines;
    // The messages the owner receives, in order. Empty means the text reached no handler that
    // tells the owner anything.
    std::vector<unsigned> messages;
};

class DispatchCases : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchCases, LogsAndRoutes)
{
    const DispatchCase& c = GetParam();
    // The acknowledgement and refusal cases name the device ending in "00-04", which this harness
    // lists. Without it they would log the same line but send no message.
    AnswerHarness h;
    h.analysis.AnalyzeReply(c.text);
    EXPECT_EQ(h.lines, c.lines) << c.what;
    EXPECT_EQ(h.owner.Messages(), c.messages) << c.what;
}

const LogLine kUnknown{CRLog::kRcvUnknown, "Unknown message.", "UdpClient"};
const LogLine kNetStart{CRLog::kRcvNetInq, "Analyze start.", "UdpClient"};

// Uses the count-and-character form of insert, because a literal "\0" would be taken as an empty
// string and insert nothing.
std::string WithZeroAt(std::string text, std::size_t at)
{
    text.insert(at, 1, '\0');
    return text;
}

// Text after a zero byte is not seen. With the zero at 1 just 0x02 remains, so the reply is
// unknown. In the NAK case 1 + 4 + 17 = 22 is the index right after the address, so the appended
// "ACK:" is hidden and the refusal is still delivered without its FF. An INFO: field with an
// unknown kind gives "Unknown message." and does not fall back to an ACK: further on. In the last
// case the MAC value runs on to the FF and is longer than 17 characters, hence error 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, DispatchCases,
    ::testing::Values(
        DispatchCase{"accepted network reply", NetworkReply(), {kNetStart}, {UWM_GET_REPLY_QUEUE, UWM_NETWORK_INFO}},
        DispatchCase{"refused network reply",
                     NetworkReply({{"WRITE:", "ON"}}),
                     {kNetStart, {CRLog::kSymptom, "[RCV]Network inquiry recieve error:8", "UdpClient"}},
                     {UWM_GET_REPLY_QUEUE}},
        DispatchCase{"INFO: without a kind, holding ACK:",
                     "\x02INFO:other\xFF" "ACK:02-00-C0-A8-00-04\xFF\x03", {kUnknown}, {}},
        DispatchCase{"nothing known", "\x02HELLO\xFF\x03", {kUnknown}, {}},
        DispatchCase{"empty text", "", {kUnknown}, {}},
        DispatchCase{"zero byte before everything", WithZeroAt(NetworkReply(), 1), {kUnknown}, {}},
        DispatchCase{"zero byte in the middle",
                     WithZeroAt(NetworkReply(), NetworkReply().find("WRITE:")),
                     {kNetStart, {CRLog::kSymptom, "[RCV]Network inquiry recieve error:8", "UdpClient"}},
                     {UWM_GET_REPLY_QUEUE}},
        DispatchCase{"zero byte hides the ACK after NAK",
                     WithZeroAt("\x02NAK:02-00-C0-A8-00-04\xFF\x03", 22) + "ACK:", {{CRLog::kRcvNak, "Analyze start.",
                                                                                        "UdpClient"}},
                     {UWM_NAK}},
        DispatchCase{"ACK wins over NAK", "\x02""ACK:02-00-C0-A8-00-04 NAK:\xFF\x03",
                     {{CRLog::kRcvAck, "Analyze start.", "UdpClient"}}, {UWM_ACK}},
        DispatchCase{"format characters stay data", "\x02%s%n%d\xFF\x03", {kUnknown}, {}},
        // Values that hold another kind's key: the kind field decides.
        DispatchCase{"refusal whose note holds ACK:", BuildRefusal("02-00-C0-A8-00-04", "ACK: not really"),
                     {{CRLog::kRcvNak, "Analyze start.", "UdpClient"}}, {UWM_NAK}},
        DispatchCase{"acknowledgement whose note holds INFO:network",
                     BuildAcknowledgement("02-00-C0-A8-00-04", "INFO:network"),
                     {{CRLog::kRcvAck, "Analyze start.", "UdpClient"}}, {UWM_ACK}},
        DispatchCase{"network reply of a device named camtable", NetworkReply({{"NAME:", "camtable"}}), {kNetStart},
                     {UWM_GET_REPLY_QUEUE, UWM_NETWORK_INFO}},
        DispatchCase{"network reply of a device named NAK:", NetworkReply({{"NAME:", "NAK:"}}), {kNetStart},
                     {UWM_GET_REPLY_QUEUE, UWM_NETWORK_INFO}},
        DispatchCase{"kind field names no kind, a name says network",
                     NetworkReply({{"INFO:", "status"}, {"NAME:", "network"}}), {kUnknown}, {}},
        // Without a kind field, the keys anywhere in the text decide.
        DispatchCase{"INFO: inside a field", "\x02MAC:02-00-C0-A8-00-04 INFO:network\xFF\x03",
                     {kNetStart, {CRLog::kSymptom, "[RCV]Network inquiry recieve error:1", "UdpClient"}},
                     {UWM_GET_REPLY_QUEUE}}));

// The cut at a zero byte also holds when AnalyzeReply is not involved. The zero stands before
// NAME:, so both the name and the write flag are hidden. The name is checked first, which gives 7
// and not 8.
TEST(Dispatch, ZeroByteEndsTheTextForDirectCallsToo)
{
    Harness h;
    std::string frame = NetworkReply();
    frame.insert(frame.find("NAME:"), 1, '\0');
    EXPECT_EQ(h.analysis.AnalyzeNetworkInfo(frame), 7);
    EXPECT_EQ(h.store.ReplyQueueCount(), 0u);
}

}  // namespace
}  // namespace korvo
