// CUdpClient on loopback: every datagram goes to 127.0.0.1 (the destination
// is injected), nothing is broadcast.
#include "protocol/UdpClient.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <atomic>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "files/DiagLog.h"
#include "messages/MessageDispatch.h"
#include "store/DeviceStore.h"
#include "platform/thread/DirectMessageTarget.h"
#include "platform/process/ProcessExit.h"
#include "platform/net/Socket.h"
#include "protocol/Frames.h"

using namespace std::chrono_literals;

namespace korvo {
namespace {

// ---- diagnostic log capture: one listener for the whole test program ----

struct LogEntry {
    // One of the CRLog category constants, by which the tests pick out entries.
    int category;
    std::string text;
    std::string unit;
};

// Collects log entries from whichever thread writes them. The mutex guards the list, and readers
// get copies, so a test can go through a result while the client's threads keep logging.
class LogStore {
public:
    void Add(LogEntry entry)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    std::vector<LogEntry> Entries() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_entries;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries.clear();
    }
    // Texts of one category; long texts arrive in pieces, which are joined.
    std::vector<std::string> Texts(int category) const
    {
        std::vector<std::string> texts;
        // Works on one snapshot, so the mutex is held only for the copy and the texts keep their
        // order of arrival.
        for (const LogEntry& e : Entries())
            if (e.category == category)
                texts.push_back(e.text);
        return texts;
    }
    // Glues the texts of a category together in arrival order. Borders between entries are lost,
    // so it suits tests with one long datagram, while Texts suits those that count entries.
    std::string Joined(int category) const
    {
        std::string all;
        for (const std::string& t : Texts(category))
            all += t;
        return all;
    }
    // Called ahead of the storing and outside the mutex, so a hook may read the store. The mutex
    // does not guard the member itself: set and reset it only while no other thread logs.
    std::function<void(const LogEntry&)> onAdd;

private:
    mutable std::mutex m_mutex;
    std::vector<LogEntry> m_entries;
};

class StoreListener : public CRLog::Listener {
public:
    explicit StoreListener(LogStore* store) : m_store(store) {}
    // Runs on the thread that logs. A null unit becomes an empty string, because a std::string
    // must not be built from a null pointer.
    void Log(int category, const std::string& text, const char* unit, int) override
    {
        if (m_store->onAdd)
            m_store->onAdd(LogEntry{category, text, unit ? unit : ""});
        m_store->Add(LogEntry{category, text, unit ? unit : ""});
    }

private:
    // Not owned, and must outlive the listener, which Log() ensures by not deleting the store.
    LogStore* m_store;
};

// The initializer of the static runs once, on the first call, even if threads race for it, so one
// listener is registered for all tests. Entries written before that call are not captured, and
// those of earlier tests remain until Clear.
LogStore& Log()
{
    static LogStore* store = [] {
        auto* s = new LogStore();
        CRLog::AddListener(std::make_unique<StoreListener>(s));
        return s;
    }();
    return *store;
}

// ---- a gate that holds a thread until the test opens it ----

class Gate {
public:
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers both a gate opened before the wait began and a wake-up without
        // cause.
        m_cv.wait(lock, [this] { return m_open; });
    }
    void Open()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_open = true;
        }
        // Notified after the mutex is released, so a woken thread need not wait for it again.
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// ---- owner: answers the reply queue request, records what it is sent ----

class Owner : public platform::MessageHandler {
public:
    // Both pointers are borrowed. The lock must be the one given to the client, since it guards
    // the store that both use.
    Owner(DeviceStore* store, platform::SemaphoreLock* lock) : m_store(store), m_lock(lock) {}

    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        if (const auto queue = DecodeIf<msg::GetReplyQueue>(message, wParam, lParam)) {
            // The gate is waited for before either lock is taken. A held analysis therefore leaves
            // the test free to read the reply queue count and the messages.
            if (replyQueueGate)
                replyQueueGate->Wait();
            // Released at the end of this block, so the store lock and the message mutex are not
            // held together.
            std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
            m_store->CopyReplyQueue(**queue);
        }
        // A message is recorded only after it has been answered, so a test that sees it here knows
        // that the reply queue has been copied.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.push_back({message, wParam, std::this_thread::get_id()});
        return 0;
    }

    struct Received {
        unsigned message;
        platform::WParam wParam;
        // Thread that ran the handler; this is how a test tells the analysis thread from its own.
        std::thread::id thread;
    };
    std::vector<Received> Messages() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }

    // Counts in place under the mutex, which spares the copy that Messages makes for callers that
    // poll.
    std::size_t Count(unsigned message) const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::size_t n = 0;
        for (const Received& r : m_messages)
            n += r.message == message ? 1 : 0;
        return n;
    }

    // Holds every reply queue request (a busy user-interface thread) until
    // opened.
    Gate* replyQueueGate = nullptr;

private:
    DeviceStore* m_store;
    platform::SemaphoreLock* m_lock;
    mutable std::mutex m_mutex;
    std::vector<Received> m_messages;
};

// A loopback peer that plays the devices.
class Peer {
public:
    Peer()
    {
        m_socket = platform::CreateDatagramSocket();
        EXPECT_NE(m_socket, platform::kInvalidSocket);
        // The send buffer must take a datagram of 65507 bytes in one call.
        EXPECT_TRUE(platform::SetSendBufferSize(m_socket, 262144));
        EXPECT_TRUE(platform::SetReceiveBufferSize(m_socket, 262144));
        // Port 0 lets the system choose a free port, so parallel runs do not collide.
        // LocalEndpoint below then reads which one it was.
        EXPECT_TRUE(platform::BindAny(m_socket, 0));
        platform::Ipv4Endpoint local;
        EXPECT_TRUE(platform::LocalEndpoint(m_socket, local));
        port = local.port;
    }
    ~Peer() { platform::CloseSocket(m_socket); }

    // True only if the whole datagram was accepted for sending. That says nothing about its
    // arrival, so callers wait for an effect in the client.
    bool SendTo(std::uint16_t toPort, const std::string& bytes)
    {
        return platform::SendTo(m_socket, bytes.data(), bytes.size(),
                                platform::Ipv4Endpoint{platform::Ipv4Endpoint::kLoopback, toPort}) ==
               static_cast<long>(bytes.size());
    }
    // Gives nullopt both when nothing arrives within the timeout and when the read fails, so a
    // test for silence has to wait out the full timeout.
    std::optional<std::string> Receive(std::chrono::milliseconds timeout)
    {
        if (platform::WaitReadable(m_socket, timeout) != 1)
            return std::nullopt;
        // Larger than the biggest UDP payload, so no datagram is cut. An empty datagram would come
        // back as an empty string and not as nullopt.
        std::string buffer(65536, '\0');
        std::size_t got = 0;
        platform::Ipv4Endpoint from;
        if (platform::ReceiveFrom(m_socket, buffer.data(), buffer.size(), got, from) != platform::ReceiveStatus::kData)
            return std::nullopt;
        buffer.resize(got);
        return buffer;
    }

    // Port for the client to send to. It stays 0 if the local endpoint could not be read.
    std::uint16_t port = 0;

private:
    platform::SocketHandle m_socket = platform::kInvalidSocket;
};

// Polls the condition on the calling thread every 2 ms. The tests use it because the client's work
// ends on other threads at no fixed time.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 3000ms)
{
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    // One last look, since the condition may have come true during the final sleep.
    return condition();
}

// Builds a complete reply that the analysis accepts. Callers pass other MACs to play different
// cameras, because the queue keeps one record per device.
std::string CameraReply(const std::string& mac = "02-4B-56-00-00-01")
{
    NetworkInfoFields f;
    f.mac = mac;
    f.model = "IPCARD";
    f.version = "2.10";
    f.ip = "192.168.1.11";
    f.mask = "255.255.255.0";
    // The test that cuts the datagram at a zero byte searches for this name and counts its length,
    // so change both together.
    f.name = "cam1";
    f.write = "on";
    f.gateway = "192.168.1.1";
    return BuildNetworkInfoReply(f);
}

class UdpClientTest : public ::testing::Test {
protected:
    // The destination is set before any test can send; until then a frame would not go to the
    // peer. A failed ASSERT here makes the framework skip the test body.
    void SetUp() override
    {
        Log().Clear();
        client = std::make_unique<CUdpClient>(&target, &store, &lock);
        client->Open();
        ASSERT_TRUE(client->IsOpen());
        ASSERT_TRUE(client->SetDestinationForTesting("127.0.0.1", peer.port));
    }
    // Destroys the client while the owner, store and lock it points to are still alive.
    void TearDown() override { client.reset(); }

    // Takes the store lock because the analysis thread may be adding a record at this moment.
    std::size_t QueueCount()
    {
        std::lock_guard<platform::SemaphoreLock> guard(lock);
        return store.ReplyQueueCount();
    }

    // The order of these members matters: each one points only to members above it, and
    // destruction runs from the bottom up.
    DeviceStore store;
    platform::SemaphoreLock lock;
    Owner owner{&store, &lock};
    platform::DirectMessageTarget target{&owner};
    Peer peer;
    std::unique_ptr<CUdpClient> client;
};

// ---- sending ----

TEST_F(UdpClientTest, EverySendOperationSendsTheFrameAndLogsItWithItsCategory)
{
    struct Case {
        const char* what;
        // A pointer to member lets one loop drive all four send operations.
        int (CUdpClient::*send)(const std::string&);
        int category;
        std::string frame;
    };
    // The name "50%off" holds a percent sign, to show that a frame is not taken for a format
    // string when it is logged. One table row makes one settings frame, hence at(0).
    const std::vector<Case> cases = {
        {"network inquiry", &CUdpClient::SendNetworkInquiry, CRLog::kSndNetInq, BuildNetworkInquiry()},
        {"network setting", &CUdpClient::SendNetworkSetting, CRLog::kSndNetSet,
         BuildNetworkSetting("02-4B-56-00-00-01", "192.168.1.50", "255.255.255.0", "192.168.1.1", "50%off")},
        {"camera table inquiry", &CUdpClient::SendCameraTableInquiry, CRLog::kSndCamInq, BuildCameraTableInquiry(3)},
        {"camera table setting", &CUdpClient::SendCameraTableSetting, CRLog::kSndCamSet,
         BuildCameraTableSettings("02-4B-56-01-00-01", {{4, "02-4B-56-00-00-05", "192.168.1.15", "cam5"}}).at(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().Clear();
        EXPECT_EQ((client.get()->*c.send)(c.frame), 0);
        // The peer gets the frame byte for byte, and an optional holding nothing would fail the
        // comparison too.
        EXPECT_EQ(peer.Receive(2000ms), c.frame);
        auto entries = Log().Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].category, c.category);
        EXPECT_EQ(entries[0].text, c.frame);  // "%" passes through unchanged
        EXPECT_EQ(entries[0].unit, "UdpClient");
    }
    // Outside simulation a send posts nothing to the owner.
    EXPECT_TRUE(target.Posted().empty());
}

TEST_F(UdpClientTest, SimulationPostsForInquiriesAndSendsNothingButSettingsStillGoOut)
{
    client->SetSimulationFlag(1);
    // The frame must be logged before the owner hears of it.
    std::vector<std::size_t> postedAtLog;
    Log().onAdd = [&](const LogEntry&) { postedAtLog.push_back(target.Posted().size()); };

    EXPECT_EQ(client->SendNetworkInquiry(BuildNetworkInquiry()), 0);
    EXPECT_EQ(client->SendCameraTableInquiry(BuildCameraTableInquiry(1)), 0);
    Log().onAdd = nullptr;

    EXPECT_EQ(target.Posted(), (std::vector<platform::QueuedMessage>{{UWM_SIMULATE_NETWORK_REPLIES, 0, 0},
                                                                     {UWM_SIMULATE_CAMERA_TABLE_REPLY, 0, 0}}));
    EXPECT_EQ(postedAtLog, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(Log().Texts(CRLog::kSndNetInq), std::vector<std::string>{BuildNetworkInquiry()});
    EXPECT_EQ(Log().Texts(CRLog::kSndCamInq), std::vector<std::string>{BuildCameraTableInquiry(1)});
    EXPECT_EQ(peer.Receive(300ms), std::nullopt) << "an inquiry went on the network in simulation";

    const std::string setting = BuildNetworkSetting("02-4B-56-00-00-01", "192.168.1.50", "255.255.255.0",
                                                    "192.168.1.1", "cam50");
    EXPECT_EQ(client->SendNetworkSetting(setting), 0);
    EXPECT_EQ(peer.Receive(2000ms), setting);
    EXPECT_EQ(target.Posted().size(), 2u);
}

TEST_F(UdpClientTest, SimulationWithoutOwnerOnlyLogs)
{
    // A null owner is allowed. The inquiry then counts as sent and is logged, but nobody is asked
    // to simulate the reply.
    CUdpClient alone(nullptr, &store, &lock);
    alone.Open();
    ASSERT_TRUE(alone.SetDestinationForTesting("127.0.0.1", peer.port));
    alone.SetSimulationFlag(1);
    EXPECT_EQ(alone.SendNetworkInquiry(BuildNetworkInquiry()), 0);
    EXPECT_EQ(Log().Texts(CRLog::kSndNetInq).size(), 1u);
    EXPECT_EQ(peer.Receive(200ms), std::nullopt);
}

TEST_F(UdpClientTest, SendAfterTheSocketIsClosedFailsAndLogsButDoesNotEndTheProcess)
{
    // Receiving is started only to be stopped, since the end of the receive thread is what closes
    // the socket.
    ASSERT_TRUE(client->StartReceiving());
    client->StopReceiving();  // the receive thread closes the socket
    ASSERT_FALSE(client->IsOpen());
    Log().Clear();
    EXPECT_EQ(client->SendNetworkSetting(BuildNetworkSetting("02-4B-56-00-00-01", "1.2.3.4", "255.0.0.0",
                                                             "0.0.0.0", "x")),
              -1);
    auto entries = Log().Entries();
    // The error entry comes before the frame's, so the order in the log is failure first and then
    // what was to be sent.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].category, CRLog::kNetworkErr);
    EXPECT_EQ(entries[0].text, "Error : sendto\n");
    EXPECT_EQ(entries[1].category, CRLog::kSndNetSet);  // the frame is logged all the same
}

TEST_F(UdpClientTest, MalformedTestDestinationIsRefused)
{
    // One address has three parts and the other a part above 255. A refused call must leave the
    // stored destination as it was, which the send below proves.
    EXPECT_FALSE(client->SetDestinationForTesting("127.0.0", 1));
    EXPECT_FALSE(client->SetDestinationForTesting("127.0.0.256", 1));
    EXPECT_EQ(client->SendFrame(BuildNetworkInquiry()), 0);
    EXPECT_EQ(peer.Receive(2000ms), BuildNetworkInquiry());  // still the earlier destination
}

// ---- receiving ----

TEST_F(UdpClientTest, ReceivedDatagramIsLoggedAndAnalysedOnTheAnalysisThread)
{
    ASSERT_TRUE(client->StartReceiving());
    EXPECT_TRUE(client->IsReceiving());
    // A port other than 0 shows that the socket is bound, so the peer has somewhere to send.
    ASSERT_NE(client->LocalPort(), 0);
    const std::string reply = CameraReply();
    ASSERT_TRUE(peer.SendTo(client->LocalPort(), reply));
    ASSERT_TRUE(WaitUntil([&] { return QueueCount() == 1; }));
    // Waited for separately, because the record may be in the queue before its announcement has
    // been posted.
    ASSERT_TRUE(WaitUntil([&] { return !target.Posted().empty(); }));
    EXPECT_EQ(target.Posted().front().message, static_cast<unsigned>(UWM_NETWORK_INFO));
    EXPECT_EQ(Log().Texts(CRLog::kReceive), std::vector<std::string>{reply});

    auto messages = owner.Messages();
    ASSERT_FALSE(messages.empty());
    // The queue request is handled by the owner directly, on the thread that sends it, while the
    // announcement above is only posted.
    EXPECT_EQ(messages[0].message, static_cast<unsigned>(UWM_GET_REPLY_QUEUE));
    // The handler ran on another thread than the test's, so the analysis does not depend on the
    // caller.
    EXPECT_NE(messages[0].thread, std::this_thread::get_id());
}

TEST_F(UdpClientTest, TextEndsAtTheFirstZeroByteAndEveryTextIsLogged)
{
    struct Case {
        const char* what;
        std::string datagram;
        std::string logged;  // empty: nothing logged
        std::size_t queued;  // reply queue records after it
    };
    const std::string reply = CameraReply();
    // A zero in place of the name's field end: the text ends after the
    // name, so the reply lacks "WRITE:" and is rejected.
    std::string cutName = reply;
    const std::size_t nameEnd = reply.find("NAME:cam1") + 9;
    cutName[nameEnd] = '\0';
    const std::vector<Case> cases = {
        {"tail after zero with percent", reply + std::string(1, '\0') + "100%", reply, 1},
        {"zero after the name", cutName, reply.substr(0, nameEnd), 0},
        // Every datagram is in the connection log, a "%" as any other byte.
        {"percent before the zero", reply + "%" + std::string(1, '\0') + "x", reply + "%", 1},
        {"format directives", reply + "%n%s%x", reply + "%n%s%x", 1},
    };
    ASSERT_TRUE(client->StartReceiving());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard<platform::SemaphoreLock> guard(lock);
            store.ClearReplyQueue();
        }
        Log().Clear();
        std::size_t before = owner.Messages().size();
        ASSERT_TRUE(peer.SendTo(client->LocalPort(), c.datagram));
        // Every network information analysis asks for the reply queue first.
        ASSERT_TRUE(WaitUntil([&] { return owner.Messages().size() > before; }));
        // The datagram leaves the backlog once it has been logged and analysed.
        ASSERT_TRUE(WaitUntil([&] { return client->Backlog().Held() == 0; }));
        EXPECT_EQ(QueueCount(), c.queued);
        if (c.logged.empty())
            EXPECT_TRUE(Log().Texts(CRLog::kReceive).empty());
        else
            EXPECT_EQ(Log().Texts(CRLog::kReceive), std::vector<std::string>{c.logged});
    }
}

TEST_F(UdpClientTest, LargestLoopbackDatagramPassesTheReceiveThread)
{
    // An IPv4 UDP datagram carries at most 65507 bytes.
    std::string datagram = CameraReply();
    // The padding follows the complete reply, which is still accepted with it.
    datagram.resize(65507, 'x');
    ASSERT_TRUE(client->StartReceiving());
    ASSERT_TRUE(peer.SendTo(client->LocalPort(), datagram));
    ASSERT_TRUE(WaitUntil([&] { return QueueCount() == 1; }));
    // A long text is logged in several entries, so the test waits for the total length and then
    // compares the joined text.
    ASSERT_TRUE(WaitUntil([&] { return Log().Joined(CRLog::kReceive).size() == datagram.size(); }));
    EXPECT_EQ(Log().Joined(CRLog::kReceive), datagram);
}

TEST_F(UdpClientTest, BufferLimitIs204800BytesAndEveryTakenDatagramIsLogged)
{
    struct Case {
        const char* what;
        std::size_t size;
        char filler;
        bool logged;
        bool analysed;
    };
    const std::vector<Case> cases = {
        {"exactly 204800 bytes", 204800, 'x', true, true},
        {"exactly 204800 bytes holding %", 204800, '%', true, true},
        {"204801 bytes", 204801, 'x', false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard<platform::SemaphoreLock> guard(lock);
            store.ClearReplyQueue();
        }
        Log().Clear();
        std::string datagram = CameraReply();
        datagram.resize(c.size, c.filler);
        client->HandleDatagramForTesting(datagram);
        EXPECT_EQ(QueueCount(), c.analysed ? 1u : 0u);
        EXPECT_EQ(Log().Joined(CRLog::kReceive), c.logged ? datagram : std::string());
    }
}

TEST_F(UdpClientTest, CameraTableReplyFillsTheReceptionTableOfItsController)
{
    const std::string controllerMac = "02-4B-56-01-00-01";
    {
        DeviceRecord controller;
        controller.index = 0;
        controller.model = "CONTROLLER";
        controller.mac = controllerMac;
        std::lock_guard<platform::SemaphoreLock> guard(lock);
        store.AddToDirectory(controller);
    }
    std::vector<CameraTableReplyRow> rows;
    for (int n = 29; n <= 56; ++n)
        rows.push_back({n, n == 30 ? "" : "02-4B-56-00-00-1F", n == 30 ? "" : "10.0.0.9", n == 30 ? "" : "c"});
    ASSERT_TRUE(client->StartReceiving());
    ASSERT_TRUE(peer.SendTo(client->LocalPort(), BuildCameraTableReply(controllerMac, 2, rows)));
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& m : owner.Messages())
            if (m.message == UWM_CAMERA_TABLE_REPLY)
                return true;
        return false;
    }));
    const ReceptionTable* table = client->GetReceptionTable(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->controllerMac, controllerMac);
    for (int i = 0; i < kCameraTableRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table->rows[i].flag, (i >= 28 && i < 56) ? 1 : 0);
    }
    EXPECT_EQ(table->rows[28].number, 29);
    EXPECT_EQ(table->rows[28].mac, "02-4B-56-00-00-1F");
    EXPECT_EQ(table->rows[29].mac, "");
    EXPECT_EQ(client->GetReceptionTable(-1), nullptr);
    EXPECT_EQ(client->GetReceptionTable(5), nullptr);

    client->StopReceiving();
    client->ClearReceptionTables();
    for (int k = 0; k < kTableControllers; ++k) {
        const ReceptionTable* cleared = client->GetReceptionTable(k);
        EXPECT_EQ(cleared->controllerMac, "");
        for (const CameraTableEntry& row : cleared->rows)
            EXPECT_EQ(row, CameraTableEntry{});
    }
}

// A burst that arrives faster than it is analysed (the owner is busy and
// holds the first reply's analysis) is taken off the socket into the
// backlog; once the owner answers, every datagram is logged and analysed, in
// arrival order, and nothing is dropped.
TEST_F(UdpClientTest, BurstFasterThanTheAnalysisIsLoggedAndAnalysedCompletelyInOrder)
{
    Gate gate;
    // Set before the threads start, because the pointer itself is not guarded.
    owner.replyQueueGate = &gate;
    ASSERT_TRUE(client->StartReceiving());

    // Network information replies of 31 cameras among unknown texts of 20
    // to 400 bytes.
    constexpr int kBurst = 3000;
    std::vector<std::string> sent;
    // The bound is included, so 3001 datagrams are built. Every hundredth, from 0 to 3000, is a
    // reply, which makes 31 of them.
    for (int i = 0; i <= kBurst; ++i) {
        if (i % 100 == 0) {
            char mac[32];
            std::snprintf(mac, sizeof mac, "02-4B-56-00-01-%02X", i / 100);
            sent.push_back(CameraReply(mac));
        } else {
            std::string junk = "junk " + std::to_string(i) + " ";
            // The lengths spread over 20 to 400: i = 1 gives 20 + 37 = 57. The prefix is shorter
            // than 20 characters, so resizing only adds to it.
            junk.resize(20 + static_cast<std::size_t>(i * 37) % 381, 'j');
            sent.push_back(junk);
        }
    }
    // The receive thread keeps up with the sender (so the kernel drops
    // nothing), while the analysis waits for the owner.
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // Lets at most 64 datagrams be on their way. Number 64, for example, is sent only once the
        // backlog holds at least one.
        ASSERT_TRUE(WaitUntil([&] { return client->Backlog().Held() + 64 > i; }, 10000ms)) << i;
        ASSERT_TRUE(peer.SendTo(client->LocalPort(), sent[i]));
    }
    // The first datagram still counts as held while it is being analysed, so the number reaches
    // the full 3001.
    ASSERT_TRUE(WaitUntil([&] { return client->Backlog().Held() == sent.size(); }, 10000ms));
    EXPECT_EQ(Log().Texts(CRLog::kReceive).size(), 1u) << "only the first datagram is handled yet";

    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return client->Backlog().Held() == 0; }, 30000ms));
    EXPECT_EQ(client->Backlog().DroppedTotal(), 0u);
    // The peak equals the number sent, because nothing left the backlog before the gate opened.
    EXPECT_EQ(client->Backlog().PeakHeld(), sent.size());
    EXPECT_LE(client->Backlog().PeakHeld(), client->Backlog().MaxDatagrams());

    // Every datagram is logged in arrival order, each followed by its own
    // analysis entry.
    EXPECT_EQ(Log().Texts(CRLog::kReceive), sent);
    const std::vector<LogEntry> entries = Log().Entries();
    std::size_t next = 0;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (entries[e].category != CRLog::kReceive)
            continue;
        // Both checks are fatal because the lines below index with these values.
        ASSERT_LT(next, sent.size());
        ASSERT_LT(e + 1, entries.size());
        const bool reply = next % 100 == 0;
        // Each receive entry must be followed directly by its own analysis entry, which shows that
        // one datagram is finished before the next is logged.
        EXPECT_EQ(entries[e + 1].category, reply ? CRLog::kRcvNetInq : CRLog::kRcvUnknown) << next;
        EXPECT_EQ(entries[e + 1].text, reply ? "Analyze start." : "Unknown message.") << next;
        ++next;
    }
    EXPECT_EQ(next, sent.size());
    EXPECT_EQ(QueueCount(), 31u);
    // Unknown texts do not ask for the queue, so only the 31 replies count here.
    EXPECT_EQ(owner.Count(UWM_GET_REPLY_QUEUE), 31u);
    EXPECT_TRUE(Log().Texts(CRLog::kSymptom).empty());
}

// A burst beyond the backlog's bound: what does not fit is dropped, counted
// and reported once, in its place before the next datagram taken after the
// backlog has drained.
TEST_F(UdpClientTest, BacklogOverflowIsCountedAndLoggedOncePerBurst)
{
    Gate gate;
    owner.replyQueueGate = &gate;
    // Set before receiving starts, so the whole burst meets the small limit.
    client->SetBacklogLimitForTesting(16);
    ASSERT_TRUE(client->StartReceiving());
    std::vector<std::string> sent{CameraReply()};
    for (int i = 1; i < 40; ++i)
        sent.push_back("junk " + std::to_string(i));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        ASSERT_TRUE(peer.SendTo(client->LocalPort(), sent[i]));
        // One at a time: each is taken or dropped before the next is sent.
        ASSERT_TRUE(WaitUntil(
            [&] { return client->Backlog().Held() + client->Backlog().DroppedTotal() == i + 1; }, 10000ms))
            << i;
    }
    // 40 were sent and 16 fit, counting the reply that is under analysis, so 24 were dropped.
    EXPECT_EQ(client->Backlog().DroppedTotal(), 24u);
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return client->Backlog().Held() == 0; }, 10000ms));
    EXPECT_TRUE(Log().Texts(CRLog::kSymptom).empty()) << "the burst is reported when the next datagram comes";

    ASSERT_TRUE(peer.SendTo(client->LocalPort(), "after the burst"));
    // 15 kept junk texts and the last datagram make 16 unknown messages; the first datagram was a
    // reply.
    ASSERT_TRUE(WaitUntil([&] { return Log().Texts(CRLog::kRcvUnknown).size() == 16; }));
    // The earliest 16 survive: a full backlog turns away newcomers and does not push out what it
    // holds.
    std::vector<std::string> kept(sent.begin(), sent.begin() + 16);
    kept.push_back("after the burst");
    EXPECT_EQ(Log().Texts(CRLog::kReceive), kept);
    EXPECT_EQ(Log().Texts(CRLog::kSymptom),
              std::vector<std::string>{"[RCV]Receive backlog full, datagrams dropped:24"});
    const std::vector<LogEntry> entries = Log().Entries();
    ASSERT_GE(entries.size(), 3u);
    // The log must end with the drop report, then the last datagram, then its analysis entry, so
    // the report stands where the gap was.
    EXPECT_EQ(entries[entries.size() - 3].category, CRLog::kSymptom);
    EXPECT_EQ(entries[entries.size() - 2].text, "after the burst");
}

// The owner zeroes the reception tables (before a camera table inquiry) on
// its thread while table pages of another controller are being unpacked on
// the analysis thread; the tables are guarded, so neither sees the other's
// half-done work.
TEST_F(UdpClientTest, ReceptionTablesMayBeClearedWhileAnotherControllersPagesArrive)
{
    const std::string controllerMac = "02-4B-56-01-00-02";
    {
        DeviceRecord controller;
        controller.index = 1;
        controller.model = "CONTROLLER";
        controller.mac = controllerMac;
        std::lock_guard<platform::SemaphoreLock> guard(lock);
        store.AddToDirectory(controller);
    }
    std::vector<std::string> pages;
    for (int page = 1; page <= kCameraTablePages; ++page) {
        std::vector<CameraTableReplyRow> rows;
        for (int n = 28 * (page - 1) + 1; n <= 28 * page; ++n)
            rows.push_back({n, "02-4B-56-00-00-1F", "10.0.0." + std::to_string(n), "cam" + std::to_string(n)});
        pages.push_back(BuildCameraTableReply(controllerMac, page, rows));
    }
    ASSERT_TRUE(client->StartReceiving());

    constexpr std::size_t kPages = 200;
    std::atomic<bool> sending{true};
    std::atomic<bool> sendFailed{false};
    std::thread sender([&] {
        for (std::size_t p = 0; p < kPages && !sendFailed; ++p) {
            if (!WaitUntil([&] { return owner.Count(UWM_CAMERA_TABLE_REPLY) + 8 > p; }, 10000ms) ||
                !peer.SendTo(client->LocalPort(), pages[p % pages.size()]))
                sendFailed = true;
        }
        sending = false;
    });
    std::size_t clears = 0;
    while (sending.load() || (owner.Count(UWM_CAMERA_TABLE_REPLY) < kPages && clears < 5000000)) {
        client->ClearReceptionTables();
        ++clears;
    }
    sender.join();
    ASSERT_FALSE(sendFailed);
    ASSERT_TRUE(WaitUntil([&] { return owner.Count(UWM_CAMERA_TABLE_REPLY) == kPages; }));
    EXPECT_GT(clears, 0u);
    EXPECT_TRUE(Log().Texts(CRLog::kSymptom).empty()) << "every page was accepted";

    client->StopReceiving();
    client->ClearReceptionTables();
    for (int k = 0; k < kTableControllers; ++k) {
        const ReceptionTable* table = client->GetReceptionTable(k);
        EXPECT_EQ(table->controllerMac, "");
        for (const CameraTableEntry& row : table->rows)
            EXPECT_EQ(row, CameraTableEntry{});
    }
}

// ---- stopping ----

TEST_F(UdpClientTest, StopReceivingEndsTheThreadQuicklyAndClosesTheSocket)
{
    ASSERT_TRUE(client->StartReceiving());
    EXPECT_FALSE(client->StartReceiving());  // one thread only
    // The receive thread waits on the socket when the stop comes.
    ASSERT_TRUE(WaitUntil([&] { return client->ReceiveTimeoutsForTesting() >= 1; }));
    auto start = std::chrono::steady_clock::now();
    client->StopReceiving();
    auto took = std::chrono::steady_clock::now() - start;
    // 3 s is the time a stop waits before it reports an overrun, as the next test shows, so this
    // stop must end without one.
    EXPECT_LT(took, 3000ms);
    EXPECT_FALSE(client->IsReceiving());
    EXPECT_FALSE(client->IsOpen());
    client->StopReceiving();  // no thread: returns at once
}

TEST_F(UdpClientTest, ThreadThatOverrunsTheStopWaitIsReportedAndWaitedFor)
{
    // The analysis hangs in the owner until the stop has given up waiting
    // for it (or, should the test go wrong, for 20 s at the most).
    Gate busyOwner;
    owner.replyQueueGate = &busyOwner;
    // A second thread is needed, because the test's own thread is inside StopReceiving when the
    // gate has to be opened.
    std::thread opener([&] {
        WaitUntil([&] { return client->StopWaitOverrunsForTesting() > 0; }, 20000ms);
        busyOwner.Open();
    });
    // Joins the opener however the test ends, a failed ASSERT included. It is declared after the
    // gate and so destroyed before it, while the opener may still be using the gate.
    struct JoinOpener {
        std::thread& thread;
        ~JoinOpener() { thread.join(); }
    } joinOpener{opener};
    ASSERT_TRUE(client->StartReceiving());
    ASSERT_TRUE(peer.SendTo(client->LocalPort(), CameraReply()));
    // This entry is written before the analysis asks for the queue, so the stop is sure to find
    // the analysis unfinished.
    ASSERT_TRUE(WaitUntil([&] { return !Log().Texts(CRLog::kRcvNetInq).empty(); }));
    // Captures only what the stop prints, as the text is compared as a whole below.
    testing::internal::CaptureStderr();
    auto start = std::chrono::steady_clock::now();
    client->StopReceiving();
    auto took = std::chrono::steady_clock::now() - start;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(client->StopWaitOverrunsForTesting(), 1u);
    EXPECT_EQ(err, "Wait TimeOut RcvThread\n");
    // The stop takes at least the full wait, since the gate opens only after the overrun was
    // counted.
    EXPECT_GE(took, 3000ms);
    EXPECT_FALSE(client->IsReceiving());
    EXPECT_EQ(QueueCount(), 1u);  // the analysis finished, nothing was cut off
}

// ---- open ----

TEST_F(UdpClientTest, HostAddressIsNotALoopbackAddress)
{
    const std::string& host = client->HostAddress();
    // A machine whose own address cannot be found is accepted, provided that the failure was
    // logged.
    if (host.empty()) {
        EXPECT_FALSE(Log().Texts(CRLog::kNetworkErr).empty());
    } else {
        std::uint32_t address = 0;
        ASSERT_TRUE(platform::Ipv4Endpoint::ParseAddress(host, address)) << host;
        // The top byte of the parsed value is the first part of the address, and 127 there marks
        // the whole loopback range.
        EXPECT_NE(address >> 24, 127u) << host;
    }
}

// Windows has no limit on open handles that a test could lower for a moment
// (the descriptor limit these tests lower is POSIX's RLIMIT_NOFILE); a socket
// that cannot be created is covered there by the "create" fault below.
#ifndef _WIN32
// Makes every new file descriptor fail while it lives.
class NoFreeDescriptors {
public:
    NoFreeDescriptors()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit none = m_saved;
        // Only the soft limit is lowered, since a process may raise it again up to the hard limit.
        // Descriptors already open go on working.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

TEST_F(UdpClientTest, SocketThatCannotBeCreatedEndsTheProcessWithCode1)
{
    std::vector<int> codes;
    // The handler only notes the code, so Open returns and its result can be checked. The previous
    // handler is kept to be put back.
    auto previous = platform::SetExitHandler([&](int code) { codes.push_back(code); });
    CUdpClient other(&target, &store, &lock);
    Log().Clear();
    {
        // Lives for the call to Open alone, so that the limit does not hinder anything else in the
        // test program.
        NoFreeDescriptors guard;
        other.Open();
    }
    platform::SetExitHandler(previous);
    EXPECT_EQ(codes, std::vector<int>{kExitCreateSocket});
    EXPECT_FALSE(other.IsOpen());
    // Without a socket there is nothing to receive on, so no thread is started.
    EXPECT_FALSE(other.StartReceiving());
    auto entries = Log().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, CRLog::kNetworkErr);
    EXPECT_EQ(entries[0].text, "Error : Create Socket");
}
#endif

// Records the exit codes asked for (from any thread) instead of ending the
// process, and clears any socket fault, while it lives.
class FatalFailures {
public:
    FatalFailures()
    {
        m_previous = platform::SetExitHandler([this](int code) {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_codes.push_back(code);
        });
    }
    ~FatalFailures()
    {
        // Clears the fault even when a test leaves early, since it is a global setting and would
        // spoil the tests that follow.
        platform::SetSocketFaultForTesting(platform::SocketFault::kNone);
        // The installed handler holds a pointer to this object, so it must be gone before the
        // object is.
        platform::SetExitHandler(m_previous);
    }
    std::vector<int> Codes() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_codes;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_codes;
    std::function<void(int)> m_previous;
};

struct OpenFailureCase {
    // Trace label and, with other characters replaced, the name of the test.
    const char* what;
    platform::SocketFault fault;
    const char* text;
    int exitCode;  // 0: not fatal
};

// Takes the client, peer and store from the common fixture and adds the table of failures.
class OpenFailures : public UdpClientTest, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailures, LogTheirTextAndEndWithTheirCode)
{
    const OpenFailureCase& c = GetParam();
    FatalFailures fatal;
    CUdpClient other(&target, &store, &lock);
    Log().Clear();
    // Switched on for Open alone: the client and peer of the fixture are already set up, and later
    // sends must work.
    platform::SetSocketFaultForTesting(c.fault);
    other.Open();
    platform::SetSocketFaultForTesting(platform::SocketFault::kNone);

    auto entries = Log().Entries();
    // A single entry shows that a fatal step ends the opening, with no later step adding an error
    // of its own.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, CRLog::kNetworkErr);
    EXPECT_EQ(entries[0].text, c.text);
    EXPECT_EQ(entries[0].unit, "UdpClient");
    if (c.exitCode != 0) {
        EXPECT_EQ(fatal.Codes(), std::vector<int>{c.exitCode});
        EXPECT_FALSE(other.IsOpen()) << "the socket is closed before the end";
    } else {
        // A failed host lookup is not fatal: the client works without it.
        EXPECT_TRUE(fatal.Codes().empty());
        EXPECT_TRUE(other.IsOpen());
        EXPECT_EQ(other.HostAddress(), "");
        ASSERT_TRUE(other.SetDestinationForTesting("127.0.0.1", peer.port));
        EXPECT_EQ(other.SendFrame(BuildNetworkInquiry()), 0);
        EXPECT_EQ(peer.Receive(2000ms), BuildNetworkInquiry());
    }
}

// The exit code tells the kind of step: all four plain socket options share 2, time-to-live has 3,
// bind has 4. The host lookups have 0 because the client can work without its own address.
INSTANTIATE_TEST_SUITE_P(
    Steps, OpenFailures,
    ::testing::Values(
        OpenFailureCase{"create", platform::SocketFault::kCreateSocket, "Error : Create Socket", 1},
        OpenFailureCase{"broadcast", platform::SocketFault::kSetBroadcast, "Error : Set Socket Option", 2},
        OpenFailureCase{"receive buffer", platform::SocketFault::kSetReceiveBufferSize, "Error : Set Socket Option", 2},
        OpenFailureCase{"send buffer", platform::SocketFault::kSetSendBufferSize, "Error : Set Socket Option", 2},
        OpenFailureCase{"receive timeout", platform::SocketFault::kSetReceiveTimeout, "Error : Set Socket Option", 2},
        OpenFailureCase{"time-to-live", platform::SocketFault::kSetTimeToLive, "Error : Set Socket Option TTL", 3},
        OpenFailureCase{"bind", platform::SocketFault::kBind, "Error : Bind", 4},
        OpenFailureCase{"host name", platform::SocketFault::kHostName, "Error : get hostname error", 0},
        OpenFailureCase{"host resolve", platform::SocketFault::kHostResolve, "Error : get host infomation error", 0},
        OpenFailureCase{"host address", platform::SocketFault::kHostAddress, "Error : get host ip address error", 0}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "time-to-live" becomes
        // "time_to_live". The cast is needed because std::isalnum is undefined for negative char
        // values.
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(UdpClientTest, SendFailureWhileReceivingIsLoggedAndTheClientGoesOn)
{
    FatalFailures fatal;
    ASSERT_TRUE(client->StartReceiving());
    const std::string setting =
        BuildNetworkSetting("02-4B-56-00-00-01", "192.168.1.50", "255.255.255.0", "192.168.1.1", "cam50");
    // Cleared after the start of receiving, so only entries of the failed send are counted.
    Log().Clear();
    platform::SetSocketFaultForTesting(platform::SocketFault::kSend);
    EXPECT_EQ(client->SendNetworkSetting(setting), -1);
    platform::SetSocketFaultForTesting(platform::SocketFault::kNone);

    auto entries = Log().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].category, CRLog::kNetworkErr);
    EXPECT_EQ(entries[0].text, "Error : sendto\n");
    EXPECT_EQ(entries[0].unit, "UdpClient");
    EXPECT_EQ(entries[1].category, CRLog::kSndNetSet);
    EXPECT_EQ(entries[1].text, setting);
    EXPECT_EQ(peer.Receive(200ms), std::nullopt) << "the failed send went out";

    // The program lives on and the socket stays usable: receiving goes on...
    EXPECT_TRUE(client->IsOpen());
    EXPECT_TRUE(client->IsReceiving());
    ASSERT_TRUE(peer.SendTo(client->LocalPort(), CameraReply()));
    EXPECT_TRUE(WaitUntil([&] { return QueueCount() == 1; }));
    // ...and the next send succeeds.
    EXPECT_EQ(client->SendNetworkSetting(setting), 0);
    EXPECT_EQ(peer.Receive(2000ms), setting);
    // Checked last, so it covers the failed send and all that followed it.
    EXPECT_TRUE(fatal.Codes().empty());
}

TEST_F(UdpClientTest, ReceiveFailureReopensTheSocketAndReceivingGoesOn)
{
    FatalFailures fatal;
    // Shortens the pause after a receive error, so the test does not have to wait for the usual
    // one.
    client->SetReceiveErrorPauseForTesting(1ms);
    ASSERT_TRUE(client->StartReceiving());
    // Several receive timeouts pass without harm.
    ASSERT_TRUE(WaitUntil([&] { return client->ReceiveTimeoutsForTesting() >= 4; }));
    Log().Clear();
    platform::SetSocketFaultForTesting(platform::SocketFault::kReceive);
    // Looks for the message with wParam 1, the value that reports a socket opened again.
    const auto toldReopened = [&] {
        for (const auto& posted : target.Posted())
            if (posted.message == UWM_RECEIVE_FAILED && posted.wParam == 1)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil(toldReopened));
    platform::SetSocketFaultForTesting(platform::SocketFault::kNone);
    EXPECT_TRUE(fatal.Codes().empty()) << "a receive error no longer ends the program";
    EXPECT_TRUE(client->IsOpen());
    auto entries = Log().Entries();
    // At least two, because the fault stays on until the owner has been told and may strike more
    // than once. Only the first pair is checked.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].category, CRLog::kNetworkErr);
    EXPECT_EQ(entries[0].text, "Error : recvfrom\n");
    EXPECT_EQ(entries[1].category, CRLog::kNetworkErr);
    EXPECT_EQ(entries[1].text, "Receive error: the socket was opened again.\n");
    // The owner was told the new socket took over (posted, true), and a
    // reply to the new socket is received and analysed. A receive that
    // failed just before the fault was cleared may still put one more
    // socket in place: the port is read once the loop has timed out on a
    // sound socket again.
    const std::size_t timeoutsBefore = client->ReceiveTimeoutsForTesting();
    ASSERT_TRUE(WaitUntil([&] { return client->ReceiveTimeoutsForTesting() > timeoutsBefore; }));
    ASSERT_TRUE(peer.SendTo(client->LocalPort(), CameraReply()));
    EXPECT_TRUE(WaitUntil([&] { return QueueCount() == 1; }));
    client->StopReceiving();
    EXPECT_FALSE(client->IsReceiving());
}

TEST_F(UdpClientTest, SocketThatCannotBeClosedAtThreadEndEndsWithCode5)
{
    FatalFailures fatal;
    ASSERT_TRUE(client->StartReceiving());
    Log().Clear();
    // Set only now, because the socket is closed when the receive thread ends.
    platform::SetSocketFaultForTesting(platform::SocketFault::kCloseSocket);
    client->StopReceiving();
    platform::SetSocketFaultForTesting(platform::SocketFault::kNone);
    // The recording handler returns, so the thread still ends and the stop comes back. With the
    // default handler the process would exit with this code.
    EXPECT_EQ(fatal.Codes(), std::vector<int>{kExitCloseSocket});
    auto entries = Log().Entries();
    ASSERT_EQ(entries.size(), 1u);
    // Logged as a symptom, unlike the other socket errors, which use the network error category.
    EXPECT_EQ(entries[0].category, CRLog::kSymptom);
    EXPECT_EQ(entries[0].text, "Error : Close Socket\n");
    EXPECT_EQ(entries[0].unit, "UdpClient");
    EXPECT_FALSE(client->IsReceiving());
}

#ifdef _WIN32
// No descriptor limit to lower on Windows: the create fault makes the socket
// creation fail in the child process instead.
TEST(UdpClientDeathTest, DefaultExitEndsTheProcessWithTheCode)
{
    // The block runs in a child process, so the fault is not set in the test program itself. The
    // null pointers do no harm, since Open ends at its first step.
    EXPECT_EXIT(
        {
            platform::SetSocketFaultForTesting(platform::SocketFault::kCreateSocket);
            CUdpClient client(nullptr, nullptr, nullptr);
            client.Open();
            std::_Exit(99);  // not reached
        },
        testing::ExitedWithCode(kExitCreateSocket), "");
}
#else
TEST(UdpClientDeathTest, DefaultExitEndsTheProcessWithTheCode)
{
    // Makes the child start the test program afresh instead of only forking, which matters in a
    // program that has run threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The descriptor limit is lowered in the child alone. If Open did return, code 99 would differ
    // from the expected one and fail the test.
    EXPECT_EXIT(
        {
            CUdpClient client(nullptr, nullptr, nullptr);
            NoFreeDescriptors guard;
            client.Open();
            std::_Exit(99);  // not reached
        },
        testing::ExitedWithCode(kExitCreateSocket), "");
}
#endif

}  // namespace
}  // namespace korvo
