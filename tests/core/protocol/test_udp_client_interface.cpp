// CUdpClient moved to another network card while it runs (the window tool's
// Network menu): the new socket takes over sending and receiving, and a card
// that cannot be used leaves the old socket in use. All cards reached by one
// socket per card: each card's socket sends once and takes the answers to
// it. A setting leaves only through its device's cards, and an answer
// through another card is ignored. Loopback only: frames go to an injected
// 127.0.0.1 receiver, and the cards are loopback ("lo") given to the client.
#include "protocol/UdpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/DiagLog.h"
#include "messages/MessageDispatch.h"
#include "platform/net/Socket.h"
#include "platform/thread/Sync.h"
#include "protocol/Frames.h"
#include "store/DeviceStore.h"
#include "tests/support/LoopbackReceiver.h"

#ifndef _WIN32
#include <net/if.h>
#endif

using namespace std::chrono_literals;

namespace korvo {
namespace {

// The client's log entries, with a wait for one to arrive.
class LogWatch : public CRLog::Listener {
public:
    void Log(int category, const std::string& text, const char*, int) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries.push_back({category, text});
        m_arrived.notify_all();
    }
    bool WaitFor(int category, const std::string& text, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, limit, [&] {
            for (const auto& [c, t] : m_entries)
                if (c == category && t.find(text) != std::string::npos)
                    return true;
            return false;
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::pair<int, std::string>> m_entries;
};

class UdpClientInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto watch = std::make_unique<LogWatch>();
        m_log = watch.get();
        CRLog::AddListener(std::move(watch));
        ASSERT_TRUE(m_receiver.Ok()) << m_receiver.Error();
        ASSERT_TRUE(m_client.SetDestinationForTesting("127.0.0.1", m_receiver.Port()));
        m_client.Open();
        ASSERT_TRUE(m_client.IsOpen());
        ASSERT_TRUE(m_client.StartReceiving());
    }
    void TearDown() override
    {
        m_client.StopReceiving();
        CRLog::ClearListeners();
    }

    // A datagram from another socket to the client's port arrives in its log.
    bool ClientReceives(const std::string& text)
    {
        platform::SocketHandle sender = platform::CreateDatagramSocket();
        const long sent = platform::SendTo(sender, text.data(), text.size(),
                                           platform::Ipv4Endpoint{platform::Ipv4Endpoint::kLoopback,
                                                                  m_client.LocalPort()});
        platform::CloseSocket(sender);
        return sent == static_cast<long>(text.size()) && m_log->WaitFor(CRLog::kReceive, text, 5s);
    }
    // A frame from the client reaches the receiver.
    bool ClientSends(const std::string& frame)
    {
        if (m_client.SendFrame(frame) != 0)
            return false;
        // Loopback delivers at once on most systems; allowed a moment more.
        const auto end = std::chrono::steady_clock::now() + 5s;
        do {
            for (const std::string& datagram : m_receiver.Drain())
                if (datagram == frame)
                    return true;
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    LogWatch* m_log = nullptr;
    korvotest::LoopbackReceiver m_receiver;
    CUdpClient m_client{nullptr, nullptr, nullptr};
};

TEST_F(UdpClientInterfaceTest, UnusableCardKeepsTheSocketInUse)
{
    const std::uint16_t port = m_client.LocalPort();
    EXPECT_FALSE(m_client.ChangeInterface("nosuch0"));
    EXPECT_TRUE(m_log->WaitFor(CRLog::kNetworkErr, "Error : Set Socket Option Interface", 0ms));
    EXPECT_EQ(m_client.Interface(), "");
    EXPECT_EQ(m_client.LocalPort(), port);
    EXPECT_TRUE(m_client.IsReceiving());
    EXPECT_TRUE(ClientReceives("AFTER-REFUSED-CHANGE"));
    EXPECT_TRUE(ClientSends("FRAME-AFTER-REFUSED-CHANGE"));
}

#ifndef _WIN32
TEST_F(UdpClientInterfaceTest, NewCardTakesOverSendingAndReceiving)
{
    // There and back: the card, then the system's choice again.
    for (const std::string card : {"lo", ""}) {
        SCOPED_TRACE(card);
        ASSERT_TRUE(m_client.ChangeInterface(card));
        EXPECT_EQ(m_client.Interface(), card);
        EXPECT_TRUE(m_client.IsReceiving());
        EXPECT_TRUE(ClientReceives("RECEIVED-AFTER-CHANGE-TO-" + card));
        EXPECT_TRUE(ClientSends("SENT-AFTER-CHANGE-TO-" + card));
    }
}
#endif

#ifndef _WIN32
// A datagram socket bound to any port of this host, the base of the test
// peers below.
class LoopbackSocket {
public:
    LoopbackSocket()
    {
        m_socket = platform::CreateDatagramSocket();
        if (m_socket != platform::kInvalidSocket && platform::BindAny(m_socket, 0))
            platform::LocalEndpoint(m_socket, m_local);
    }
    ~LoopbackSocket() { platform::CloseSocket(m_socket); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    std::uint16_t Port() const { return m_local.port; }

protected:
    platform::SocketHandle m_socket = platform::kInvalidSocket;
    platform::Ipv4Endpoint m_local;
};

// A responder on 127.0.0.1: each frame that arrives is answered, to the
// port it came from, with the frame's text and that port.
class PortResponder : public LoopbackSocket {
public:

    // The source ports of the frames that arrive within the limit (at most
    // count of them), each answered with "ANSWER-<frame>-<port>".
    std::vector<std::uint16_t> AnswerFrames(std::size_t count, std::chrono::milliseconds limit)
    {
        std::vector<std::uint16_t> ports;
        const auto end = std::chrono::steady_clock::now() + limit;
        char buffer[512];
        while (ports.size() < count && std::chrono::steady_clock::now() < end) {
            if (platform::WaitReadable(m_socket, 50ms) != 1)
                continue;
            std::size_t received = 0;
            platform::Ipv4Endpoint from;
            if (platform::ReceiveFrom(m_socket, buffer, sizeof buffer, received, from) !=
                platform::ReceiveStatus::kData)
                continue;
            const std::string answer =
                "ANSWER-" + std::string(buffer, received) + "-" + std::to_string(from.port);
            platform::SendTo(m_socket, answer.data(), answer.size(), from);
            ports.push_back(from.port);
        }
        return ports;
    }
};

platform::NetworkCard LoopbackCard()
{
    return platform::NetworkCard{"lo", platform::Ipv4Endpoint::kLoopback, 8, 1};
}

TEST(UdpClientCardSockets, EachCardSendsOnceAndTakesTheAnswersToIt)
{
    auto watch = std::make_unique<LogWatch>();
    LogWatch* log = watch.get();
    CRLog::AddListener(std::move(watch));
    PortResponder responder;
    ASSERT_NE(responder.Port(), 0);

    CUdpClient client{nullptr, nullptr, nullptr};
    client.SetAllCardsMethod(AllCardsMethod::SocketPerCard);
    client.SetInterface(platform::kAllNetworkCards);
    // Two cards (both loopback here): two sockets, each with a port of its
    // own, none of them the client's own socket.
    client.SetNetworkCardsForTesting({LoopbackCard(), LoopbackCard()});
    ASSERT_TRUE(client.SetDestinationForTesting("127.0.0.1", responder.Port()));
    client.Open();
    ASSERT_TRUE(client.IsOpen());
    ASSERT_TRUE(client.StartReceiving());
    EXPECT_EQ(client.CardSocketCount(), 2u);

    ASSERT_EQ(client.SendFrame("INQ"), 0);
    EXPECT_EQ(client.CardsReached(), 2u);
    std::vector<std::uint16_t> ports = responder.AnswerFrames(2, 5s);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_NE(ports[0], ports[1]);
    for (std::uint16_t port : ports) {
        EXPECT_NE(port, client.LocalPort());
        EXPECT_TRUE(log->WaitFor(CRLog::kReceive, "ANSWER-INQ-" + std::to_string(port), 5s)) << port;
    }

    // A card that cannot be used (gone since, or never usable): its socket
    // is not made, its send counts as failed, the other card carries on.
    client.SetNetworkCardsForTesting({LoopbackCard(), platform::NetworkCard{"nosuch0", 0x0A000001u, 24, 999}});
    ASSERT_EQ(client.SendFrame("AGAIN"), 0);
    EXPECT_EQ(client.CardsReached(), 1u);
    EXPECT_EQ(client.CardSocketCount(), 1u);
    EXPECT_TRUE(log->WaitFor(CRLog::kNetworkErr, "Error : socket for card nosuch0", 0ms));
    EXPECT_TRUE(log->WaitFor(CRLog::kNetworkErr, "Error : sendto through card nosuch0", 0ms));
    ports = responder.AnswerFrames(1, 5s);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_TRUE(log->WaitFor(CRLog::kReceive, "ANSWER-AGAIN-" + std::to_string(ports[0]), 5s));

    // The system's choice: the card sockets go, the client's socket sends.
    ASSERT_TRUE(client.ChangeInterface(""));
    EXPECT_EQ(client.CardSocketCount(), 0u);
    ASSERT_EQ(client.SendFrame("SYSTEM"), 0);
    ports = responder.AnswerFrames(1, 5s);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0], client.LocalPort());
    EXPECT_TRUE(log->WaitFor(CRLog::kReceive, "ANSWER-SYSTEM-" + std::to_string(ports[0]), 5s));

    client.StopReceiving();
    CRLog::ClearListeners();
}
// The owner of a client with a store: answers the reply queue request,
// counts the acknowledgements and the queued replies, on the analysis thread.
class CardOwner : public platform::MessageTarget {
public:
    CardOwner(DeviceStore& store, platform::SemaphoreLock& lock) : m_store(store), m_lock(lock) {}
    bool Post(unsigned message, platform::WParam, platform::LParam) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (message == UWM_NETWORK_INFO)
            ++m_replies;
        m_changed.notify_all();
        return true;
    }
    platform::LResult Send(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        if (const auto queue = DecodeIf<msg::GetReplyQueue>(message, wParam, lParam)) {
            std::lock_guard<platform::SemaphoreLock> guard(m_lock);
            m_store.CopyReplyQueue(**queue);
        } else if (DecodeIf<msg::Ack>(message, wParam, lParam)) {
            std::lock_guard<std::mutex> guard(m_mutex);
            ++m_acks;
            m_changed.notify_all();
        }
        return 0;
    }
    bool WaitForReplies(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [&] { return m_replies >= count; });
    }
    bool WaitForAcks(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [&] { return m_acks >= count; });
    }
    int Acks()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_acks;
    }

private:
    DeviceStore& m_store;
    platform::SemaphoreLock& m_lock;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_replies = 0;
    int m_acks = 0;
};

// A device (or a forger) on 127.0.0.1: takes frames and answers to any port.
class Peer : public LoopbackSocket {
public:

    struct Frame {
        std::string text;
        std::uint16_t from = 0;
    };
    // The frames that arrive up to and including the first one equal to
    // last, or the first count of them (within 5 s).
    std::vector<Frame> FramesUntil(const std::string& last, std::size_t count = SIZE_MAX)
    {
        std::vector<Frame> frames;
        const auto end = std::chrono::steady_clock::now() + 5s;
        char buffer[2048];
        while (std::chrono::steady_clock::now() < end) {
            if (platform::WaitReadable(m_socket, 50ms) != 1)
                continue;
            std::size_t received = 0;
            platform::Ipv4Endpoint from;
            if (platform::ReceiveFrom(m_socket, buffer, sizeof buffer, received, from) !=
                platform::ReceiveStatus::kData)
                continue;
            frames.push_back({std::string(buffer, received), from.port});
            if (frames.back().text == last || frames.size() >= count)
                break;
        }
        return frames;
    }
    // The first count frames to arrive (within 5 s).
    std::vector<Frame> TakeFrames(std::size_t count) { return FramesUntil(std::string(), count); }
    void SendTo(const std::string& text, std::uint16_t port)
    {
        platform::SendTo(m_socket, text.data(), text.size(),
                         platform::Ipv4Endpoint{platform::Ipv4Endpoint::kLoopback, port});
    }
};

const std::string kDeviceMac = "02-00-0A-E7-00-10";

std::string DeviceReply()
{
    return BuildNetworkInfoReply(
        NetworkInfoFields{kDeviceMac, "CONTROLLER", "2.01", "10.231.0.16", "255.255.255.0", "ctl", "on", {}});
}

// The reply queue's records, each put in the directory as the cycles merge them.
std::vector<DeviceRecord> MergeIntoDirectory(DeviceStore& store, platform::SemaphoreLock& lock)
{
    std::lock_guard<platform::SemaphoreLock> guard(lock);
    std::vector<DeviceRecord> queue;
    store.CopyReplyQueue(queue);
    for (const DeviceRecord& record : queue)
        store.AddToDirectory(record);
    return queue;
}

TEST(UdpClientCardSockets, ASettingLeavesOnlyThroughItsDevicesCardAndAnAnswerThroughAnotherIsIgnored)
{
    auto watch = std::make_unique<LogWatch>();
    LogWatch* log = watch.get();
    CRLog::AddListener(std::move(watch));
    Peer device;
    ASSERT_NE(device.Port(), 0);
    DeviceStore store;
    platform::SemaphoreLock lock;
    CardOwner owner(store, lock);

    CUdpClient client{&owner, &store, &lock};
    client.SetAllCardsMethod(AllCardsMethod::SocketPerCard);
    client.SetInterface(platform::kAllNetworkCards);
    // Two cards, told apart by their index: the device's and another one
    // (where a forger sits).
    client.SetNetworkCardsForTesting(
        {LoopbackCard(), platform::NetworkCard{"lo", platform::Ipv4Endpoint::kLoopback, 8, 2}});
    ASSERT_TRUE(client.SetDestinationForTesting("127.0.0.1", device.Port()));
    client.Open();
    ASSERT_TRUE(client.StartReceiving());

    // Discovery: out of both cards; the device answers through the first.
    ASSERT_EQ(client.SendNetworkInquiry(BuildNetworkInquiry()), 0);
    std::vector<Peer::Frame> frames = device.TakeFrames(2);
    ASSERT_EQ(frames.size(), 2u);
    const std::uint16_t deviceCardPort = frames[0].from;
    const std::uint16_t otherCardPort = frames[1].from;
    ASSERT_NE(deviceCardPort, otherCardPort);
    device.SendTo(DeviceReply(), deviceCardPort);
    ASSERT_TRUE(owner.WaitForReplies(1));
    const std::vector<DeviceRecord> merged = MergeIntoDirectory(store, lock);
    ASSERT_EQ(merged.size(), 1u);
    // One card: the one whose socket the reply came in on.
    ASSERT_EQ(merged[0].cards.size(), 1u);
    EXPECT_TRUE(merged[0].cards[0] == 1u || merged[0].cards[0] == 2u);

    // The setting leaves once, through the device's card only: the marker
    // inquiry after it arrives through both, so nothing else is on its way.
    const std::string setting = BuildNetworkSetting(kDeviceMac, "10.231.0.17", "255.255.255.0", "0.0.0.0", "new");
    ASSERT_EQ(client.SendNetworkSetting(setting), 0);
    EXPECT_EQ(client.CardsReached(), 1u);
    ASSERT_EQ(client.SendFrame("MARK"), 0);
    frames = device.FramesUntil("MARK");
    ASSERT_GE(frames.size(), 2u);
    int settingsSeen = 0;
    for (const Peer::Frame& frame : frames) {
        if (frame.text == setting) {
            ++settingsSeen;
            EXPECT_EQ(frame.from, deviceCardPort);
        }
    }
    EXPECT_EQ(settingsSeen, 1);

    // An acknowledgement through the other card: logged and ignored; through
    // the device's card: taken.
    device.SendTo(BuildAcknowledgement(kDeviceMac, std::string("done")), otherCardPort);
    EXPECT_TRUE(
        log->WaitFor(CRLog::kSymptom, "Acknowledgement for " + kDeviceMac + " ignored: it came in through card", 5s));
    EXPECT_EQ(owner.Acks(), 0);
    device.SendTo(BuildAcknowledgement(kDeviceMac, std::string("done")), deviceCardPort);
    EXPECT_TRUE(owner.WaitForAcks(1));

    // A device seen through no card: nothing is sent at all.
    const std::string unknown =
        BuildNetworkSetting("02-00-0A-E7-00-99", "10.231.0.18", "255.255.255.0", "0.0.0.0", "x");
    EXPECT_EQ(client.SendNetworkSetting(unknown), -1);
    EXPECT_TRUE(log->WaitFor(CRLog::kNetworkErr, "Error : no card known for device 02-00-0A-E7-00-99", 0ms));

    client.StopReceiving();
    CRLog::ClearListeners();
}

TEST(UdpClientCardSockets, OnTheOneSocketTheSystemNamesTheCardOfEachDatagram)
{
    auto watch = std::make_unique<LogWatch>();
    LogWatch* log = watch.get();
    CRLog::AddListener(std::move(watch));
    const unsigned loopbackIndex = ::if_nametoindex("lo");
    ASSERT_NE(loopbackIndex, 0u);
    Peer device;
    DeviceStore store;
    platform::SemaphoreLock lock;
    CardOwner owner(store, lock);

    CUdpClient client{&owner, &store, &lock};
    client.SetAllCardsMethod(AllCardsMethod::SendThroughCard);
    client.SetInterface(platform::kAllNetworkCards);
    client.SetNetworkCardsForTesting(
        {platform::NetworkCard{"lo", platform::Ipv4Endpoint::kLoopback, 8, loopbackIndex}});
    ASSERT_TRUE(client.SetDestinationForTesting("127.0.0.1", device.Port()));
    client.Open();
    ASSERT_TRUE(client.StartReceiving());

    device.SendTo(DeviceReply(), client.LocalPort());
    ASSERT_TRUE(owner.WaitForReplies(1));
    std::vector<DeviceRecord> merged = MergeIntoDirectory(store, lock);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].cards, (std::vector<CardIndex>{loopbackIndex}));

    // A device seen through a card that is not up now: its setting is not
    // sent, and an answer for it through loopback does not count.
    DeviceRecord elsewhere;
    elsewhere.mac = "02-00-0A-E7-00-20";
    elsewhere.model = "IPCARD";
    elsewhere.cards = {loopbackIndex + 1000};
    {
        std::lock_guard<platform::SemaphoreLock> guard(lock);
        store.AddToDirectory(elsewhere);
    }
    EXPECT_EQ(client.SendNetworkSetting(
                  BuildNetworkSetting(elsewhere.mac, "10.231.0.20", "255.255.255.0", "0.0.0.0", "e")),
              -1);
    EXPECT_TRUE(log->WaitFor(CRLog::kNetworkErr, "Error : no card device " + elsewhere.mac, 0ms));
    device.SendTo(BuildAcknowledgement(elsewhere.mac), client.LocalPort());
    EXPECT_TRUE(log->WaitFor(CRLog::kSymptom,
                             "Acknowledgement for " + elsewhere.mac + " ignored: it came in through card " +
                                 std::to_string(loopbackIndex),
                             5s));

    // The device seen through loopback: its setting goes, its answer counts.
    const std::string setting = BuildNetworkSetting(kDeviceMac, "10.231.0.17", "255.255.255.0", "0.0.0.0", "new");
    ASSERT_EQ(client.SendNetworkSetting(setting), 0);
    EXPECT_EQ(device.FramesUntil(setting).back().text, setting);
    device.SendTo(BuildAcknowledgement(kDeviceMac), client.LocalPort());
    EXPECT_TRUE(owner.WaitForAcks(1));
    EXPECT_EQ(owner.Acks(), 1);

    client.StopReceiving();
    CRLog::ClearListeners();
}
#endif

}  // namespace
}  // namespace korvo
