// CUdpClient moved to another network card while it runs (the window tool's
// Network menu): the new socket takes over sending and receiving, and a card
// that cannot be used leaves the old socket in use. Loopback only: frames go
// to an injected 127.0.0.1 receiver.
#include "protocol/UdpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/DiagLog.h"
#include "platform/Socket.h"
#include "tests/support/LoopbackReceiver.h"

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

}  // namespace
}  // namespace korvo
