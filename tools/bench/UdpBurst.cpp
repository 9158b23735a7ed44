// udp_bench burst: the time from one network inquiry to the last stored
// reply of every device, round after round.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/DiagLog.h"
#include "files/LogFile.h"
#include "platform/net/Socket.h"
#include "protocol/Frames.h"
#include "protocol/UdpClient.h"
#include "tools/bench/UdpBench.h"

namespace udpbench {

// Returns 2 outside the tool namespace, 1 when the socket fails or a round stores the wrong
// replies, and 0 otherwise. The closing statistics read the first and last of the sorted times, so
// rounds must be at least 1.
int Burst(int devices, int rounds, bool connectionLog)
{
    if (!InToolNamespace()) {
        std::fprintf(stderr, "udp_bench burst: run it in the tool namespace (scripts/bench.sh does)\n");
        return 2;
    }
    if (connectionLog)
        CRLog::AddListener(std::make_unique<korvo::LogFile>());

    korvo::DeviceStore store;
    platform::SemaphoreLock lock;
    BenchOwner owner(&store, &lock);
    korvo::CUdpClient client(&owner, &store, &lock);
    client.Open();
    if (!client.IsOpen() || !client.StartReceiving()) {
        std::fprintf(stderr, "udp_bench burst: the client could not open its socket\n");
        return 1;
    }

    std::vector<double> times;
    for (int round = 1; round <= rounds; ++round) {
        {
            // The store is shared with the client, so it is only touched under the lock that the
            // client was given too. Emptying it makes the later count cover this round alone.
            std::lock_guard<platform::SemaphoreLock> guard(lock);
            store.ClearReplyQueue();
        }
        owner.stored = 0;
        const auto sent = Clock::now();
        client.SendNetworkInquiry(korvo::BuildNetworkInquiry());
        const auto limit = sent + std::chrono::seconds(5);
        // The 200 microsecond poll does not blur the result, because the owner stamps the time
        // itself as each reply is posted. The limit ends the wait when a reply is lost.
        while (owner.stored.load() < devices && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // A moment more: nothing beyond the fleet may arrive either.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        std::vector<korvo::DeviceRecord> queue;
        {
            std::lock_guard<platform::SemaphoreLock> guard(lock);
            store.CopyReplyQueue(queue);
        }
        std::set<std::string> macs;
        for (const korvo::DeviceRecord& r : queue)
            macs.insert(r.mac);
        // Both counts are needed: with 10 devices, 10 records that carry only 9 different MAC
        // addresses still fail the round.
        if (static_cast<int>(queue.size()) != devices || static_cast<int>(macs.size()) != devices) {
            std::fprintf(stderr, "udp_bench burst: round %d stored %zu replies of %zu devices, expected %d\n", round,
                         queue.size(), macs.size(), devices);
            client.StopReceiving();
            return 1;
        }
        // The owner keeps the stamp as a bare tick count of Clock, so it has to be rebuilt with
        // the same clock's duration.
        const auto last = Clock::time_point(Clock::duration(owner.lastStored.load()));
        times.push_back(Ms(last - sent));
    }
    client.StopReceiving();

    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("burst: %d devices x %d rounds, every reply stored (zero loss)%s\n", devices, rounds,
                connectionLog ? ", with connection log" : "");
    // With an even number of rounds the median is the upper of the two middle values, for example
    // sorted[2] of 4.
    std::printf("burst: inquiry sent -> last record stored: min %.2f ms, median %.2f ms, max %.2f ms\n",
                sorted.front(), sorted[sorted.size() / 2], sorted.back());
    return 0;
}

}  // namespace udpbench
