// udp_bench analysis: reply analysis against a bare receive loop on
// loopback, frames per second.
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

#include "platform/net/Socket.h"
#include "protocol/Frames.h"
#include "protocol/ReplyAnalysis.h"
#include "protocol/UdpClient.h"
#include "tools/bench/UdpBench.h"
#include "tools/devsim/Emulator.h"

namespace udpbench {

namespace {

// The datagrams devsim sends for 250 cameras and 5 controllers.
std::vector<std::string> FleetFrames(std::vector<korvo::DeviceRecord>& directoryDevices)
{
    // The emulator is called directly, with no socket, so the frames are exactly its answers, held
    // in memory and reused by every pass.
    devsim::Emulator emulator(devsim::GenerateFleet(250, 5), 1);
    std::vector<std::string> frames;
    for (devsim::Answer& a : emulator.Handle(korvo::BuildNetworkInquiry()))
        frames.push_back(std::move(a.frame));
    // Each of the 5 controllers answers each page, which with 4 pages makes 20 frames.
    for (int page = 1; page <= korvo::kCameraTablePages; ++page)
        for (devsim::Answer& a : emulator.Handle(korvo::BuildCameraTableInquiry(page)))
            frames.push_back(std::move(a.frame));
    // Cameras and controllers are numbered separately, each from 0, so the directory gets camera
    // indexes 0 to 249 and controller indexes 0 to 4.
    int cameraIndex = 0, controllerIndex = 0;
    for (const devsim::Device& d : emulator.GetFleet().devices) {
        korvo::DeviceRecord r;
        r.mac = d.mac;
        r.model = d.model;
        r.index = d.controller ? controllerIndex++ : cameraIndex++;
        directoryDevices.push_back(r);
        // A one-row table setting is sent to each controller to obtain its acknowledgement. Only
        // the first frame built for it is used, which adds 5 frames and brings the cycle to 255 +
        // 20 + 5 = 280.
        if (d.controller)
            for (devsim::Answer& a : emulator.Handle(korvo::BuildCameraTableSettings(
                     d.mac, {{0, "02-4B-56-00-00-01", "192.168.1.10", "CAM001"}}).at(0)))
                frames.push_back(std::move(a.frame));
    }
    return frames;
}

}  // namespace

namespace {

// One pass of reply analysis over `cycles` inquiry cycles: its seconds, or a
// negative value when not every frame had its effect.
double AnalysisPass(const std::vector<std::string>& frames, const std::vector<korvo::DeviceRecord>& devices, int cycles)
{
    // Reply analysis on one thread, with the owner answering the reply
    // queue request and the directory holding every device.
    korvo::DeviceStore store;
    // One lock is shared by the owner, the analysis and the direct store calls below. The owner
    // and the analysis keep to pointers to these locals, so they are declared after them and
    // destroyed before them.
    platform::SemaphoreLock lock;
    BenchOwner owner(&store, &lock);
    std::array<korvo::ReceptionTable, korvo::kTableControllers> tables{};
    korvo::ReplyAnalysis analysis(&owner, &store, &lock, &tables);
    {
        // Filling the directory happens before the clock starts and is not part of the measured
        // time.
        std::lock_guard<platform::SemaphoreLock> guard(lock);
        for (const korvo::DeviceRecord& r : devices)
            store.AddToDirectory(r);
    }
    const auto start = Clock::now();
    for (int c = 0; c < cycles; ++c) {
        {
            // One inquiry cycle: the queue starts empty each time.
            std::lock_guard<platform::SemaphoreLock> guard(lock);
            // Keeps the queue from growing over the cycles, so each one does the same work. The
            // guard ends with this block, before AnalyzeReply runs, because the analysis was given
            // the same lock.
            store.ClearReplyQueue();
        }
        for (const std::string& f : frames)
            analysis.AnalyzeReply(f);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The factors belong to the fleet built in FleetFrames and must change with it. With 40 cycles
    // they expect 10200 stored replies, 800 table pages and 200 answers.
    const int expectStored = 255 * cycles, expectTables = 20 * cycles, expectAnswers = 5 * cycles;
    // The counts must match exactly: a pass that skipped frames would look faster than it is, so
    // it yields no time at all.
    if (owner.stored.load() != expectStored || owner.tables.load() != expectTables ||
        owner.answers.load() != expectAnswers) {
        std::fprintf(stderr, "udp_bench analysis: stored %d/%d, tables %d/%d, answers %d/%d\n", owner.stored.load(),
                     expectStored, owner.tables.load(), expectTables, owner.answers.load(), expectAnswers);
        return -1;
    }
    return seconds;
}

// One pass of a bare receive loop over the same datagrams on loopback (the
// sender stays at most a window ahead of the receiver, so nothing is lost):
// its seconds, or a negative value on failure.
double ReceivePass(const std::vector<std::string>& frames, int cycles, long long& bytes)
{
    const long long total = static_cast<long long>(frames.size()) * cycles;
    platform::SocketHandle rx = platform::CreateDatagramSocket();
    platform::SocketHandle tx = platform::CreateDatagramSocket();
    platform::Ipv4Endpoint local;
    // The order matters: binding to port 0 lets the system choose a free port, and only then can
    // LocalEndpoint tell which one the sender has to address.
    if (rx == platform::kInvalidSocket || tx == platform::kInvalidSocket ||
        !platform::SetReceiveBufferSize(rx, korvo::kSocketBufferSize) ||
        !platform::SetReceiveTimeout(rx, std::chrono::milliseconds(1000)) || !platform::BindAny(rx, 0) ||
        !platform::LocalEndpoint(rx, local)) {
        std::fprintf(stderr, "udp_bench analysis: loopback sockets failed\n");
        return -1;
    }
    const platform::Ipv4Endpoint to{platform::Ipv4Endpoint::kLoopback, local.port};
    // Counted up by the receiving thread and read by the sender, which uses it to limit how far it
    // runs ahead.
    std::atomic<long long> received{0};
    constexpr long long kWindow = 64;
    std::atomic<bool> sendFailed{false};
    std::thread sender([&] {
        long long sentCount = 0;
        for (int c = 0; c < cycles && !sendFailed; ++c) {
            for (const std::string& f : frames) {
                // With 100 sent and 36 received the difference is 64 and the sender waits; the
                // 37th receipt lets it send the next one. This bounds what can pile up in the
                // socket's buffer.
                while (sentCount - received.load() >= kWindow)
                    std::this_thread::yield();
                if (platform::SendTo(tx, f.data(), f.size(), to) < 0) {
                    // The break leaves only the inner loop; the flag ends the outer one and makes
                    // the pass fail even if the counts should agree.
                    sendFailed = true;
                    break;
                }
                ++sentCount;
            }
        }
    });
    // The extra byte leaves room for the terminator behind a datagram of the full size.
    std::unique_ptr<char[]> buffer(new char[korvo::kMaxDatagramSize + 1]());
    const auto start = Clock::now();
    bytes = 0;
    while (received.load() < total) {
        std::size_t got = 0;
        platform::Ipv4Endpoint from;
        platform::ReceiveStatus status = platform::ReceiveFrom(rx, buffer.get(), korvo::kMaxDatagramSize, got, from);
        if (status != platform::ReceiveStatus::kData)
            break;
        buffer[got] = '\0';
        // The text ends at the first zero byte, or at `got` if there is none, so `bytes` counts
        // text and not the raw datagram length.
        std::string text(buffer.get(), ::strnlen(buffer.get(), got));  // as the client hands it on
        bytes += static_cast<long long>(text.size());
        // Clears only what this datagram and its terminator used, which leaves the whole buffer
        // zero again without the cost of wiping all of it each time.
        std::memset(buffer.get(), 0, got + 1);
        // Comes last, so the sender gets room for another datagram only after this one has been
        // dealt with.
        received.fetch_add(1);
    }
    // The clock stops before the join, so ending the thread is not counted. The join has to come
    // before the sockets are closed and the locals go, since the sender uses them by reference.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sender.join();
    platform::CloseSocket(rx);
    platform::CloseSocket(tx);
    if (received.load() != total || sendFailed) {
        std::fprintf(stderr, "udp_bench analysis: bare receive loop got %lld of %lld datagrams\n", received.load(),
                     total);
        return -1;
    }
    return seconds;
}

// Needs at least one value. It sorts its own copy, so the caller's rounds keep their order. An
// even count takes the mean of the middle two: 1.2, 1.4, 1.6 and 2.0 give 1.5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

// Returns the exit status for main: 0, or 1 as soon as one pass fails. `repeats` must be at least
// 1, because the medians and the lowest and highest ratio need a round to work on; main accepts 1
// to 100.
int Analysis(int cycles, int repeats)
{
    std::vector<korvo::DeviceRecord> devices;
    const std::vector<std::string> frames = FleetFrames(devices);
    const long long total = static_cast<long long>(frames.size()) * cycles;
    // The two sides alternate, round after round, so a slow moment of the
    // machine falls on both; the figure is the median of the rounds' ratios.
    std::vector<double> analysisRates;
    std::vector<double> receiveRates;
    std::vector<double> ratios;
    // ReceivePass starts it from zero each time, so the figure printed is that of the last round,
    // not a sum.
    long long bytes = 0;
    for (int round = 0; round < repeats; ++round) {
        const double analysisSeconds = AnalysisPass(frames, devices, cycles);
        const double receiveSeconds = ReceivePass(frames, cycles, bytes);
        // Catches the negative failure value and also a time of zero, which could not be divided
        // by below.
        if (analysisSeconds <= 0 || receiveSeconds <= 0)
            return 1;
        analysisRates.push_back(total / analysisSeconds);
        receiveRates.push_back(total / receiveSeconds);
        // Pairs the two rates of this same round: 300000 frames/s analysed against 200000 received
        // gives 1.5. The printed median is taken over these ratios and can differ from the ratio
        // of the two printed medians.
        ratios.push_back(analysisRates.back() / receiveRates.back());
    }
    // Only the total is computed; the breakdown in brackets is fixed text and has to follow any
    // change to FleetFrames.
    std::printf("analysis: %zu frames per cycle (255 network replies, 20 camera table pages, 5 ACK), %d cycles, "
                "%d alternating rounds\n",
                frames.size(), cycles, repeats);
    std::printf("analysis: reply analysis  median %10.0f frames/s\n", Median(analysisRates));
    std::printf("analysis: bare receive    median %10.0f frames/s (%lld bytes a round, loopback)\n",
                Median(receiveRates), bytes);
    std::printf("analysis: ratio analysis/receive = %.2f (median; rounds from %.2f to %.2f)\n", Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}

}  // namespace udpbench
