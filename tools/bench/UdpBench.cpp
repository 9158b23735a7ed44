// Timing tool for the UDP path. Two measurements:
//
//   udp_bench burst [--devices N] [--rounds R] [--connection-log]
//     Run in the tool namespace of scripts/netns.sh, with devsim answering
//     for N devices (default 255) in the device namespace. Broadcasts one
//     network inquiry per round and measures the time from sending it to the
//     last reply stored in the reply queue by the client (receive and analysis thread).
//     Every reply must be analysed and stored: a lost reply fails the run.
//     --connection-log registers the connection log writer, as the tool
//     does, so every datagram is also written to a file.
//
//   udp_bench analysis [--cycles C]
//     Loopback only. Builds the frames devsim sends for 250 cameras and 5
//     controllers (255 network information replies, 4 camera table pages of
//     every controller, acknowledgements) and measures on one thread
//       - reply analysis: frames analysed per second;
//       - a bare receive loop: the same datagrams sent over 127.0.0.1 and
//         taken off the socket into the receive buffer, frames per second;
//     and their ratio (above 1: analysis is faster than receiving).
//
//   udp_bench flood [--devices N] [--rates R1,R2,...] [--seconds S]
//     Run in the tool namespace of scripts/netns.sh, with devsim answering
//     for N devices (default 117) in the device namespace. Discovery while
//     another host floods the tool's port with junk: for each rate R (junk
//     datagrams per second, default 0,5000,20000) a junk sender in the
//     device namespace sends R printable datagrams of 20 to 400 bytes per
//     second to each of two receivers in the tool namespace, which run side
//     by side:
//       - the real receive path: the client with its receive and analysis
//         threads, reply analysis, the data store, the connection log, and
//         an owner thread that answers the reply queue request and merges
//         the replies as the main window does;
//       - a bare receive loop on a socket with the same options and buffer.
//     After one second of flood each broadcasts one network inquiry; the
//     flood goes on for S seconds (default 2), then stops. Reports the
//     devices found by each (distinct MAC addresses of network information
//     replies), and the backlog's peak and drops.
//
// Exit status 0 on success, 1 when a reply was lost or a step failed, 2 for
// bad arguments or when burst or flood is started outside the tool
// namespace.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "messages/MessageDispatch.h"
#include "store/DeviceStore.h"
#include "platform/Socket.h"
#include "platform/Sync.h"
#include "protocol/Frames.h"
#include "protocol/ReplyAnalysis.h"
#include "protocol/UdpClient.h"
#include "tools/devsim/Emulator.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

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
        } else if (message == korvo::UWM_CAMTABLE_REPLY) {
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

bool InToolNamespace()
{
    const char* name = std::getenv("KORVO_TOOL_NS");
    struct stat mine {};
    struct stat tool {};
    if (!name || stat("/proc/self/ns/net", &mine) != 0 || stat((std::string("/run/netns/") + name).c_str(), &tool) != 0)
        return false;
    return mine.st_ino == tool.st_ino && mine.st_dev == tool.st_dev;
}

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
            std::lock_guard<platform::SemaphoreLock> guard(lock);
            store.ClearReplyQueue();
        }
        owner.stored = 0;
        const auto sent = Clock::now();
        client.SendNetworkInquiry(korvo::BuildNetworkInquiry());
        const auto limit = sent + std::chrono::seconds(5);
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
        if (static_cast<int>(queue.size()) != devices || static_cast<int>(macs.size()) != devices) {
            std::fprintf(stderr, "udp_bench burst: round %d stored %zu replies of %zu devices, expected %d\n", round,
                         queue.size(), macs.size(), devices);
            client.StopReceiving();
            return 1;
        }
        const auto last = Clock::time_point(Clock::duration(owner.lastStored.load()));
        times.push_back(Ms(last - sent));
    }
    client.StopReceiving();

    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("burst: %d devices x %d rounds, every reply stored (zero loss)%s\n", devices, rounds,
                connectionLog ? ", with connection log" : "");
    std::printf("burst: inquiry sent -> last record stored: min %.2f ms, median %.2f ms, max %.2f ms\n",
                sorted.front(), sorted[sorted.size() / 2], sorted.back());
    return 0;
}

// The datagrams devsim sends for 250 cameras and 5 controllers.
std::vector<std::string> FleetFrames(std::vector<korvo::DeviceRecord>& directoryDevices)
{
    devsim::Emulator emulator(devsim::GenerateFleet(250, 5), 1);
    std::vector<std::string> frames;
    for (devsim::Answer& a : emulator.Handle(korvo::BuildNetworkInquiry()))
        frames.push_back(std::move(a.frame));
    for (int page = 1; page <= korvo::kCameraTablePages; ++page)
        for (devsim::Answer& a : emulator.Handle(korvo::BuildCameraTableInquiry(page)))
            frames.push_back(std::move(a.frame));
    int cameraIndex = 0, controllerIndex = 0;
    for (const devsim::Device& d : emulator.GetFleet().devices) {
        korvo::DeviceRecord r;
        r.mac = d.mac;
        r.model = d.model;
        r.index = d.controller ? controllerIndex++ : cameraIndex++;
        directoryDevices.push_back(r);
        if (d.controller)
            for (devsim::Answer& a : emulator.Handle(korvo::BuildCameraTableSettings(
                     d.mac, {{0, "02-4B-56-00-00-01", "192.168.1.10", "CAM001"}}).at(0)))
                frames.push_back(std::move(a.frame));
    }
    return frames;
}

int Analysis(int cycles)
{
    std::vector<korvo::DeviceRecord> devices;
    const std::vector<std::string> frames = FleetFrames(devices);

    // Reply analysis on one thread, with the owner answering the reply
    // queue request and the directory holding every device.
    korvo::DeviceStore store;
    platform::SemaphoreLock lock;
    BenchOwner owner(&store, &lock);
    std::array<korvo::ReceptionTable, korvo::kTableControllers> tables{};
    korvo::ReplyAnalysis analysis(&owner, &store, &lock, &tables);
    {
        std::lock_guard<platform::SemaphoreLock> guard(lock);
        for (const korvo::DeviceRecord& r : devices)
            store.AddToDirectory(r);
    }
    const auto analysisStart = Clock::now();
    for (int c = 0; c < cycles; ++c) {
        {
            // One inquiry cycle: the queue starts empty each time.
            std::lock_guard<platform::SemaphoreLock> guard(lock);
            store.ClearReplyQueue();
        }
        for (const std::string& f : frames)
            analysis.AnalyzeReply(f);
    }
    const double analysisSeconds = std::chrono::duration<double>(Clock::now() - analysisStart).count();
    const long long total = static_cast<long long>(frames.size()) * cycles;
    const int expectStored = 255 * cycles, expectTables = 20 * cycles, expectAnswers = 5 * cycles;
    if (owner.stored.load() != expectStored || owner.tables.load() != expectTables ||
        owner.answers.load() != expectAnswers) {
        std::fprintf(stderr, "udp_bench analysis: stored %d/%d, tables %d/%d, answers %d/%d\n", owner.stored.load(),
                     expectStored, owner.tables.load(), expectTables, owner.answers.load(), expectAnswers);
        return 1;
    }

    // A bare receive loop over the same datagrams on loopback: the sender
    // stays at most a window ahead of the receiver, so nothing is lost.
    platform::SocketHandle rx = platform::CreateDatagramSocket();
    platform::SocketHandle tx = platform::CreateDatagramSocket();
    platform::Ipv4Endpoint local;
    if (rx == platform::kInvalidSocket || tx == platform::kInvalidSocket ||
        !platform::SetReceiveBufferSize(rx, korvo::kSocketBufferSize) ||
        !platform::SetReceiveTimeout(rx, std::chrono::milliseconds(1000)) || !platform::BindAny(rx, 0) ||
        !platform::LocalEndpoint(rx, local)) {
        std::fprintf(stderr, "udp_bench analysis: loopback sockets failed\n");
        return 1;
    }
    const platform::Ipv4Endpoint to{platform::Ipv4Endpoint::kLoopback, local.port};
    std::atomic<long long> received{0};
    constexpr long long kWindow = 64;
    std::atomic<bool> sendFailed{false};
    std::thread sender([&] {
        long long sentCount = 0;
        for (int c = 0; c < cycles && !sendFailed; ++c) {
            for (const std::string& f : frames) {
                while (sentCount - received.load() >= kWindow)
                    std::this_thread::yield();
                if (platform::SendTo(tx, f.data(), f.size(), to) < 0) {
                    sendFailed = true;
                    break;
                }
                ++sentCount;
            }
        }
    });
    std::unique_ptr<char[]> buffer(new char[korvo::kMaxDatagramSize + 1]());
    const auto receiveStart = Clock::now();
    long long bytes = 0;
    while (received.load() < total) {
        std::size_t got = 0;
        platform::Ipv4Endpoint from;
        platform::ReceiveStatus status = platform::ReceiveFrom(rx, buffer.get(), korvo::kMaxDatagramSize, got, from);
        if (status != platform::ReceiveStatus::kData)
            break;
        buffer[got] = '\0';
        std::string text(buffer.get(), ::strnlen(buffer.get(), got));  // as the client hands it on
        bytes += static_cast<long long>(text.size());
        std::memset(buffer.get(), 0, got + 1);
        received.fetch_add(1);
    }
    const double receiveSeconds = std::chrono::duration<double>(Clock::now() - receiveStart).count();
    sender.join();
    platform::CloseSocket(rx);
    platform::CloseSocket(tx);
    if (received.load() != total || sendFailed) {
        std::fprintf(stderr, "udp_bench analysis: bare receive loop got %lld of %lld datagrams\n", received.load(),
                     total);
        return 1;
    }

    const double analysisRate = total / analysisSeconds;
    const double receiveRate = total / receiveSeconds;
    std::printf("analysis: %zu frames per cycle (255 network replies, 20 camera table pages, 5 ACK), %d cycles\n",
                frames.size(), cycles);
    std::printf("analysis: reply analysis  %10.0f frames/s (%.3f s)\n", analysisRate, analysisSeconds);
    std::printf("analysis: bare receive    %10.0f frames/s (%.3f s, %lld bytes, loopback)\n", receiveRate,
                receiveSeconds, bytes);
    std::printf("analysis: ratio analysis/receive = %.2f\n", analysisRate / receiveRate);
    return 0;
}


// ---- discovery under flood ----

// An owner with its own thread, as the main window: sent messages wait for
// that thread, posted ones are queued. It answers the reply queue request
// and, on every posted network information notice, merges the pending
// replies (copy under the lock, list each new MAC address, clear the
// pending flags), which is the user-interface thread's share of discovery.
class ThreadOwner : public platform::MessageTarget {
public:
    ThreadOwner(korvo::DeviceStore* store, platform::SemaphoreLock* lock)
        : m_store(store), m_lock(lock), m_thread([this] { Run(); })
    {
    }
    ~ThreadOwner() override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_closing = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

    bool Post(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_closing)
                return false;
            m_queue.push_back(Message{message, wParam, lParam, nullptr});
        }
        m_cv.notify_all();
        return true;
    }
    platform::LResult Send(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        bool done = false;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_closing)
            return 0;
        m_queue.push_back(Message{message, wParam, lParam, &done});
        m_cv.notify_all();
        m_doneCv.wait(lock, [&] { return done; });
        return 0;
    }

    std::size_t Listed()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_listed.size();
    }
    bool Idle()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_queue.empty() && !m_busy;
    }

private:
    struct Message {
        unsigned message;
        platform::WParam wParam;
        platform::LParam lParam;
        bool* done;
    };

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            Message m = m_queue.front();
            m_queue.pop_front();
            m_busy = true;
            lock.unlock();
            Handle(m);
            lock.lock();
            m_busy = false;
            if (m.done) {
                *m.done = true;
                m_doneCv.notify_all();
            }
        }
    }

    void Handle(const Message& m)
    {
        if (const auto queue = korvo::DecodeIf<korvo::msg::GetReplyQueue>(m.message, m.wParam, m.lParam)) {
            std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
            m_store->CopyReplyQueue(**queue);
        } else if (m.message == korvo::UWM_NETWORK_INFO) {
            std::vector<korvo::DeviceRecord> queue;
            {
                std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
                m_store->CopyReplyQueue(queue);
            }
            for (const korvo::DeviceRecord& r : queue) {
                if (r.pending == 0)
                    continue;
                {
                    std::lock_guard<std::mutex> guard(m_mutex);
                    m_listed.insert(r.mac);
                }
                std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
                m_store->ClearPendingFlag(r.index);
            }
        }
    }

    korvo::DeviceStore* m_store;
    platform::SemaphoreLock* m_lock;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_doneCv;
    std::deque<Message> m_queue;
    std::set<std::string> m_listed;
    bool m_closing = false;
    bool m_busy = false;
    std::thread m_thread;  // last: starts when the rest is ready
};

// A socket with the client's options: broadcast, 204800-byte buffers, 5 ms
// receive timeout, time-to-live 64, any interface and a free port.
platform::SocketHandle ClientLikeSocket()
{
    platform::SocketHandle s = platform::CreateDatagramSocket();
    if (s == platform::kInvalidSocket)
        return s;
    if (!platform::SetBroadcast(s, true) || !platform::SetReceiveBufferSize(s, korvo::kSocketBufferSize) ||
        !platform::SetSendBufferSize(s, korvo::kSocketBufferSize) ||
        !platform::SetReceiveTimeout(s, korvo::kReceivePollTimeout) ||
        !platform::SetTimeToLive(s, korvo::kTimeToLive) || !platform::BindAny(s, 0)) {
        platform::CloseSocket(s);
        return platform::kInvalidSocket;
    }
    return s;
}

// The bare loop: one receive call per datagram into the 204801-byte buffer,
// the text taken as the client takes it; the network information replies
// are kept for counting afterwards.
struct BareLoop {
    platform::SocketHandle socket = platform::kInvalidSocket;
    std::atomic<bool> stop{false};
    std::atomic<long long> received{0};
    std::vector<std::string> replies;

    void Run()
    {
        std::unique_ptr<char[]> buffer(new char[korvo::kMaxDatagramSize + 1]());
        replies.reserve(4096);
        while (!stop.load()) {
            std::size_t got = 0;
            platform::Ipv4Endpoint from;
            const platform::ReceiveStatus status =
                platform::ReceiveFrom(socket, buffer.get(), korvo::kMaxDatagramSize, got, from);
            if (status != platform::ReceiveStatus::kData || got == 0)
                continue;
            buffer[got] = '\0';
            std::string text(buffer.get(), ::strnlen(buffer.get(), got));
            if (text.find("INFO:network") != std::string::npos)
                replies.push_back(std::move(text));
            std::memset(buffer.get(), 0, got + 1);
            received.fetch_add(1);
        }
    }

    std::size_t Devices() const
    {
        std::set<std::string> macs;
        for (const std::string& r : replies) {
            const std::size_t at = r.find("MAC:");
            if (at != std::string::npos && r.size() >= at + 4 + korvo::kMacLength)
                macs.insert(r.substr(at + 4, korvo::kMacLength));
        }
        return macs.size();
    }
};

// Sends `rate` junk datagrams per second to each target from the device
// namespace (the thread moves itself there), until stop is set.
void SendJunk(const std::string& deviceNs, const std::vector<platform::Ipv4Endpoint>& targets, int rate,
              std::atomic<bool>& stop, std::atomic<long long>& sent, std::atomic<bool>& failed)
{
    const int nsFd = ::open(("/run/netns/" + deviceNs).c_str(), O_RDONLY | O_CLOEXEC);
    if (nsFd < 0 || ::setns(nsFd, CLONE_NEWNET) != 0) {
        if (nsFd >= 0)
            ::close(nsFd);
        failed = true;
        return;
    }
    ::close(nsFd);
    platform::SocketHandle s = platform::CreateDatagramSocket();
    if (s == platform::kInvalidSocket || !platform::SetSendBufferSize(s, 1 << 20) || !platform::BindAny(s, 0)) {
        failed = true;
        return;
    }
    // Printable junk without "%", so that every datagram is logged as a
    // received frame and analysed as an unknown message: the most work.
    std::mt19937 random(7);
    std::vector<std::string> junk;
    for (int i = 0; i < 512; ++i) {
        std::string text(20 + random() % 381, ' ');
        for (char& c : text) {
            c = static_cast<char>(' ' + random() % 95);
            if (c == '%')
                c = '#';
        }
        junk.push_back(std::move(text));
    }
    const auto start = Clock::now();
    long long done = 0;
    std::size_t next = 0;
    while (!stop.load()) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const long long due = static_cast<long long>(elapsed * rate);
        for (; done < due; ++done) {
            for (const platform::Ipv4Endpoint& to : targets) {
                const std::string& j = junk[next++ % junk.size()];
                if (platform::SendTo(s, j.data(), j.size(), to) == static_cast<long>(j.size()))
                    sent.fetch_add(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    platform::CloseSocket(s);
}

struct FloodResult {
    std::size_t realDevices = 0;
    std::size_t bareDevices = 0;
    long long junkSent = 0;
    long long bareReceived = 0;
    std::size_t peakBacklog = 0;
    std::size_t dropped = 0;
    double drainMs = 0;
};

bool FloodRound(int rate, int seconds, const std::string& deviceNs, std::uint32_t toolIp, FloodResult& result)
{
    korvo::DeviceStore store;
    platform::SemaphoreLock lock;
    auto owner = std::make_unique<ThreadOwner>(&store, &lock);
    auto client = std::make_unique<korvo::CUdpClient>(owner.get(), &store, &lock);
    client->Open();
    BareLoop bare;
    bare.socket = ClientLikeSocket();
    if (!client->IsOpen() || bare.socket == platform::kInvalidSocket || !client->StartReceiving()) {
        std::fprintf(stderr, "udp_bench flood: sockets could not be opened\n");
        return false;
    }
    platform::Ipv4Endpoint bareLocal;
    platform::LocalEndpoint(bare.socket, bareLocal);
    std::thread bareThread([&] { bare.Run(); });

    std::atomic<bool> stopJunk{false}, junkFailed{false};
    std::atomic<long long> junkSent{0};
    std::thread junkThread;
    if (rate > 0) {
        const std::vector<platform::Ipv4Endpoint> targets{{toolIp, client->LocalPort()}, {toolIp, bareLocal.port}};
        junkThread = std::thread(
            [&, targets] { SendJunk(deviceNs, targets, rate, stopJunk, junkSent, junkFailed); });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));

    const std::string inquiry = korvo::BuildNetworkInquiry();
    client->SendNetworkInquiry(inquiry);
    platform::SendTo(bare.socket, inquiry.data(), inquiry.size(),
                     platform::Ipv4Endpoint{platform::Ipv4Endpoint::kLimitedBroadcast, korvo::kDevicePort});
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stopJunk = true;
    if (junkThread.joinable())
        junkThread.join();
    if (junkFailed) {
        std::fprintf(stderr, "udp_bench flood: the junk sender could not start in %s\n", deviceNs.c_str());
        bare.stop = true;
        bareThread.join();
        return false;
    }

    // What was received is still being logged and analysed: wait for it.
    const auto drainStart = Clock::now();
    const auto limit = drainStart + std::chrono::seconds(60);
    while ((client->Backlog().Held() > 0 || !owner->Idle()) && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    result.drainMs = Ms(Clock::now() - drainStart);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bare.stop = true;
    bareThread.join();
    platform::CloseSocket(bare.socket);
    result.peakBacklog = client->Backlog().PeakHeld();
    result.dropped = client->Backlog().DroppedTotal();
    client->StopReceiving();
    while (!owner->Idle())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    result.realDevices = owner->Listed();
    result.bareDevices = bare.Devices();
    result.junkSent = junkSent.load() / 2;
    result.bareReceived = bare.received.load();
    client.reset();
    owner.reset();
    return true;
}

int Flood(int devices, const std::vector<int>& rates, int seconds)
{
    if (!InToolNamespace()) {
        std::fprintf(stderr, "udp_bench flood: run it in the tool namespace (scripts/bench.sh does)\n");
        return 2;
    }
    const char* deviceNs = std::getenv("KORVO_DEVICE_NS");
    const char* toolIpText = std::getenv("KORVO_TOOL_IP");
    std::uint32_t toolIp = 0;
    if (!deviceNs || !toolIpText || !platform::Ipv4Endpoint::ParseAddress(toolIpText, toolIp)) {
        std::fprintf(stderr, "udp_bench flood: KORVO_DEVICE_NS and KORVO_TOOL_IP are needed (scripts/netns.sh)\n");
        return 2;
    }
    CRLog::AddListener(std::make_unique<korvo::LogFile>());

    std::printf("flood: %d devices answer one inquiry; junk of 20-400 printable bytes to each receiver;\n", devices);
    std::printf("flood: real path = client + analysis + data store + connection log + owner thread merging\n");
    std::printf("| junk rate (per s) | junk sent to each | devices found: real path | devices found: bare loop |"
                " backlog peak | backlog drops | drain after flood |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    bool allFound = true;
    for (int rate : rates) {
        FloodResult r;
        if (!FloodRound(rate, seconds, deviceNs, toolIp, r))
            return 1;
        std::printf("| %d | %lld | %zu of %d | %zu of %d | %zu | %zu | %.0f ms |\n", rate, r.junkSent, r.realDevices,
                    devices, r.bareDevices, devices, r.peakBacklog, r.dropped, r.drainMs);
        std::fflush(stdout);
        allFound = allFound && static_cast<int>(r.realDevices) == devices;
    }
    return allFound ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: udp_bench burst [--devices N] [--rounds R] [--connection-log]\n"
                 "       udp_bench analysis [--cycles C]\n"
                 "       udp_bench flood [--devices N] [--rates R1,R2,...] [--seconds S]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string mode = argv[1];
    int devices = mode == "flood" ? 117 : 255, rounds = 10, cycles = 40, seconds = 2;
    std::vector<int> rates{0, 5000, 20000};
    bool connectionLog = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](int low, int high, int& out) {
            if (i + 1 >= argc)
                return false;
            char* end = nullptr;
            long v = std::strtol(argv[i + 1], &end, 10);
            if (*end || v < low || v > high)
                return false;
            out = static_cast<int>(v);
            ++i;
            return true;
        };
        if (arg == "--devices" && number(1, 256, devices)) {
        } else if (arg == "--rounds" && number(1, 100, rounds)) {
        } else if (arg == "--cycles" && number(1, 1000, cycles)) {
        } else if (arg == "--seconds" && number(1, 60, seconds)) {
        } else if (arg == "--rates" && i + 1 < argc) {
            rates.clear();
            std::string list = argv[++i];
            std::size_t pos = 0;
            while (pos <= list.size()) {
                const std::size_t comma = std::min(list.find(',', pos), list.size());
                char* end = nullptr;
                const std::string item = list.substr(pos, comma - pos);
                const long v = std::strtol(item.c_str(), &end, 10);
                if (item.empty() || *end || v < 0 || v > 200000)
                    return Usage();
                rates.push_back(static_cast<int>(v));
                pos = comma + 1;
            }
        } else if (arg == "--connection-log") {
            connectionLog = true;
        } else {
            return Usage();
        }
    }
    if (mode == "burst")
        return Burst(devices, rounds, connectionLog);
    if (mode == "analysis")
        return Analysis(cycles);
    if (mode == "flood")
        return Flood(devices, rates, seconds);
    return Usage();
}
