// All cards: the rule of which answers count, through reply analysis and the
// store as the client feeds them (each datagram with the card it came in
// on), and the cards a device's settings leave through.
#include "protocol/CardSockets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/Frames.h"
#include "tests/support/AnalysisHarness.h"

namespace korvo {
namespace {

using korvotest::Harness;

const std::string kControllerMac = "02-00-0A-E7-00-10";

NetworkInfoFields Controller(const std::string& name)
{
    return NetworkInfoFields{kControllerMac, "CONTROLLER", "2.01", "10.231.0.16", "255.255.255.0", name, "on", {}};
}

std::vector<CameraTableReplyRow> Page1Rows()
{
    std::vector<CameraTableReplyRow> rows;
    for (int n = 1; n <= kRowsPerPage; ++n)
        rows.push_back({n, "", "", ""});
    rows[0] = {1, "02-00-0A-E7-00-01", "10.231.0.1", "cam1"};
    return rows;
}

enum class AnswerKind { Ack, Nak, TablePage };

// A discovery reply: the controller's values (by name) and the card it came in on.
struct Discovery {
    const char* name;
    CardIndex card;
};

struct RuleCase {
    const char* what;
    std::vector<Discovery> discovery;
    AnswerKind kind;
    CardIndex arrival;
    bool counts;
};

class CardRuleCases : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CardRuleCases, AnAnswerCountsOnlyThroughACardTheDeviceWasSeenThrough)
{
    const RuleCase& c = GetParam();
    Harness h;
    // Discovery as the cycles merge it: the reply queue's record goes to the
    // directory, a repeat's cards to its entry.
    for (const Discovery& d : c.discovery) {
        ASSERT_EQ(h.analysis.AnalyzeNetworkInfo(BuildNetworkInfoReply(Controller(d.name)),
                                                ReplyAnalysis::SecondReply::Mark, d.card),
                  kReplyAccepted);
        std::vector<DeviceRecord> queue;
        h.store.CopyReplyQueue(queue);
        ASSERT_EQ(queue.size(), 1u);
        h.store.AddToDirectory(queue[0]);
    }
    h.lines.clear();
    switch (c.kind) {
    case AnswerKind::Ack:
        h.analysis.AnalyzeReply(BuildAcknowledgement(kControllerMac, std::string("done")), c.arrival);
        break;
    case AnswerKind::Nak:
        h.analysis.AnalyzeReply(BuildRefusal(kControllerMac, std::string("Write protected")), c.arrival);
        break;
    case AnswerKind::TablePage:
        h.analysis.AnalyzeReply(BuildCameraTableReply(kControllerMac, 1, Page1Rows()), c.arrival);
        break;
    }
    const bool taken =
        c.kind == AnswerKind::TablePage ? h.tables[0].rows[0].name == "cam1" : h.owner.answers.size() == 1;
    EXPECT_EQ(taken, c.counts) << c.what;
    bool ignoredLine = false;
    for (const auto& line : h.lines)
        ignoredLine = ignoredLine || (line.category == CRLog::kSymptom &&
                                      line.text.find("ignored: it came in through card") != std::string::npos);
    EXPECT_EQ(ignoredLine, !c.counts) << c.what;
    if (c.kind == AnswerKind::TablePage && !c.counts) {
        EXPECT_TRUE(h.tables[0].controllerMac.empty()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, CardRuleCases,
    ::testing::Values(
        RuleCase{"one card: the card is not told, the answer counts", {{"ctl", kCardNotTold}}, AnswerKind::Ack,
                 kCardNotTold, true},
        RuleCase{"ACK through the card of the discovery reply", {{"ctl", 2}}, AnswerKind::Ack, 2, true},
        RuleCase{"ACK through another card", {{"ctl", 2}}, AnswerKind::Ack, 3, false},
        RuleCase{"NAK through another card", {{"ctl", 2}}, AnswerKind::Nak, 3, false},
        RuleCase{"NAK through the device's card", {{"ctl", 2}}, AnswerKind::Nak, 2, true},
        RuleCase{"table page through another card", {{"ctl", 2}}, AnswerKind::TablePage, 3, false},
        RuleCase{"table page through the device's card", {{"ctl", 2}}, AnswerKind::TablePage, 2, true},
        RuleCase{"seen through two cards: the second counts", {{"ctl", 2}, {"ctl", 3}}, AnswerKind::Ack, 3, true},
        RuleCase{"seen through two cards: a third does not", {{"ctl", 2}, {"ctl", 3}}, AnswerKind::Ack, 4, false},
        RuleCase{"a different reply through a card gives it nothing", {{"ctl", 2}, {"forged", 4}}, AnswerKind::Ack,
                 4, false},
        RuleCase{"the system did not tell the card", {{"ctl", 2}}, AnswerKind::Ack, kCardUnknown, false},
        RuleCase{"device seen through no card, answer through one", {{"ctl", kCardNotTold}}, AnswerKind::Ack, 2,
                 false}));

TEST(CardSockets, ASettingLeavesThroughTheCardsItsDeviceWasSeenThrough)
{
    const std::vector<platform::NetworkCard> cards = {
        {"eth0", 0x0AE70001u, 24, 2}, {"wlan0", 0xC0A80105u, 24, 3}, {"tun0", 0x0A080001u, 24, 7}};
    auto names = [](const std::vector<platform::NetworkCard>& kept) {
        std::string text;
        for (const platform::NetworkCard& card : kept)
            text += card.name + " ";
        return text;
    };
    EXPECT_EQ(names(CardsOfDevice(cards, {2})), "eth0 ");
    EXPECT_EQ(names(CardsOfDevice(cards, {2, 7})), "eth0 tun0 ");
    EXPECT_EQ(names(CardsOfDevice(cards, {9})), "");
    EXPECT_EQ(names(CardsOfDevice(cards, {})), "");
    EXPECT_EQ(ToldCard(0), kCardUnknown);
    EXPECT_EQ(ToldCard(5), 5u);
}

}  // namespace
}  // namespace korvo
