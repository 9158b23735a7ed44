// udp_bench's measurements (one file each: UdpBurst.cpp, UdpAnalysis.cpp,
// UdpFlood.cpp) and what they share: the clock and the owner that counts
// the stored replies.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "messages/MessageDispatch.h"
#include "store/DeviceStore.h"
#include "platform/thread/MessageTransport.h"
#include "platform/thread/Sync.h"

namespace udpbench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The owner for both measurements: answers the reply queue request and
// notes the time of every stored reply (posted from the client's analysis thread).
class BenchOwner : public platform::MessageTarget {
public:
    BenchOwner(korvo::DeviceStore* store, platform::SemaphoreLock* lock) : m_store(store), m_lock(lock) {}

    bool Post(unsigned message, platform::WParam, platform::LParam) override
    {
        if (message == korvo::UWM_NETWORK_INFO) {
            lastStored.store(Clock::now().time_since_epoch().count());
            stored.fetch_add(1);
        }
        return true;
    }
    platform::LResult Send(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        if (const auto queue = korvo::DecodeIf<korvo::msg::GetReplyQueue>(message, wParam, lParam)) {
            std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
            m_store->CopyReplyQueue(**queue);
        } else if (message == korvo::UWM_CAMERA_TABLE_REPLY) {
            tables.fetch_add(1);
        } else if (message == korvo::UWM_ACK || message == korvo::UWM_NAK) {
            answers.fetch_add(1);
        }
        return 0;
    }

    std::atomic<long long> lastStored{0};
    std::atomic<int> stored{0};
    std::atomic<int> tables{0};
    std::atomic<int> answers{0};

private:
    korvo::DeviceStore* m_store;
    platform::SemaphoreLock* m_lock;
};

// Whether the program runs in the tool namespace of scripts/netns.sh.
bool InToolNamespace();

int Burst(int devices, int rounds, bool connectionLog);
// Reply analysis and a bare receive loop, alternating `repeats` times.
int Analysis(int cycles, int repeats);
int Flood(int devices, const std::vector<int>& rates, int seconds);

}  // namespace udpbench
