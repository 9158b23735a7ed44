// The parallel table pacer driven by a small simulated site: each
// controller answers each frame after its own delay (or refuses, or stays
// silent), the clock is the simulation's own.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plan/ParallelTablePacer.h"

namespace korvo {
namespace {

using ms = std::chrono::milliseconds;

enum class Reply { Ack, Refuse, Silent };

// How one controller answers its frames, in order.
struct ScriptedController {
    std::vector<Reply> replies;  // one per frame
    int delayMs = 0;             // time from a frame to its answer
};

struct Sent {
    std::size_t table;
    std::size_t frame;
    long long atMs;
    bool operator==(const Sent&) const = default;
};

struct SimulatedRun {
    std::vector<Sent> sent;
    std::vector<PacedTableProgress> progress;
    long long endMs = 0;
};

// Drives the pacer to its end: the next moment is the earliest of its wake
// up and the answers on their way.
SimulatedRun Simulate(const std::vector<ScriptedController>& site, int responseMs, int pauseMs)
{
    std::vector<PacedTable> tables;
    for (std::size_t i = 0; i < site.size(); ++i) {
        PacedTable table;
        table.controllerMac = "00:11:22:33:44:" + std::to_string(10 + i);
        for (std::size_t f = 0; f < site[i].replies.size(); ++f)
            table.frames.push_back("frame " + std::to_string(f));
        tables.push_back(table);
    }
    ParallelTablePacer pacer(tables, ms(responseMs), ms(pauseMs));
    std::multimap<long long, std::pair<std::size_t, Reply>> onTheWay;
    SimulatedRun run;
    long long now = 0;
    for (int guard = 0; guard < 10000 && !pacer.Finished(); ++guard) {
        while (const std::optional<PacedFrame> frame = pacer.NextFrame(ms(now))) {
            run.sent.push_back({frame->table, frame->frame, now});
            const Reply reply = site[frame->table].replies[frame->frame];
            if (reply != Reply::Silent)
                onTheWay.insert({now + site[frame->table].delayMs, {frame->table, reply}});
        }
        long long next = pacer.NextWakeUp() ? pacer.NextWakeUp()->count() : now;
        if (!onTheWay.empty() && onTheWay.begin()->first < next)
            next = onTheWay.begin()->first;
        now = next;
        while (!onTheWay.empty() && onTheWay.begin()->first <= now) {
            const auto [table, reply] = onTheWay.begin()->second;
            onTheWay.erase(onTheWay.begin());
            if (reply == Reply::Ack)
                pacer.Acknowledged(table, ms(now));
            else
                pacer.Refused(table, ms(now));
        }
    }
    for (std::size_t i = 0; i < pacer.TableCount(); ++i)
        run.progress.push_back(pacer.Progress(i));
    run.endMs = now;
    return run;
}

// The send times of one table's frames.
std::vector<long long> SendTimes(const SimulatedRun& run, std::size_t table)
{
    std::vector<long long> times;
    for (const Sent& s : run.sent) {
        if (s.table == table)
            times.push_back(s.atMs);
    }
    return times;
}

struct PacingCase {
    const char* name;
    std::vector<ScriptedController> site;
    int responseMs;
    int pauseMs;
    std::vector<std::vector<long long>> sendTimes;  // per table
    std::vector<PacedTableState> states;
    std::vector<std::size_t> acknowledged;
};

class PacerTable : public ::testing::TestWithParam<PacingCase> {};

TEST_P(PacerTable, EachControllerPacedByItsOwnAnswerAndPause)
{
    const PacingCase& c = GetParam();
    const SimulatedRun run = Simulate(c.site, c.responseMs, c.pauseMs);
    ASSERT_EQ(run.progress.size(), c.states.size());
    for (std::size_t i = 0; i < c.states.size(); ++i) {
        SCOPED_TRACE("table " + std::to_string(i));
        EXPECT_EQ(SendTimes(run, i), c.sendTimes[i]);
        EXPECT_EQ(run.progress[i].state, c.states[i]);
        EXPECT_EQ(run.progress[i].acknowledged, c.acknowledged[i]);
        if (c.states[i] == PacedTableState::Refused || c.states[i] == PacedTableState::Unanswered) {
            EXPECT_EQ(run.progress[i].stoppedAt, c.acknowledged[i]);
        }
    }
}

const Reply A = Reply::Ack;
const Reply R = Reply::Refuse;
const Reply S = Reply::Silent;

INSTANTIATE_TEST_SUITE_P(
    Cases, PacerTable,
    ::testing::Values(
        // One controller: frame, answer after 100, pause 5000, next frame.
        PacingCase{"OneController", {{{A, A, A}, 100}}, 1000, 5000,
                   {{0, 5100, 10200}}, {PacedTableState::Written}, {3}},
        // Three controllers side by side, each by its own answer delay.
        PacingCase{"ThreeInParallel", {{{A, A, A}, 100}, {{A, A}, 300}, {{A, A, A, A}, 50}}, 1000, 5000,
                   {{0, 5100, 10200}, {0, 5300}, {0, 5050, 10100, 15150}},
                   {PacedTableState::Written, PacedTableState::Written, PacedTableState::Written}, {3, 2, 4}},
        // A refusal ends its controller only; the others write on.
        PacingCase{"RefusalStopsOnlyItsController", {{{A, R, A, A}, 100}, {{A, A, A}, 200}}, 1000, 5000,
                   {{0, 5100}, {0, 5200, 10400}}, {PacedTableState::Refused, PacedTableState::Written}, {1, 3}},
        // No answer within the response time ends its controller at the
        // deadline; the other is not held up.
        PacingCase{"SilenceTimesOutItsController", {{{A, S, A}, 100}, {{A, A, A}, 100}}, 1000, 2000,
                   {{0, 2100}, {0, 2100, 4200}}, {PacedTableState::Unanswered, PacedTableState::Written}, {1, 3}},
        // An answer slower than the response time is no answer.
        PacingCase{"LateAnswerIsNoAnswer", {{{A, A}, 1500}, {{A, A}, 100}}, 1000, 500,
                   {{0}, {0, 600}}, {PacedTableState::Unanswered, PacedTableState::Written}, {0, 2}},
        // Without a pause the next frame follows the acknowledgement.
        PacingCase{"NoPause", {{{A, A, A}, 40}}, 1000, 0, {{0, 40, 80}}, {PacedTableState::Written}, {3}},
        // A controller with nothing to write is written at once.
        PacingCase{"EmptyTable", {{{}, 100}, {{A}, 100}}, 1000, 5000, {{}, {0}},
                   {PacedTableState::Written, PacedTableState::Written}, {0, 1}},
        // Refused on the first frame: nothing more to it.
        PacingCase{"RefusedFirstFrame", {{{R, A}, 10}, {{S}, 10}}, 300, 100, {{0}, {0}},
                   {PacedTableState::Refused, PacedTableState::Unanswered}, {0, 0}}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

// Frames to different controllers interleave: the second controller's
// frames are sent between the first's, not after them.
TEST(ParallelTablePacer, FramesToDifferentControllersInterleave)
{
    const SimulatedRun run = Simulate({{{A, A, A}, 100}, {{A, A, A}, 100}}, 1000, 5000);
    ASSERT_EQ(run.sent.size(), 6u);
    std::vector<std::size_t> order;
    for (const Sent& s : run.sent)
        order.push_back(s.table);
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 0, 1, 0, 1}));
    // The whole site takes as long as one table: 2 pauses and 3 answers.
    EXPECT_EQ(run.endMs, 2 * 5000 + 3 * 100);
}

TEST(ParallelTablePacer, AnswersNotAwaitedChangeNothing)
{
    ParallelTablePacer pacer({{"m1", {"a", "b"}}, {"m2", {"c"}}}, ms(1000), ms(5000));
    EXPECT_FALSE(pacer.Acknowledged(0, ms(0)));  // nothing sent yet
    EXPECT_FALSE(pacer.Refused(7, ms(0)));       // no such table
    const std::optional<PacedFrame> first = pacer.NextFrame(ms(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->table, 0u);
    EXPECT_TRUE(pacer.Acknowledged(0, ms(10)));
    EXPECT_FALSE(pacer.Acknowledged(0, ms(11)));  // a repeated answer
    EXPECT_EQ(pacer.Progress(0).acknowledged, 1u);
    // Table 1's frame is due; table 0 pauses until 5010.
    const std::optional<PacedFrame> second = pacer.NextFrame(ms(20));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->table, 1u);
    EXPECT_FALSE(pacer.NextFrame(ms(20)));  // each frame once
    EXPECT_EQ(pacer.NextWakeUp(), ms(1020));  // table 1's answer deadline comes first
    EXPECT_TRUE(pacer.Acknowledged(1, ms(30)));
    EXPECT_EQ(pacer.NextWakeUp(), ms(5010));
    EXPECT_FALSE(pacer.NextFrame(ms(5009)));
    const std::optional<PacedFrame> third = pacer.NextFrame(ms(5010));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->table, 0u);
    EXPECT_EQ(third->frame, 1u);
    EXPECT_EQ(pacer.AcknowledgedFrames(), 2u);
    EXPECT_EQ(pacer.TotalFrames(), 3u);
    EXPECT_FALSE(pacer.Finished());
    // An answer at its deadline is too late.
    EXPECT_FALSE(pacer.Acknowledged(0, ms(6010)));
    EXPECT_EQ(pacer.Progress(0).state, PacedTableState::Unanswered);
    EXPECT_EQ(pacer.Progress(0).stoppedAt, 1u);
    EXPECT_TRUE(pacer.Finished());
    EXPECT_FALSE(pacer.NextWakeUp());
}

// Stop ends one table, awaiting an answer or pausing; the others go on and
// the stopped one's late answer is not taken.
TEST(ParallelTablePacer, StopEndsOnlyThatTable)
{
    ParallelTablePacer pacer({{"m1", {"a", "b"}}, {"m2", {"c", "d"}}, {"m3", {"e"}}}, ms(1000), ms(100));
    ASSERT_TRUE(pacer.NextFrame(ms(0)));
    ASSERT_TRUE(pacer.NextFrame(ms(0)));
    ASSERT_TRUE(pacer.NextFrame(ms(0)));
    EXPECT_TRUE(pacer.Acknowledged(0, ms(5)));  // table 0 pauses, table 1 awaits its answer
    EXPECT_TRUE(pacer.Stop(0));
    EXPECT_TRUE(pacer.Stop(1));
    EXPECT_FALSE(pacer.Stop(1));  // done already
    EXPECT_FALSE(pacer.Acknowledged(1, ms(6)));
    EXPECT_EQ(pacer.Progress(0).state, PacedTableState::Stopped);
    EXPECT_EQ(pacer.Progress(0).stoppedAt, 1u);
    EXPECT_EQ(pacer.Progress(1).state, PacedTableState::Stopped);
    EXPECT_EQ(pacer.Progress(1).stoppedAt, 0u);
    EXPECT_FALSE(pacer.NextFrame(ms(500)));  // nothing more for tables 0 and 1
    EXPECT_FALSE(pacer.Finished());
    EXPECT_TRUE(pacer.Acknowledged(2, ms(7)));
    EXPECT_EQ(pacer.Progress(2).state, PacedTableState::Written);
    EXPECT_TRUE(pacer.Finished());
}

}  // namespace
}  // namespace korvo
