// The socket layer's datagram calls over 127.0.0.1: what a receive reports
// for each kind of arrival, that a shutdown wakes a waiting receive, that a
// send to a closed port does not break the next receive, and that the
// library start-up and clean-up calls never take sockets away.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Socket.h"

#ifndef _WIN32
#include <net/if.h>
#endif

using namespace std::chrono_literals;

namespace {

using namespace platform;

// A socket bound to a port of its own, closed at the end.
class BoundSocket {
public:
    BoundSocket()
    {
        handle = CreateDatagramSocket();
        if (handle != kInvalidSocket && BindAny(handle, 0))
            LocalEndpoint(handle, local);
    }
    ~BoundSocket()
    {
        if (handle != kInvalidSocket)
            CloseSocket(handle);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

    bool Ok() const { return handle != kInvalidSocket && local.port != 0; }
    Ipv4Endpoint Loopback() const { return Ipv4Endpoint{Ipv4Endpoint::kLoopback, local.port}; }

    SocketHandle handle = kInvalidSocket;
    Ipv4Endpoint local{};
};

std::string Pattern(std::size_t length)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

struct ArrivalCase {
    const char* what;
    std::size_t sent;
    std::size_t capacity;
    ReceiveStatus status;
    std::size_t received;
};

class Arrivals : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(Arrivals, ReportTheirStatusBytesAndSender)
{
    const ArrivalCase& c = GetParam();
    BoundSocket receiver;
    BoundSocket sender;
    ASSERT_TRUE(receiver.Ok());
    ASSERT_TRUE(sender.Ok());
    ASSERT_TRUE(SetReceiveTimeout(receiver.handle, 2000ms));
    ASSERT_TRUE(SetReceiveBufferSize(receiver.handle, 1 << 18));
    const std::string bytes = Pattern(c.sent);
    ASSERT_EQ(SendTo(sender.handle, bytes.data(), bytes.size(), receiver.Loopback()), static_cast<long>(c.sent))
        << LastSocketErrorText();
    ASSERT_EQ(WaitReadable(receiver.handle, 2000ms), 1);

    std::vector<char> buffer(c.capacity + 1, '#');
    std::size_t received = 12345;
    Ipv4Endpoint from{};
    EXPECT_EQ(ReceiveFrom(receiver.handle, buffer.data(), c.capacity, received, from), c.status);
    EXPECT_EQ(received, c.received);
    EXPECT_EQ(std::string(buffer.data(), received), bytes.substr(0, c.received));
    EXPECT_EQ(buffer[c.capacity], '#') << "written past the capacity";
    EXPECT_EQ(from, (Ipv4Endpoint{Ipv4Endpoint::kLoopback, sender.local.port}));

    // Nothing of the datagram is left for the next receive.
    EXPECT_EQ(WaitReadable(receiver.handle, 50ms), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Loopback, Arrivals,
    ::testing::Values(ArrivalCase{"empty", 0, 16, ReceiveStatus::kData, 0},
                      ArrivalCase{"short", 5, 16, ReceiveStatus::kData, 5},
                      ArrivalCase{"exactly_the_capacity", 16, 16, ReceiveStatus::kData, 16},
                      ArrivalCase{"one_byte_too_long", 17, 16, ReceiveStatus::kTruncated, 16},
                      ArrivalCase{"far_too_long", 1000, 10, ReceiveStatus::kTruncated, 10},
                      ArrivalCase{"large", 60000, 65536, ReceiveStatus::kData, 60000}),
    [](const ::testing::TestParamInfo<ArrivalCase>& info) { return std::string(info.param.what); });

struct TimeoutCase {
    std::chrono::milliseconds timeout;
};

class Timeouts : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(Timeouts, ReceiveWithoutDatagramEndsAfterTheTimeout)
{
    const auto timeout = GetParam().timeout;
    BoundSocket receiver;
    ASSERT_TRUE(receiver.Ok());
    ASSERT_TRUE(SetReceiveTimeout(receiver.handle, timeout));
    char buffer[8];
    std::size_t received = 99;
    Ipv4Endpoint from{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReceiveFrom(receiver.handle, buffer, sizeof buffer, received, from), ReceiveStatus::kTimeout);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(received, 0u);
    EXPECT_GE(took, timeout - 5ms);  // clocks differ by a few milliseconds
    EXPECT_LT(took, timeout + 2000ms);
    EXPECT_EQ(WaitReadable(receiver.handle, timeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Loopback, Timeouts, ::testing::Values(TimeoutCase{5ms}, TimeoutCase{100ms}, TimeoutCase{300ms}),
                         [](const ::testing::TestParamInfo<TimeoutCase>& info) {
                             return std::to_string(info.param.timeout.count()) + "ms";
                         });

TEST(SocketLoopback, NegativeTimeoutIsRefused)
{
    BoundSocket receiver;
    ASSERT_TRUE(receiver.Ok());
    EXPECT_FALSE(SetReceiveTimeout(receiver.handle, -1ms));
}

struct WaitingReceiveCase {
    const char* what;
    std::chrono::milliseconds receiveTimeout;
};

class ShutdownWakes : public ::testing::TestWithParam<WaitingReceiveCase> {};

TEST_P(ShutdownWakes, AReceiveWaitingOnAnotherThreadAndEveryLaterOne)
{
    BoundSocket receiver;
    ASSERT_TRUE(receiver.Ok());
    ASSERT_TRUE(SetReceiveTimeout(receiver.handle, GetParam().receiveTimeout));
    std::promise<void> waiting;
    auto result = std::async(std::launch::async, [&] {
        char buffer[8];
        std::size_t received = 0;
        Ipv4Endpoint from{};
        waiting.set_value();
        return ReceiveFrom(receiver.handle, buffer, sizeof buffer, received, from);
    });
    waiting.get_future().wait();
    std::this_thread::sleep_for(200ms);  // the receive is waiting in the system
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ShutdownSocket(receiver.handle));
    ASSERT_EQ(result.wait_for(3000ms), std::future_status::ready) << "the shutdown did not wake the receive";
    EXPECT_EQ(result.get(), ReceiveStatus::kShutDown);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);

    char buffer[8];
    std::size_t received = 0;
    Ipv4Endpoint from{};
    EXPECT_EQ(ReceiveFrom(receiver.handle, buffer, sizeof buffer, received, from), ReceiveStatus::kShutDown);
    EXPECT_EQ(WaitReadable(receiver.handle, 1000ms), 1) << "a shut-down socket reads at once";
}

// 10 s is far longer than the test waits: only the shutdown can end the
// receive in time.
INSTANTIATE_TEST_SUITE_P(Loopback, ShutdownWakes,
                         ::testing::Values(WaitingReceiveCase{"long_timeout", 10000ms},
                                           WaitingReceiveCase{"medium_timeout", 5000ms}),
                         [](const ::testing::TestParamInfo<WaitingReceiveCase>& info) {
                             return std::string(info.param.what);
                         });

TEST(SocketLoopback, SendsToClosedPortsDoNotBreakTheNextReceive)
{
    // A port nobody listens on: bound, read, closed.
    std::uint16_t closedPort = 0;
    {
        BoundSocket gone;
        ASSERT_TRUE(gone.Ok());
        closedPort = gone.local.port;
    }
    BoundSocket client;
    BoundSocket peer;
    ASSERT_TRUE(client.Ok());
    ASSERT_TRUE(peer.Ok());
    ASSERT_TRUE(SetReceiveTimeout(client.handle, 100ms));
    const std::string probe = "probe";
    char buffer[16];
    std::size_t received = 0;
    Ipv4Endpoint from{};
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(SendTo(client.handle, probe.data(), probe.size(), Ipv4Endpoint{Ipv4Endpoint::kLoopback, closedPort}),
                  static_cast<long>(probe.size()));
        std::this_thread::sleep_for(20ms);  // time for an ICMP report to come back
        EXPECT_EQ(ReceiveFrom(client.handle, buffer, sizeof buffer, received, from), ReceiveStatus::kTimeout)
            << "round " << round << ": " << LastSocketErrorText();
    }
    const std::string reply = "reply";
    ASSERT_EQ(SendTo(peer.handle, reply.data(), reply.size(), client.Loopback()), static_cast<long>(reply.size()));
    ASSERT_EQ(ReceiveFrom(client.handle, buffer, sizeof buffer, received, from), ReceiveStatus::kData);
    EXPECT_EQ(std::string(buffer, received), reply);
}

TEST(SocketLoopback, LibraryStartupAndCleanupNeverTakeSocketsAway)
{
    // A socket made before any start-up, as a test peer does.
    BoundSocket early;
    ASSERT_TRUE(early.Ok());
    // Balanced pairs, then a clean-up without start-up (ignored).
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(SocketLibraryStartup());
        SocketLibraryCleanup();
    }
    SocketLibraryCleanup();
    BoundSocket late;
    ASSERT_TRUE(late.Ok()) << LastSocketErrorText();
    for (const auto& [from, to] : {std::pair{&early, &late}, std::pair{&late, &early}}) {
        const std::string text = "still here";
        ASSERT_EQ(SendTo(from->handle, text.data(), text.size(), to->Loopback()), static_cast<long>(text.size()))
            << LastSocketErrorText();
        ASSERT_EQ(WaitReadable(to->handle, 2000ms), 1);
        char buffer[32];
        std::size_t received = 0;
        Ipv4Endpoint sender{};
        ASSERT_EQ(ReceiveFrom(to->handle, buffer, sizeof buffer, received, sender), ReceiveStatus::kData);
        EXPECT_EQ(std::string(buffer, received), text);
        EXPECT_EQ(sender.port, from->local.port);
    }
}

TEST(SocketLoopback, FailureTextIsOneLine)
{
    BoundSocket taken;
    ASSERT_TRUE(taken.Ok());
    const SocketHandle second = CreateDatagramSocket();
    ASSERT_NE(second, kInvalidSocket);
    // The port is in use: the bind fails.
    EXPECT_FALSE(BindAny(second, taken.local.port));
    const std::string text = LastSocketErrorText();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    CloseSocket(second);
}

// Sending out of a named card: the datagram arrives with the card's address
// as its source; a card that does not exist is a failure, not a send through
// another card.
TEST(SocketLoopback, SendThroughCardUsesTheCardOrFails)
{
    struct Case {
        const char* what;
        unsigned index;
        bool arrives;
    };
    std::vector<Case> cases = {{"no index: the address chooses", 0, true}};
#ifndef _WIN32
    // Wine and Windows keep their own interface numbers; the loopback
    // card's is known on Linux only.
    cases.push_back({"the loopback card by its index", if_nametoindex("lo"), true});
    cases.push_back({"a card that does not exist", 999999, false});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundSocket sender;
        BoundSocket receiver;
        ASSERT_TRUE(sender.Ok() && receiver.Ok());
        ASSERT_TRUE(SetReceiveTimeout(receiver.handle, 2000ms));
        const std::string text = "ENQ:network";
        const long sent = SendToThroughCard(sender.handle, text.data(), text.size(), receiver.Loopback(), c.index,
                                            Ipv4Endpoint::kLoopback);
        if (!c.arrives) {
            EXPECT_EQ(sent, -1);
            continue;
        }
        ASSERT_EQ(sent, static_cast<long>(text.size()));
        char buffer[64] = {};
        std::size_t received = 0;
        Ipv4Endpoint from{};
        ASSERT_EQ(ReceiveFrom(receiver.handle, buffer, sizeof buffer, received, from), ReceiveStatus::kData);
        EXPECT_EQ(std::string(buffer, received), text);
        EXPECT_EQ(from.address, Ipv4Endpoint::kLoopback);
        EXPECT_EQ(from.port, sender.local.port);
    }
    char byte = 0;
    EXPECT_EQ(SendToThroughCard(kInvalidSocket, &byte, 1, Ipv4Endpoint{Ipv4Endpoint::kLoopback, 9}, 0,
                                Ipv4Endpoint::kLoopback),
              -1);
}

TEST(SocketLoopback, InvalidHandleFailsEveryCall)
{
    char buffer[4] = {};
    std::size_t received = 7;
    Ipv4Endpoint from{};
    EXPECT_EQ(SendTo(kInvalidSocket, buffer, sizeof buffer, Ipv4Endpoint{Ipv4Endpoint::kLoopback, 9}), -1);
    EXPECT_EQ(ReceiveFrom(kInvalidSocket, buffer, sizeof buffer, received, from), ReceiveStatus::kError);
    EXPECT_EQ(received, 0u);
    EXPECT_FALSE(ShutdownSocket(kInvalidSocket));
    EXPECT_FALSE(CloseSocket(kInvalidSocket));
}

}  // namespace
