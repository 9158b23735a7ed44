// A socket tied to one network card: only named, existing cards are taken,
// and a tied socket still exchanges datagrams over that card (loopback here).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <unistd.h>

#include "platform/Socket.h"

namespace {

using namespace platform;

TEST(SocketInterface, OnlyExistingCardsAreTaken)
{
    EXPECT_TRUE(InterfaceExists("lo"));
    // An empty name, a card that does not exist, and 40 characters, more than the 15 Linux allows
    // in an interface name.
    for (const std::string& name : {std::string(), std::string("no-such-card9"), std::string(40, 'x')}) {
        EXPECT_FALSE(InterfaceExists(name)) << name;
        // Each name gets a new socket, so one refused attempt cannot affect the next.
        const SocketHandle socket = CreateDatagramSocket();
        ASSERT_NE(socket, kInvalidSocket);
        EXPECT_FALSE(BindToInterface(socket, name)) << name;
        CloseSocket(socket);
    }
}

TEST(SocketInterface, TiedSocketSendsThroughItsCard)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "tying a socket to a card needs root here";
    }
    const SocketHandle receiver = CreateDatagramSocket();
    const SocketHandle sender = CreateDatagramSocket();
    // Port 0 lets the system pick a free port, which LocalEndpoint then reads back as the address
    // to send to.
    ASSERT_TRUE(BindAny(receiver, 0));
    ASSERT_TRUE(BindToInterface(sender, "lo"));
    ASSERT_TRUE(BindAny(sender, 0));
    Ipv4Endpoint local{};
    ASSERT_TRUE(LocalEndpoint(receiver, local));
    const Ipv4Endpoint to{Ipv4Endpoint::kLoopback, local.port};
    const std::string text = "tied";
    ASSERT_EQ(SendTo(sender, text.data(), text.size(), to), static_cast<long>(text.size()));
    // Waiting first bounds the test: a lost datagram fails here after two seconds and ReceiveFrom
    // is not reached.
    ASSERT_EQ(WaitReadable(receiver, std::chrono::milliseconds(2000)), 1);
    char buffer[16] = {};
    Ipv4Endpoint from{};
    std::size_t got = 0;
    EXPECT_EQ(ReceiveFrom(receiver, buffer, sizeof buffer, got, from), ReceiveStatus::kData);
    // The received length sets the end of the text, since a datagram carries no closing zero.
    EXPECT_EQ(std::string(buffer, got), text);
    CloseSocket(sender);
    CloseSocket(receiver);
}

}  // namespace
