// A socket tied to one network card: only named, existing cards are taken,
// and a tied socket still exchanges datagrams over that card (loopback here).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/net/WinAdapters.h"
#else
#include <unistd.h>
#endif

#include "platform/net/Socket.h"

namespace {

using namespace platform;

#ifdef _WIN32
struct LoopbackCard {
    std::string adapterName;   // GUID text
    std::string friendlyName;  // UTF-8
};

// The loopback adapter as the system lists it (read here with the IP helper
// directly, not through the layer under test).
LoopbackCard FindLoopbackCard()
{
    LoopbackCard card;
    ULONG size = 64 * 1024;
    std::vector<std::uint64_t> buffer(size / sizeof(std::uint64_t));
    auto* first = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
    if (::GetAdaptersAddresses(AF_INET, 0, nullptr, first, &size) != NO_ERROR)
        return card;
    for (const IP_ADAPTER_ADDRESSES* a = first; a; a = a->Next) {
        if (a->IfType != IF_TYPE_SOFTWARE_LOOPBACK)
            continue;
        card.adapterName = a->AdapterName ? a->AdapterName : "";
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, a->FriendlyName, -1, nullptr, 0, nullptr, nullptr);
        if (bytes > 1) {
            card.friendlyName.resize(static_cast<std::size_t>(bytes));
            ::WideCharToMultiByte(CP_UTF8, 0, a->FriendlyName, -1, card.friendlyName.data(), bytes, nullptr, nullptr);
            card.friendlyName.pop_back();
        }
        break;
    }
    return card;
}

// Windows has no "lo": the loopback adapter is named by its friendly name.
std::string LoopbackCardName() { return FindLoopbackCard().friendlyName; }
#else
std::string LoopbackCardName() { return "lo"; }
#endif

TEST(SocketInterface, OnlyExistingCardsAreTaken)
{
    EXPECT_TRUE(InterfaceExists(LoopbackCardName())) << LoopbackCardName();
#ifdef _WIN32
    // Both of an adapter's names are taken.
    const LoopbackCard card = FindLoopbackCard();
    ASSERT_FALSE(card.adapterName.empty());
    EXPECT_TRUE(InterfaceExists(card.adapterName)) << card.adapterName;
    EXPECT_FALSE(InterfaceExists(card.adapterName + "x")) << card.adapterName;
#endif
    for (const std::string& name : {std::string(), std::string("no-such-card9"), std::string(40, 'x')}) {
        EXPECT_FALSE(InterfaceExists(name)) << name;
        const SocketHandle socket = CreateDatagramSocket();
        ASSERT_NE(socket, kInvalidSocket);
        EXPECT_FALSE(BindToInterface(socket, name)) << name;
        CloseSocket(socket);
    }
}

TEST(SocketInterface, TiedSocketSendsThroughItsCard)
{
#ifndef _WIN32
    if (::geteuid() != 0) {
        GTEST_SKIP() << "tying a socket to a card needs root here";
    }
#endif
    const SocketHandle receiver = CreateDatagramSocket();
    const SocketHandle sender = CreateDatagramSocket();
    ASSERT_TRUE(BindAny(receiver, 0));
    ASSERT_TRUE(BindToInterface(sender, LoopbackCardName())) << LoopbackCardName();
    ASSERT_TRUE(BindAny(sender, 0));
#ifdef _WIN32
    // Tied on Windows by binding to the card's address.
    Ipv4Endpoint senderLocal{};
    ASSERT_TRUE(LocalEndpoint(sender, senderLocal));
    EXPECT_EQ(senderLocal.address, Ipv4Endpoint::kLoopback);
#endif
    Ipv4Endpoint local{};
    ASSERT_TRUE(LocalEndpoint(receiver, local));
    const Ipv4Endpoint to{Ipv4Endpoint::kLoopback, local.port};
    const std::string text = "tied";
    ASSERT_EQ(SendTo(sender, text.data(), text.size(), to), static_cast<long>(text.size()));
    ASSERT_EQ(WaitReadable(receiver, std::chrono::milliseconds(2000)), 1);
    char buffer[16] = {};
    Ipv4Endpoint from{};
    std::size_t got = 0;
    EXPECT_EQ(ReceiveFrom(receiver, buffer, sizeof buffer, got, from), ReceiveStatus::kData);
    EXPECT_EQ(std::string(buffer, got), text);
#ifdef _WIN32
    EXPECT_EQ(from.address, Ipv4Endpoint::kLoopback);
#endif
    CloseSocket(sender);
    CloseSocket(receiver);
}

}  // namespace
