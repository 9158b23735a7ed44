// udp_bench flood: discovery while another host floods the tool's port with
// junk, the real receive path beside a bare receive loop.
#include <fcntl.h>
#include <sched.h>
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
#include "platform/net/Socket.h"
#include "protocol/Frames.h"
#include "protocol/UdpClient.h"
#include "tools/bench/UdpBench.h"

namespace udpbench {

namespace {

// ---- discovery under flood ----

// An owner with its own thread, as the main window: sent messages wait for
// that thread, posted ones are queued. It answers the reply queue request
// and, on every posted network information notice, merges the pending
// replies (copy under the lock, list each new MAC address, clear the
// pending flags), which is the user-interface thread's share of discovery.
class ThreadOwner : public platform::MessageTarget {
public:
    // The store and the lock are borrowed and must outlive this object, whose thread uses both
    // until the destructor has joined it.
    ThreadOwner(korvo::DeviceStore* store, platform::SemaphoreLock* lock)
        : m_store(store), m_lock(lock), m_thread([this] { Run(); })
    {
    }
    // Closing does not discard work: Run returns only once the queue is empty, so messages
    // accepted earlier are still handled and their senders released before the join ends.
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
            // Once closing is set, Run may already have returned, and a message queued now might
            // stay there unhandled.
            if (m_closing)
                return false;
            m_queue.push_back(Message{message, wParam, lParam, nullptr});
        }
        m_cv.notify_all();
        return true;
    }
    // Blocks until Run has handled the message. It must not be called from the owner's own thread,
    // which would wait for itself, nor with the store lock held, since Handle takes that lock on
    // the other thread. The result is 0 in every case; a requested reply queue comes back through
    // the message's parameters.
    platform::LResult Send(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        bool done = false;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_closing)
            return 0;
        // The flag lives on this stack frame, so the wait below may not be given up before Run has
        // written to it.
        m_queue.push_back(Message{message, wParam, lParam, &done});
        m_cv.notify_all();
        // All waiting senders share one condition variable, so each one checks its own flag after
        // a wake-up.
        m_doneCv.wait(lock, [&] { return done; });
        return 0;
    }

    std::size_t Listed()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_listed.size();
    }
    // An empty queue is not enough, because Run removes a message before handling it; m_busy
    // covers that time.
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
        // Null for a posted message; for a sent one it points at the flag the sender is waiting
        // on.
        bool* done;
    };

    // Takes messages one at a time in order of arrival. The mutex is held at all points of the
    // loop except during the wait and while a message is handled.
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            // The wait ends with an empty queue only when closing, so this is the one way out of
            // the thread.
            if (m_queue.empty())
                return;
            Message m = m_queue.front();
            m_queue.pop_front();
            m_busy = true;
            // Handle locks the same mutex to add to m_listed and would block itself if it were
            // still held. Releasing it also lets other threads queue messages meanwhile.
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
                // The records are copied so that the store lock is not held throughout the merge,
                // which would keep the client's threads waiting.
                std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
                m_store->CopyReplyQueue(queue);
            }
            for (const korvo::DeviceRecord& r : queue) {
                // Each notice copies the whole reply queue, so records merged on an earlier notice
                // turn up again and are passed over here.
                if (r.pending == 0)
                    continue;
                {
                    // This guard ends before the store lock is taken, so the two locks are never
                    // held together and no lock order has to be kept between them.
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
    // Returns either a socket with every option set and bound, or kInvalidSocket; a
    // half-configured one is closed here. The caller owns the result and has to close it.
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
    // Set this before Run starts. Only stop and received may be used from other threads while Run
    // is active; replies has no lock and may be read only after the join.
    platform::SocketHandle socket = platform::kInvalidSocket;
    std::atomic<bool> stop{false};
    std::atomic<long long> received{0};
    std::vector<std::string> replies;

    void Run()
    {
        // The extra byte leaves room for the terminator after a datagram of the full
        // kMaxDatagramSize.
        std::unique_ptr<char[]> buffer(new char[korvo::kMaxDatagramSize + 1]());
        replies.reserve(4096);
        while (!stop.load()) {
            std::size_t got = 0;
            platform::Ipv4Endpoint from;
            const platform::ReceiveStatus status =
                platform::ReceiveFrom(socket, buffer.get(), korvo::kMaxDatagramSize, got, from);
            // The socket's receive timeout brings the loop back here even when nothing arrives, so
            // a stop request is noticed. Empty datagrams are not counted either.
            if (status != platform::ReceiveStatus::kData || got == 0)
                continue;
            buffer[got] = '\0';
            // The text ends at the first zero byte, even when the datagram is longer.
            std::string text(buffer.get(), ::strnlen(buffer.get(), got));
            if (text.find("INFO:network") != std::string::npos)
                replies.push_back(std::move(text));
            // Only the bytes just used and the terminator need clearing; the rest of the buffer is
            // still zero.
            std::memset(buffer.get(), 0, got + 1);
            received.fetch_add(1);
        }
    }

    // Call it only after the thread in Run has been joined. Repeated replies from one device count
    // once, and a reply cut off within its MAC address is left out.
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
    // setns moves only the calling thread, which is why this function needs a thread of its own.
    // The socket must be created after the move, because a socket belongs to the namespace it was
    // created in.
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
    // The texts are built before the clock starts, so that generating them does not slow the
    // sending. The fixed seed gives the same junk in every round.
    std::vector<std::string> junk;
    for (int i = 0; i < 512; ++i) {
        // The remainder is 0 to 380, so the length is 20 to 400 bytes.
        std::string text(20 + random() % 381, ' ');
        for (char& c : text) {
            // Space plus 0 to 94 covers the printable characters from 0x20 to 0x7E.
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
        // The amount due follows from the total time elapsed, so a late wake-up is made good in
        // the next pass. At 10000 per second a pause of 2 ms leaves 20 datagrams due for each
        // target.
        const long long due = static_cast<long long>(elapsed * rate);
        for (; done < due; ++done) {
            for (const platform::Ipv4Endpoint& to : targets) {
                // The index moves on with every send, so the targets get different texts from the
                // same pool. A failed send is not repeated and not counted.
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

// Runs one junk rate with a fresh store, client and bare loop, so no round inherits replies or
// backlog from the one before. False means the round could not be carried out; missing devices are
// reported through result instead.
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
        // Both receivers listen on the tool's address and differ only in their port, so one sender
        // loads them alike. At rate 0 no sender is started and the round shows discovery without
        // junk.
        const std::vector<platform::Ipv4Endpoint> targets{{toolIp, client->LocalPort()}, {toolIp, bareLocal.port}};
        junkThread = std::thread(
            [&, targets] { SendJunk(deviceNs, targets, rate, stopJunk, junkSent, junkFailed); });
    }
    // The junk has a second to get going, so the inquiry is sent into a running flood.
    std::this_thread::sleep_for(std::chrono::seconds(1));

    const std::string inquiry = korvo::BuildNetworkInquiry();
    client->SendNetworkInquiry(inquiry);
    // The bare socket sends the same inquiry from its own port, so each receiver has made a
    // request of its own.
    platform::SendTo(bare.socket, inquiry.data(), inquiry.size(),
                     platform::Ipv4Endpoint{platform::Ipv4Endpoint::kLimitedBroadcast, korvo::kDevicePort});
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stopJunk = true;
    // The join makes junkSent and junkFailed final before they are read below.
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
    // Both parts matter: the client may have handed on its last datagram while the owner is still
    // merging it. The limit keeps a stuck backlog from hanging the benchmark.
    while ((client->Backlog().Held() > 0 || !owner->Idle()) && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Taken before the pause below, which therefore does not count towards the drain time.
    result.drainMs = Ms(Clock::now() - drainStart);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bare.stop = true;
    bareThread.join();
    platform::CloseSocket(bare.socket);
    result.peakBacklog = client->Backlog().PeakHeld();
    result.dropped = client->Backlog().DroppedTotal();
    client->StopReceiving();
    // Notices may have been posted right up to the stop, and the device count is complete only
    // once the owner has handled them.
    while (!owner->Idle())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    result.realDevices = owner->Listed();
    result.bareDevices = bare.Devices();
    // The sender counts datagrams to both targets together, so 20000 sends are reported as 10000
    // to each.
    result.junkSent = junkSent.load() / 2;
    result.bareReceived = bare.received.load();
    // The client holds a plain pointer to the owner, so it has to be destroyed first.
    client.reset();
    owner.reset();
    return true;
}

}  // namespace

// Returns 2 when the environment is not prepared, 1 when a round fails or the real path misses a
// device, and 0 otherwise. A failed round ends the run, while missed devices still let the
// remaining rates be measured.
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
        // A round lasts several seconds, so its row is flushed at once to be visible even when the
        // output goes to a pipe.
        std::fflush(stdout);
        // Only the real path decides the exit code; the bare loop's count is there for comparison.
        allFound = allFound && static_cast<int>(r.realDevices) == devices;
    }
    return allFound ? 0 : 1;
}

}  // namespace udpbench
