// The parallel table writer: first on an injected clock, a small simulated
// site answering each frame as scripted; then on the real UDP client
// against devsim's controllers answering on the loopback interface.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "messages/MessageDispatch.h"
#include "plan/ParallelTableWriter.h"
#include "platform/net/Socket.h"
#include "platform/thread/Sync.h"
#include "protocol/Frames.h"
#include "protocol/UdpClient.h"
#include "store/DeviceStore.h"
#include "tools/devsim/Emulator.h"

namespace korvo {
namespace {

using ms = std::chrono::milliseconds;
using namespace std::chrono_literals;

// Rows for one controller's table: `count` rows from camera 1 on, in as
// many frames as BuildCameraTableSettings makes of them.
std::vector<std::string> FramesOf(const std::string& controllerMac, int count, const std::string& tag)
{
    std::vector<CameraTableSettingRow> rows;
    for (int k = 0; k < count; ++k) {
        const std::string n = std::to_string(k + 1);
        rows.push_back({k, "02-4B-56-00-00-" + std::string(k < 9 ? "0" : "") + std::to_string(k + 1),
                        "10.231.0." + std::to_string(100 + k), tag + n});
    }
    return BuildCameraTableSettings(controllerMac, rows);
}

// ---- on an injected clock ----

enum class Reply {
    Ack,
    Refuse,
    Silent,
    AckThenRefuse,  // acknowledged, then a refusal for the same frame within the grace
    AckTwice,       // the same acknowledgement twice (a repeated datagram)
    SendFails,      // the frame cannot go out
};

struct ScriptedController {
    std::vector<Reply> replies;  // one per frame
    int delayMs = 10;            // from a frame to its answer
};

struct SentFrame {
    std::size_t table;
    long long atMs;
};

class ScriptedLink : public TableFrameLink {
public:
    explicit ScriptedLink(const std::vector<ScriptedController>& site) : site_(site) {}
    bool SendTableFrame(const std::string& controllerMac, const std::string& frame) override
    {
        const std::size_t table = static_cast<std::size_t>(std::stoi(controllerMac.substr(15)));
        EXPECT_EQ(SettingRequestMac(frame), controllerMac);
        const std::size_t index = nextFrame_[table]++;
        const Reply reply = site_[table].replies[index];
        if (reply == Reply::SendFails)
            return false;
        sent.push_back({table, *now});
        const long long at = *now + site_[table].delayMs;
        if (reply == Reply::Ack || reply == Reply::AckThenRefuse || reply == Reply::AckTwice)
            onTheWay.insert({at, {controllerMac, true}});
        if (reply == Reply::Refuse)
            onTheWay.insert({at, {controllerMac, false}});
        if (reply == Reply::AckThenRefuse)
            onTheWay.insert({at + 5, {controllerMac, false}});
        if (reply == Reply::AckTwice)
            onTheWay.insert({at + 5, {controllerMac, true}});
        return true;
    }
    const std::vector<ScriptedController>& site_;
    std::map<std::size_t, std::size_t> nextFrame_;
    std::vector<SentFrame> sent;
    std::multimap<long long, std::pair<std::string, bool>> onTheWay;
    long long* now = nullptr;
};

std::string MacOf(std::size_t i)
{
    return "02-4B-56-01-00-0" + std::to_string(i);
}

struct ScriptedRun {
    std::vector<SentFrame> sent;
    std::vector<ControllerWriteOutcome> outcomes;
    long long endMs = 0;
};

// Each controller's table has as many frames as its script has replies.
ScriptedRun RunScripted(const std::vector<ScriptedController>& site, TableWriteTimings timings,
                        long long cancelAtMs = -1)
{
    long long now = 0;
    ScriptedLink link(site);
    link.now = &now;
    std::vector<PacedTable> tables;
    for (std::size_t i = 0; i < site.size(); ++i) {
        std::vector<std::string> frames = FramesOf(MacOf(i), static_cast<int>(site[i].replies.size()) * 28, "C");
        tables.push_back({MacOf(i), frames});
    }
    ParallelTableWriter writer(tables, timings, link, [&now] { return ms(now); });
    for (int guard = 0; guard < 10000; ++guard) {
        const std::optional<ms> wake = writer.Step();
        if (!wake)
            break;
        long long next = wake->count();
        if (!link.onTheWay.empty() && link.onTheWay.begin()->first < next)
            next = link.onTheWay.begin()->first;
        if (cancelAtMs >= 0 && now < cancelAtMs && cancelAtMs < next)
            next = cancelAtMs;
        now = std::max(now, next);
        if (now == cancelAtMs)
            writer.Cancel();
        while (!link.onTheWay.empty() && link.onTheWay.begin()->first <= now) {
            const auto [mac, ack] = link.onTheWay.begin()->second;
            writer.Answer(mac, ack, ack ? "" : "Refused");
            link.onTheWay.erase(link.onTheWay.begin());
        }
    }
    EXPECT_TRUE(writer.Finished());
    return {link.sent, writer.Outcomes(), now};
}

constexpr Reply A = Reply::Ack;
constexpr Reply R = Reply::Refuse;
constexpr Reply S = Reply::Silent;

struct WriterCase {
    const char* name;
    std::vector<ScriptedController> site;
    std::vector<TableWriteResult> results;
    std::vector<std::size_t> acknowledged;  // frames, per controller
    std::vector<std::size_t> framesSent;    // per controller
};

class WriterTable : public ::testing::TestWithParam<WriterCase> {};

// The timings of one write: 1 s for an answer, a 1 s grace, a 5 s pause.
const TableWriteTimings kTimings{ms(1000), ms(5000), ms(1000)};

TEST_P(WriterTable, EachControllerEndsByItsOwnAnswers)
{
    const WriterCase& c = GetParam();
    const ScriptedRun run = RunScripted(c.site, kTimings);
    ASSERT_EQ(run.outcomes.size(), c.site.size());
    std::vector<std::size_t> sent(c.site.size(), 0);
    for (const SentFrame& s : run.sent)
        ++sent[s.table];
    for (std::size_t i = 0; i < c.site.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.outcomes[i].result, c.results[i]);
        EXPECT_EQ(run.outcomes[i].framesAcknowledged, c.acknowledged[i]);
        EXPECT_EQ(run.outcomes[i].rowsAcknowledged, c.acknowledged[i] * kRowsPerSettingFrame);
        EXPECT_EQ(sent[i], c.framesSent[i]);
        if (c.results[i] == TableWriteResult::Refused) {
            EXPECT_EQ(run.outcomes[i].note, "Refused");
        }
        if (c.results[i] == TableWriteResult::NotVerified) {
            EXPECT_NE(run.outcomes[i].conflict.find("two different answers"), std::string::npos);
        }
        if (c.results[i] != TableWriteResult::Written) {
            EXPECT_EQ(run.outcomes[i].stoppedAt, c.acknowledged[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writer, WriterTable,
    ::testing::Values(
        WriterCase{"AllWritten", {{{A, A, A, A}}, {{A, A}}, {{A}}},
                   {TableWriteResult::Written, TableWriteResult::Written, TableWriteResult::Written},
                   {4, 2, 1}, {4, 2, 1}},
        WriterCase{"ARefusalEndsOnlyItsController", {{{A, A, A}}, {{A, R, A}}, {{A, A}}},
                   {TableWriteResult::Written, TableWriteResult::Refused, TableWriteResult::Written},
                   {3, 1, 2}, {3, 2, 2}},
        WriterCase{"SilenceEndsOnlyItsController", {{{S, A}}, {{A, A}}},
                   {TableWriteResult::Unanswered, TableWriteResult::Written}, {0, 2}, {1, 2}},
        WriterCase{"TwoDifferentAnswersAreNotVerified", {{{A, Reply::AckThenRefuse, A}}, {{A, A, A}}},
                   {TableWriteResult::NotVerified, TableWriteResult::Written}, {1, 3}, {2, 3}},
        WriterCase{"TheLastFramesSecondAnswerCountsToo", {{{A, Reply::AckThenRefuse}}, {{A}}},
                   {TableWriteResult::NotVerified, TableWriteResult::Written}, {1, 1}, {2, 1}},
        WriterCase{"TheSameAnswerTwiceIsNoConflict", {{{Reply::AckTwice, Reply::AckTwice}}},
                   {TableWriteResult::Written}, {2}, {2}},
        WriterCase{"AFailedSendEndsOnlyItsController", {{{A, Reply::SendFails, A}}, {{A, A}}},
                   {TableWriteResult::NotSent, TableWriteResult::Written}, {1, 2}, {1, 2}}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// Each controller's frames keep a single write's spacing (answer, grace,
// pause) while frames to different controllers interleave: the site takes
// as long as its longest table.
TEST(ParallelTableWriter, ControllersPacedAlikeAndInterleaved)
{
    const ScriptedRun run = RunScripted({{{A, A, A, A}, 40}, {{A, A, A, A}, 200}, {{A, A}, 10}}, kTimings);
    ASSERT_EQ(run.sent.size(), 10u);
    std::map<std::size_t, std::vector<long long>> times;
    for (const SentFrame& s : run.sent)
        times[s.table].push_back(s.atMs);
    const int delays[] = {40, 200, 10};
    for (auto& [table, at] : times) {
        for (std::size_t f = 1; f < at.size(); ++f)
            EXPECT_EQ(at[f] - at[f - 1], delays[table] + 1000 + 5000) << table << " frame " << f;
    }
    // The first frame of every controller goes before any second frame.
    EXPECT_EQ(run.sent[0].table, 0u);
    EXPECT_EQ(run.sent[1].table, 1u);
    EXPECT_EQ(run.sent[2].table, 2u);
    // Four frames of the slowest: 3 spacings, its last answer, the grace.
    EXPECT_EQ(run.endMs, 3 * (200 + 6000) + 200 + 1000);
}

TEST(ParallelTableWriter, CancelEndsTheTablesStillWriting)
{
    const ScriptedRun run = RunScripted({{{A, A, A}}, {{A}}}, kTimings, 3000);
    ASSERT_EQ(run.outcomes.size(), 2u);
    EXPECT_EQ(run.outcomes[0].result, TableWriteResult::Cancelled);
    EXPECT_EQ(run.outcomes[0].framesAcknowledged, 1u);
    EXPECT_EQ(run.outcomes[0].stoppedAt, 1u);
    EXPECT_EQ(run.outcomes[1].result, TableWriteResult::Written);
    EXPECT_EQ(run.sent.size(), 2u);
    EXPECT_EQ(run.endMs, 3000);
}

TEST(ParallelTableWriter, AnswersOfOthersAndBeforeAnyFrameAreIgnored)
{
    long long now = 0;
    const std::vector<ScriptedController> site{{{A}}};
    ScriptedLink link(site);
    link.now = &now;
    ParallelTableWriter writer({{MacOf(0), FramesOf(MacOf(0), 3, "X")}}, kTimings, link,
                               [&now] { return ms(now); });
    writer.Answer(MacOf(0), false, "early");         // before the frame: not its answer
    writer.Answer("02-4B-56-01-00-09", false, "x");  // not a controller being written
    ASSERT_TRUE(writer.Step());
    ASSERT_EQ(link.sent.size(), 1u);
    now = 10;
    writer.Answer("02-4b-56-01-00-00", true, "");  // any case
    writer.Step();
    const TableWriteProgress progress = writer.Progress();
    EXPECT_EQ(progress.rowsDone, 3u);
    EXPECT_EQ(progress.rowsTotal, 3u);
    EXPECT_EQ(progress.framesDone, 1u);
    EXPECT_FALSE(writer.Finished());  // the grace runs
    now = 1010;
    EXPECT_FALSE(writer.Step());
    EXPECT_EQ(writer.Outcomes()[0].result, TableWriteResult::Written);
    EXPECT_EQ(progress.tables, 1u);
}

// ---- on the UDP client, devsim answering on the loopback interface ----

// devsim's fleet answering on 127.0.0.1 until destroyed; the fleet as it
// stands once stopped.
class LoopbackFleet {
public:
    explicit LoopbackFleet(devsim::Fleet fleet) : emulator_(std::move(fleet), 7)
    {
        socket_ = platform::CreateDatagramSocket();
        EXPECT_NE(socket_, platform::kInvalidSocket);
        EXPECT_TRUE(platform::BindAny(socket_, 0));
        platform::Ipv4Endpoint local;
        EXPECT_TRUE(platform::LocalEndpoint(socket_, local));
        port = local.port;
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackFleet() { Stop(); }
    const devsim::Fleet& Stop()
    {
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
            platform::CloseSocket(socket_);
        }
        return emulator_.GetFleet();
    }
    std::uint16_t port = 0;

private:
    void Serve()
    {
        std::string buffer(65536, '\0');
        while (!stop_) {
            if (platform::WaitReadable(socket_, 2ms) != 1)
                continue;
            std::size_t got = 0;
            platform::Ipv4Endpoint from;
            if (platform::ReceiveFrom(socket_, buffer.data(), buffer.size(), got, from) !=
                platform::ReceiveStatus::kData)
                continue;
            for (const devsim::Answer& answer : emulator_.Handle(buffer.substr(0, got))) {
                platform::SendTo(socket_, answer.frame.data(), answer.frame.size(),
                                 platform::Ipv4Endpoint{platform::Ipv4Endpoint::kLoopback, from.port});
            }
        }
    }
    devsim::Emulator emulator_;
    platform::SocketHandle socket_ = platform::kInvalidSocket;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The client's owner: every acknowledgement and refusal goes to the writer.
class AnswerForwarder : public platform::MessageTarget {
public:
    bool Post(unsigned, platform::WParam, platform::LParam) override { return true; }
    platform::LResult Send(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        ParallelTableWriter* target = writer.load();
        if (const auto ack = DecodeIf<msg::Ack>(message, wParam, lParam); ack && target)
            target->Answer(ack->w->mac, true, *ack->l);
        if (const auto nak = DecodeIf<msg::Nak>(message, wParam, lParam); nak && target)
            target->Answer(nak->w->mac, false, *nak->l);
        return 0;
    }
    std::atomic<ParallelTableWriter*> writer{nullptr};
};

// The link of the test: the client's camera table setting, each send's time kept.
class ClientLink : public TableFrameLink {
public:
    explicit ClientLink(CUdpClient& client) : client_(client) {}
    bool SendTableFrame(const std::string& controllerMac, const std::string& frame) override
    {
        sent.push_back({controllerMac, std::chrono::steady_clock::now()});
        return client_.SendCameraTableSetting(frame) == 0;
    }
    struct Sent {
        std::string mac;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Sent> sent;

private:
    CUdpClient& client_;
};

TEST(ParallelTableWriterLoopback, ControllersWrittenSideBySideARefusalEndsOnlyItsOwn)
{
    devsim::Fleet fleet = devsim::GenerateFleet(40, 3);
    std::vector<DeviceDirectoryEntry> controllers;
    for (devsim::Device& device : fleet.devices) {
        if (device.controller)
            controllers.push_back({static_cast<std::int32_t>(controllers.size()), device.model, device.mac});
    }
    ASSERT_EQ(controllers.size(), 3u);
    fleet.devices[fleet.devices.size() - 1].faults.refuse = true;  // the third controller
    LoopbackFleet site(fleet);

    DeviceStore store;
    platform::SemaphoreLock lock;
    AnswerForwarder owner;
    CUdpClient client(&owner, &store, &lock);
    client.Open();
    ASSERT_TRUE(client.SetDestinationForTesting("127.0.0.1", site.port));
    client.Analysis().SetSiteDevices(controllers);
    ASSERT_TRUE(client.StartReceiving());

    std::vector<PacedTable> tables;
    for (const DeviceDirectoryEntry& controller : controllers)
        tables.push_back({controller.mac, FramesOf(controller.mac, 40, "N")});
    ASSERT_EQ(tables[0].frames.size(), 2u);
    const TableWriteTimings timings{ms(2000), ms(150), ms(50)};
    ClientLink link(client);
    ParallelTableWriter writer(tables, timings, link);
    owner.writer = &writer;
    std::size_t calls = 0;
    const std::vector<ControllerWriteOutcome> outcomes = writer.Run([&calls](const TableWriteProgress& progress) {
        ++calls;
        EXPECT_LE(progress.rowsDone, progress.rowsTotal);
        return true;
    });
    owner.writer = nullptr;
    client.StopReceiving();
    EXPECT_GT(calls, 0u);

    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].result, TableWriteResult::Written);
    EXPECT_EQ(outcomes[1].result, TableWriteResult::Written);
    EXPECT_EQ(outcomes[0].rowsAcknowledged, 40u);
    EXPECT_EQ(outcomes[2].result, TableWriteResult::Refused);
    EXPECT_EQ(outcomes[2].note, "Refused");
    EXPECT_EQ(outcomes[2].framesAcknowledged, 0u);

    // Frames: both of the first two controllers' and the refused one's
    // first; every controller's first frame before any second frame, and a
    // controller's second frame at least grace and pause after its first.
    ASSERT_EQ(link.sent.size(), 5u);
    std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> byMac;
    for (std::size_t i = 0; i < link.sent.size(); ++i) {
        if (i < 3) {
            EXPECT_TRUE(byMac.find(link.sent[i].mac) == byMac.end()) << i;
        }
        byMac[link.sent[i].mac].push_back(link.sent[i].at);
    }
    for (std::size_t c = 0; c < 2; ++c) {
        const auto& at = byMac[controllers[c].mac];
        ASSERT_EQ(at.size(), 2u);
        EXPECT_GE(at[1] - at[0], timings.pause + timings.grace);
    }

    const devsim::Fleet& after = site.Stop();
    std::vector<const devsim::Device*> written;
    for (const devsim::Device& device : after.devices) {
        if (device.controller)
            written.push_back(&device);
    }
    ASSERT_EQ(written.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(written[c]->table[39].name == "N40", c < 2);
        EXPECT_EQ(written[c]->table[0].name == "N1", c < 2);
    }
}

}  // namespace
}  // namespace korvo
