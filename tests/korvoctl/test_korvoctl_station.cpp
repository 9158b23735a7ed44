// korvoctl's station against devices on the loopback interface (devsim's
// answers, sent by a thread of this test): camera tables read one after the
// other, each read emptying the reception tables while the analysis thread
// may still be copying a page of the one before. Runs under ThreadSanitizer
// in CI too, which is where a copy of a reception table taken without its
// lock shows: the late controller's pages are copied between two reads, and
// nothing orders that copy before the next read's clearing but the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Socket.h"
#include "tools/devsim/Emulator.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {
namespace {

using namespace std::chrono_literals;

// devsim's fleet answering on 127.0.0.1 until destroyed.
class LoopbackFleet {
public:
    // Each answer is sent `copies` times: a second copy of a table's last
    // page reaches the analysis thread while the next read empties the
    // reception tables.
    explicit LoopbackFleet(devsim::Fleet fleet, int copies = 1) : m_emulator(std::move(fleet), 7), m_copies(copies)
    {
        m_socket = platform::CreateDatagramSocket();
        EXPECT_NE(m_socket, platform::kInvalidSocket);
        EXPECT_TRUE(platform::BindAny(m_socket, 0));
        platform::Ipv4Endpoint local;
        EXPECT_TRUE(platform::LocalEndpoint(m_socket, local));
        port = local.port;
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackFleet()
    {
        m_stop = true;
        m_thread.join();
        platform::CloseSocket(m_socket);
    }

    std::uint16_t port = 0;

private:
    void Serve()
    {
        std::string buffer(65536, '\0');
        while (!m_stop) {
            if (platform::WaitReadable(m_socket, 2ms) != 1) {
                SendDue();
                continue;
            }
            std::size_t got = 0;
            platform::Ipv4Endpoint from;
            if (platform::ReceiveFrom(m_socket, buffer.data(), buffer.size(), got, from) !=
                platform::ReceiveStatus::kData)
                continue;
            const auto now = std::chrono::steady_clock::now();
            for (const devsim::Answer& answer : m_emulator.Handle(buffer.substr(0, got))) {
                for (int copy = 0; copy < m_copies; ++copy) {
                    m_due.push_back({now + std::chrono::milliseconds(answer.delayMs), answer.frame, from.port});
                }
            }
            SendDue();
        }
    }

    // Sends the answers whose time has come, in the order they were made.
    void SendDue()
    {
        const auto now = std::chrono::steady_clock::now();
        for (auto it = m_due.begin(); it != m_due.end();) {
            if (it->when > now) {
                ++it;
                continue;
            }
            platform::SendTo(m_socket, it->frame.data(), it->frame.size(),
                             platform::Ipv4Endpoint{platform::Ipv4Endpoint::kLoopback, it->port});
            it = m_due.erase(it);
        }
    }

    struct DueAnswer {
        std::chrono::steady_clock::time_point when;
        std::string frame;
        std::uint16_t port = 0;
    };
    std::vector<DueAnswer> m_due;

    devsim::Emulator m_emulator;
    int m_copies = 1;
    platform::SocketHandle m_socket = platform::kInvalidSocket;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Opens the station towards the fleet and discovers its two controllers.
void DiscoverTwoControllers(CCtlStation& station, const LoopbackFleet& fleet, std::vector<DeviceRecord>& controllers)
{
    station.Open();
    ASSERT_TRUE(station.SetDestinationForTesting("127.0.0.1", fleet.port));
    ASSERT_TRUE(station.Discover(500ms));
    controllers = station.Controllers();
    ASSERT_EQ(controllers.size(), 2u);
}

// Each read's rows are that controller's, also when every answer comes
// twice (a device answering through two cards): the second copy of a read's
// last page meets the next read emptying the reception tables.
TEST(KorvoctlStation, TablesReadOneAfterAnotherArriveWhole)
{
    for (int copies : {1, 2}) {
        SCOPED_TRACE("each answer sent " + std::to_string(copies) + " times");
        LoopbackFleet fleet(devsim::GenerateFleet(112, 2), copies);
        CCtlStation station;
        std::vector<DeviceRecord> controllers;
        ASSERT_NO_FATAL_FAILURE(DiscoverTwoControllers(station, fleet, controllers));
        for (int read = 0; read < 6; ++read) {
            const DeviceRecord& controller = controllers[static_cast<std::size_t>(read % 2)];
            std::vector<CameraTableEntry> rows;
            ASSERT_TRUE(station.ReadTable(controller.mac, 5000ms, 0ms, TableListen::UntilComplete, rows)) << "read " << read;
            ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCameraTableRows));
            EXPECT_EQ(rows[0].name, "CAM001") << "read " << read;
            EXPECT_EQ(rows[111].name, "CAM112") << "read " << read;
        }
    }
}

// Every controller answers a table inquiry. The second one answers late, so
// its pages arrive and are copied after the first one's read has ended,
// between two reads of the first controller; the next read empties the
// reception tables on the main thread. Each read still gives the first
// controller's rows.
TEST(KorvoctlStation, LatePagesOfAnotherControllerBetweenReads)
{
    devsim::Fleet generated = devsim::GenerateFleet(112, 2);
    devsim::Device& late = generated.devices.back();
    ASSERT_TRUE(late.controller);
    late.faults.delayMs = 30;
    const std::string lateMac = late.mac;
    LoopbackFleet fleet(std::move(generated));
    CCtlStation station;
    std::vector<DeviceRecord> controllers;
    ASSERT_NO_FATAL_FAILURE(DiscoverTwoControllers(station, fleet, controllers));
    const DeviceRecord& prompt = controllers[0].mac == lateMac ? controllers[1] : controllers[0];
    for (int read = 0; read < 4; ++read) {
        std::vector<CameraTableEntry> rows;
        ASSERT_TRUE(station.ReadTable(prompt.mac, 5000ms, 0ms, TableListen::UntilComplete, rows)) << "read " << read;
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCameraTableRows));
        EXPECT_EQ(rows[0].name, "CAM001") << "read " << read;
        EXPECT_EQ(rows[111].name, "CAM112") << "read " << read;
        // the late controller's four pages come in meanwhile
        ASSERT_TRUE(station.Pause(120ms));
    }
}

}  // namespace
}  // namespace korvo::ctl
