// The evidence rule: what the answers to one setting, and the replies of a
// verifying discovery, prove.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/AnswerEvidence.h"

namespace korvo {
namespace {

struct EvidenceCase {
    const char* what;
    std::vector<SeenAnswer> answers;  // in arrival order
    AnswerVerdict verdict;
    const char* reason;  // ConflictReason, Conflicting only
};

class Evidence : public ::testing::TestWithParam<EvidenceCase> {};

TEST_P(Evidence, VerdictAndReason)
{
    const EvidenceCase& c = GetParam();
    AnswerEvidence evidence;
    for (const SeenAnswer& answer : c.answers) {
        evidence.Add(answer.acknowledgement, answer.note);
    }
    EXPECT_EQ(evidence.Verdict(), c.verdict) << c.what;
    EXPECT_EQ(evidence.Count(), c.answers.size()) << c.what;
    if (c.verdict == AnswerVerdict::Conflicting) {
        EXPECT_EQ(ConflictReason(evidence, nullptr), c.reason) << c.what;
    } else if (!c.answers.empty()) {
        EXPECT_TRUE(SameAnswer(evidence.First(), c.answers.front())) << c.what;
    }
}

const SeenAnswer kAck{true, "Network settings changed"};
const SeenAnswer kNak{false, "Write protected"};

INSTANTIATE_TEST_SUITE_P(
    Cases, Evidence,
    ::testing::Values(
        EvidenceCase{"nothing came", {}, AnswerVerdict::None, ""},
        EvidenceCase{"one acknowledgement", {kAck}, AnswerVerdict::Acknowledged, ""},
        EvidenceCase{"one refusal", {kNak}, AnswerVerdict::Refused, ""},
        EvidenceCase{"a repeated datagram is one answer", {kAck, kAck, kAck}, AnswerVerdict::Acknowledged, ""},
        EvidenceCase{"the same refusal twice", {kNak, kNak}, AnswerVerdict::Refused, ""},
        EvidenceCase{"a forged acknowledgement, the device's late refusal",
                     {{true, "ACK: not really"}, kNak},
                     AnswerVerdict::Conflicting,
                     "two different answers: first acknowledged \"ACK: not really\" then refused \"Write protected\""},
        EvidenceCase{"the device's acknowledgement, a forged refusal",
                     {kAck, {false, "x"}},
                     AnswerVerdict::Conflicting,
                     "two different answers: first acknowledged \"Network settings changed\" then refused \"x\""},
        EvidenceCase{"two acknowledgements with different notes",
                     {kAck, {true, "Camera table stored"}},
                     AnswerVerdict::Conflicting,
                     "two different answers: first acknowledged \"Network settings changed\" then acknowledged "
                     "\"Camera table stored\""},
        EvidenceCase{"a note differing only in letter case differs",
                     {kNak, {false, "write protected"}},
                     AnswerVerdict::Conflicting,
                     "two different answers: first refused \"Write protected\" then refused \"write protected\""},
        EvidenceCase{"the first contradiction is named, later ones change nothing",
                     {kAck, kAck, kNak, {false, "third"}, kAck},
                     AnswerVerdict::Conflicting,
                     "two different answers: first acknowledged \"Network settings changed\" then refused "
                     "\"Write protected\""}));

TEST(Evidence, TheReasonShowsNotesTheWayTheCallerEscapesThem)
{
    AnswerEvidence evidence;
    evidence.Add(true, "ok");
    evidence.Add(false, "\x1b[2J");
    const auto shown = [](const std::string& note) {
        std::string out;
        for (const char c : note) {
            out += (c == '\x1b') ? std::string("<1B>") : std::string(1, c);
        }
        return out;
    };
    EXPECT_EQ(ConflictReason(evidence, +shown), "two different answers: first acknowledged \"ok\" then refused \"<1B>[2J\"");
}

TEST(Evidence, AReplyOfADeviceAnsweredForTwiceIsNoEvidence)
{
    DeviceRecord device;
    device.state = kStatusNone;
    EXPECT_TRUE(ReplyIsEvidence(device));
    device.state = kStatusSetupSucceeded;
    EXPECT_TRUE(ReplyIsEvidence(device));
    device.state = kStatusAnsweredTwice;
    EXPECT_FALSE(ReplyIsEvidence(device));
}

}  // namespace
}  // namespace korvo
