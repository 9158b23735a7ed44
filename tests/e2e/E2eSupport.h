// Support for the end-to-end tests: the namespace guard, the device emulator
// as a child process in the device namespace, an owner that does what the
// main window does with replies, and a diagnostic log capture.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "files/DiagLog.h"
#include "store/DeviceStore.h"
#include "platform/thread/DirectMessageTarget.h"
#include "platform/thread/Sync.h"
#include "protocol/UdpClient.h"

namespace korvotest {
using namespace korvo;

// A program of this build, given by its path relative to the folder of the
// running test program (the build names it so: an absolute path would differ
// in every clone of the tree).
std::string BuiltProgram(const std::string& pathFromThisProgram);

// True only inside the tool namespace that scripts/netns.sh created for this
// run (KORVO_TOOL_NS names it and this process's network namespace is that
// one); otherwise false with the reason.
bool InToolNamespace(std::string& why);

// Runs a program of this machine (a path, or a name looked up in PATH) to
// its end, at most `limit`: its exit status, or -1 when it could not start,
// was ended by a signal or ran out of time (then killed); its standard
// output into *out when given (standard error is this program's). Started
// through posix_spawn, never QProcess: Qt starts a child on this process's
// memory (a vfork-like clone) through ThreadSanitizer's fork hooks, which
// leaves the sanitizer believing it runs in a child forked from many
// threads, and from then on it ignores every access and synchronisation of
// this process: a race of the window's threads would go unreported.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* out,
               std::chrono::milliseconds limit);

// devsim running in the device namespace, stopped on destruction.
class DevsimProcess {
public:
    DevsimProcess() = default;
    ~DevsimProcess();
    DevsimProcess(const DevsimProcess&) = delete;
    DevsimProcess& operator=(const DevsimProcess&) = delete;

    // Starts devsim with the arguments and waits (at most 10 s) for its
    // "listening" line. False with a reason when it did not come up.
    bool Start(const std::vector<std::string>& arguments, std::string& why);
    // The same in the namespace that the environment variable names
    // (KORVO_DEVICE2_NS: the second device namespace), devsim's standard
    // error going to stderrPath when it is not empty (its last line counts
    // the datagrams it received).
    bool Start(const std::vector<std::string>& arguments, std::string& why, const char* namespaceVariable,
               const std::string& stderrPath);
    void Stop();

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
};

// Writes a fleet file into a fresh temporary file; returns its name.
std::string WriteTempFile(const std::string& text);

struct LogEntry {
    int category;
    std::string text;
};

class LogCapture {
public:
    static LogCapture& Instance();
    void Clear();
    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Texts(int category) const;
    void Add(int category, const std::string& text);

private:
    mutable std::mutex m_mutex;
    std::vector<LogEntry> m_entries;
};

struct AnswerSeen {
    unsigned message;  // UWM_ACK or UWM_NAK
    DeviceDirectoryEntry entry;
    std::string text;
};

// Plays the main window's part: answers the reply queue request, merges new
// replies into the camera and controller lists and the device directory (on
// the test thread, when posted messages are drained), keeps copies of
// reception tables as they are announced and of every answer.
class Owner : public platform::MessageHandler {
public:
    Owner(DeviceStore* store, platform::SemaphoreLock* lock) : m_store(store), m_lock(lock) {}
    void SetClient(CUdpClient* client) { m_client = client; }

    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

    std::vector<AnswerSeen> Answers() const;
    // Camera table notifications received, by controller index.
    std::vector<int> TableNotices() const;
    ReceptionTable TableCopy(int k) const;
    void ClearNotices();

private:
    void Merge();

    DeviceStore* m_store;
    platform::SemaphoreLock* m_lock;
    CUdpClient* m_client = nullptr;
    mutable std::mutex m_mutex;
    std::vector<AnswerSeen> m_answers;
    std::vector<int> m_tableNotices;
    std::array<ReceptionTable, kTableControllers> m_tables{};
};

// Another host flooding a port with junk: a thread that moves itself into
// the device namespace (KORVO_DEVICE_NS) and sends `rate` printable
// datagrams of 20 to 400 bytes without "%" per second to ip:port, until
// Stop or destruction.
class JunkSender {
public:
    JunkSender() = default;
    ~JunkSender();
    JunkSender(const JunkSender&) = delete;
    JunkSender& operator=(const JunkSender&) = delete;

    // False with a reason when the namespace or the socket is not usable.
    bool Start(const std::string& ip, std::uint16_t port, int rate, std::string& why);
    void Stop();
    long long Sent() const { return m_sent.load(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_sent{0};
};

// A client wired to an owner and a data store, open and receiving.
struct Station {
    Station();
    ~Station();

    std::size_t QueueCount();
    std::vector<DeviceRecord> Queue();
    std::vector<DeviceDirectoryEntry> Directory();
    // Drains the owner's posted messages while waiting for the condition.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);
    // Broadcasts a network inquiry and waits until `expected` records have
    // arrived and `settle` has passed without more.
    std::size_t Inquire(std::size_t expected, std::chrono::milliseconds limit, std::chrono::milliseconds settle);

    DeviceStore store;
    platform::SemaphoreLock lock;
    Owner owner{&store, &lock};
    platform::DirectMessageTarget target{&owner};
    CUdpClient client{&target, &store, &lock};
};

}  // namespace korvotest
