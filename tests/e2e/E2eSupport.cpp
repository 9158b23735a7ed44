#include "tests/e2e/E2eSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <random>
#include <thread>

#include "messages/MessageDispatch.h"
#include "protocol/Frames.h"

extern char** environ;

namespace korvotest {

namespace {

// The argument vector posix_spawn takes: args' texts, then a null pointer
// (valid while args lives).
std::vector<char*> ArgvOf(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

using namespace korvo;

std::string BuiltProgram(const std::string& pathFromThisProgram)
{
    // readlink writes no terminating zero, so the returned length alone says where the path ends.
    std::string self(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0)
        return pathFromThisProgram;
    self.resize(static_cast<std::size_t>(length));
    // Keeps the folder with its slash: "/b/tests/e2e" with "../devsim" gives "/b/tests/../devsim".
    return self.substr(0, self.rfind('/') + 1) + pathFromThisProgram;
}

bool InToolNamespace(std::string& why)
{
    const char* name = std::getenv("KORVO_TOOL_NS");
    if (!name || !*name) {
        why = "KORVO_TOOL_NS is not set: run the end-to-end tests through scripts/netns.sh (as root)";
        return false;
    }
    struct stat mine {};
    struct stat tool {};
    const std::string path = std::string("/run/netns/") + name;
    if (stat("/proc/self/ns/net", &mine) != 0 || stat(path.c_str(), &tool) != 0) {
        why = "cannot compare this process's network namespace with " + path + ": " + std::strerror(errno);
        return false;
    }
    // A namespace has no name of its own to compare; two paths lead to the same one exactly when
    // both inode and device number agree.
    if (mine.st_ino != tool.st_ino || mine.st_dev != tool.st_dev) {
        why = std::string("this process does not run in the network namespace ") + name;
        return false;
    }
    return true;
}

DevsimProcess::~DevsimProcess() { Stop(); }

int RunProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* out,
               std::chrono::milliseconds limit)
{
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = ArgvOf(args);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return -1;
    }

    // Read to the end of its output, then collect it; past the limit it is killed.
    const auto end = std::chrono::steady_clock::now() + limit;
    bool inTime = true;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            inTime = false;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        if (out != nullptr)
            out->append(chunk, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    if (!inTime)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!inTime || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool DevsimProcess::Start(const std::vector<std::string>& arguments, std::string& why)
{
    // The empty path leaves the child's standard error going wherever this process's goes.
    return Start(arguments, why, "KORVO_DEVICE_NS", std::string());
}

bool DevsimProcess::Start(const std::vector<std::string>& arguments, std::string& why, const char* namespaceVariable,
                          const std::string& stderrPath)
{
    const char* deviceNs = std::getenv(namespaceVariable);
    if (!deviceNs || !*deviceNs) {
        why = std::string(namespaceVariable) + " is not set";
        return false;
    }
    std::vector<std::string> args = {"ip", "netns", "exec", deviceNs, BuiltProgram(KORVO_DEVSIM_FROM_TEST)};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = ArgvOf(args);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        why = "pipe failed";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (!stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    int rc = posix_spawnp(&m_pid, "ip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        m_pid = -1;
        why = std::string("cannot start ip netns exec: ") + std::strerror(rc);
        return false;
    }
    m_stdout = pipeFds[0];

    std::string line;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            why = "devsim printed no listening line within 10 s";
            return false;
        }
        pollfd p{m_stdout, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[256];
        ssize_t got = read(m_stdout, chunk, sizeof chunk);
        if (got <= 0) {
            why = "devsim ended before it listened: " + line;
            return false;
        }
        line.append(chunk, static_cast<std::size_t>(got));
    }
    if (line.find("devsim: listening") == std::string::npos) {
        why = "unexpected first line from devsim: " + line;
        return false;
    }
    return true;
}

// Asks with SIGTERM first and polls for 100 times 20 ms, about 2 s, before it resorts to SIGKILL.
// Both members return to -1, so a second call, such as the destructor's, does nothing.
void DevsimProcess::Stop()
{
    // The test matters beyond tidiness: kill with a pid of -1 would signal every process this one
    // may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            // This wait may block, since SIGKILL cannot be ignored; it also reaps the child so
            // that no zombie stays behind.
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    if (m_stdout >= 0) {
        close(m_stdout);
        m_stdout = -1;
    }
}

std::string WriteTempFile(const std::string& text)
{
    // mkstemp replaces the X characters in place, so this must be a writable array; afterwards it
    // holds the name to return. An empty result means that no file could be created.
    char name[] = "/tmp/korvo-e2e-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        return {};
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from where the last call ended.
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return name;
}

// ---- log capture ----

namespace {

class CaptureListener : public CRLog::Listener {
public:
    void Log(int category, const std::string& text, const char*, int) override
    {
        LogCapture::Instance().Add(category, text);
    }
};

}  // namespace

LogCapture& LogCapture::Instance()
{
    // Created and registered once, on the first call, so log lines from before that call are not
    // captured. The object is never deleted, which lets the listener still reach it while the
    // program shuts down.
    static LogCapture* capture = [] {
        auto* c = new LogCapture();
        CRLog::AddListener(std::make_unique<CaptureListener>());
        return c;
    }();
    return *capture;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries.clear();
}

std::vector<LogEntry> LogCapture::Entries() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_entries;
}

std::vector<std::string> LogCapture::Texts(int category) const
{
    std::vector<std::string> texts;
    // Entries takes the mutex and returns a copy; locking here as well would deadlock, as
    // std::mutex is not recursive.
    for (const LogEntry& e : Entries())
        if (e.category == category)
            texts.push_back(e.text);
    return texts;
}

void LogCapture::Add(int category, const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries.push_back({category, text});
}

// ---- owner ----

platform::LResult Owner::HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam)
{
    switch (message) {
    KORVO_ON(msg::GetReplyQueue, queue) {
        std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
        m_store->CopyReplyQueue(*queue);
        break;
    }
    KORVO_ON(msg::NetworkInfoQueued)
        Merge();
        break;
    KORVO_ON(msg::CameraTableReply, [k, round]) {
        (void)round;
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_client && m_client->GetReceptionTable(k))
            m_tables[static_cast<std::size_t>(k)] = *m_client->GetReceptionTable(k);
        m_tableNotices.push_back(k);
        break;
    }
    KORVO_ON(msg::Ack, [entry, text]) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_answers.push_back({message, *entry, *text});
        break;
    }
    KORVO_ON(msg::Nak, [entry, text]) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_answers.push_back({message, *entry, *text});
        break;
    }
    default:
        break;
    }
    return 0;
}

// Works on a copy of the queue so that the lock is held only for short steps. A record already
// listed is not appended or entered in the directory again, but its pending flag is still cleared.
void Owner::Merge()
{
    std::vector<DeviceRecord> queue;
    {
        std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
        m_store->CopyReplyQueue(queue);
    }
    for (const DeviceRecord& record : queue) {
        if (record.pending != 1)
            continue;
        const bool camera = record.model == "IPCARD";
        const bool listed = camera ? m_store->HasCamera(record) : m_store->HasController(record);
        if (!listed) {
            DeviceRecord entry = record;
            if (camera) {
                m_store->AppendCamera(record);
                // The directory entry carries the position in its own list: the third camera gets
                // index 2, whatever the number of controllers.
                entry.index = static_cast<int>(m_store->CameraCount()) - 1;
            } else {
                m_store->AppendController(record);
                entry.index = static_cast<int>(m_store->ControllerCount()) - 1;
            }
            // This guard ends with the block, before the next one takes the same lock.
            std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
            m_store->AddToDirectory(entry);
        }
        std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
        // Uses the index the record had in the queue copy, not the list position given to entry.
        m_store->ClearPendingFlag(record.index);
    }
}

std::vector<AnswerSeen> Owner::Answers() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_answers;
}

std::vector<int> Owner::TableNotices() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_tableNotices;
}

ReceptionTable Owner::TableCopy(int k) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // at throws for a k outside the array; a negative k becomes a huge index through the cast and
    // throws too.
    return m_tables.at(static_cast<std::size_t>(k));
}

void Owner::ClearNotices()
{
    // The table copies are kept; only the answers and the notices are emptied.
    std::lock_guard<std::mutex> guard(m_mutex);
    m_answers.clear();
    m_tableNotices.clear();
}

// ---- station ----

Station::Station()
{
    // The owner must know the client before receiving starts, because a table reply is copied
    // through that pointer.
    owner.SetClient(&client);
    client.Open();
    client.StartReceiving();
}

// Receiving stops before any member is destroyed. The members then go in reverse order, the client
// first, so the store, lock and target it points to outlive it.
Station::~Station() { client.StopReceiving(); }

std::size_t Station::QueueCount()
{
    std::lock_guard<platform::SemaphoreLock> guard(lock);
    return store.ReplyQueueCount();
}

std::vector<DeviceRecord> Station::Queue()
{
    std::vector<DeviceRecord> queue;
    std::lock_guard<platform::SemaphoreLock> guard(lock);
    store.CopyReplyQueue(queue);
    return queue;
}

std::vector<DeviceDirectoryEntry> Station::Directory()
{
    std::vector<DeviceDirectoryEntry> directory;
    std::lock_guard<platform::SemaphoreLock> guard(lock);
    store.CopyDirectory(directory);
    return directory;
}

bool Station::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Draining comes first so that the condition sees the effect of messages already posted.
        // Even with a limit of 0 there is one drain and one check.
        target.DrainPosted();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::size_t Station::Inquire(std::size_t expected, std::chrono::milliseconds limit, std::chrono::milliseconds settle)
{
    client.SendNetworkInquiry(BuildNetworkInquiry());
    // The result is not looked at: when too few records arrive in time, the count so far is
    // settled and returned all the same.
    WaitFor([&] { return QueueCount() >= expected; }, limit);
    std::size_t count = QueueCount();
    while (true) {
        // A condition that is never true turns WaitFor into a plain pause that keeps draining.
        // With 3 records at first and 5 after the pause, another pause follows, and 5 is returned
        // if it brings no more.
        WaitFor([] { return false; }, settle);
        std::size_t now = QueueCount();
        if (now == count)
            return count;
        count = now;
    }
}

JunkSender::~JunkSender() { Stop(); }

bool JunkSender::Start(const std::string& ip, std::uint16_t port, int rate, std::string& why)
{
    std::uint32_t address = 0;
    const char* deviceNs = std::getenv("KORVO_DEVICE_NS");
    // A thread that is still joinable means an earlier Start was not followed by Stop, and
    // assigning over it would end the program.
    if (!deviceNs || !platform::Ipv4Endpoint::ParseAddress(ip, address) || m_thread.joinable()) {
        why = "no device namespace (KORVO_DEVICE_NS), a bad address, or started already";
        return false;
    }
    const platform::Ipv4Endpoint to{address, port};
    const std::string nsPath = std::string("/run/netns/") + deviceNs;
    // Carries the thread's setup result back: an empty string means ready, anything else is the
    // reason for failure. The thread borrows the promise by reference, and Start waits for the
    // value before it returns.
    std::promise<std::string> started;
    std::future<std::string> result = started.get_future();
    // Reset before the thread exists, so that a sender can be started again after Stop. The sent
    // count is not reset and goes on across starts.
    m_stop = false;
    m_thread = std::thread([this, to, rate, nsPath, &started] {
        // A network namespace is a property of the thread: only this one
        // moves, and its socket lives in the device namespace.
        const int ns = ::open(nsPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0) {
            if (ns >= 0)
                ::close(ns);
            started.set_value("cannot enter " + nsPath);
            return;
        }
        ::close(ns);
        platform::SocketHandle s = platform::CreateDatagramSocket();
        if (s == platform::kInvalidSocket || !platform::BindAny(s, 0)) {
            started.set_value("no junk socket");
            return;
        }
        started.set_value("");
        // The fixed seed makes the same 256 texts on each run.
        std::mt19937 random(11);
        std::vector<std::string> junk;
        for (int i = 0; i < 256; ++i) {
            // The remainder is 0 to 380, which gives lengths from 20 to 400.
            std::string text(20 + random() % 381, ' ');
            for (char& c : text) {
                // A space plus 0 to 94 covers the codes 32 to 126, the printable ASCII characters.
                c = static_cast<char>(' ' + random() % 95);
                if (c == '%')
                    c = '#';
            }
            junk.push_back(std::move(text));
        }
        const auto start = std::chrono::steady_clock::now();
        long long done = 0;
        while (!m_stop.load()) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Pacing follows the total time elapsed, not the sleep: at a rate of 2000, 10 ms after
            // the start 20 datagrams are due, and a late wake-up sends the backlog at once. A
            // failed send counts as done and is not retried, but only full sends raise m_sent.
            for (const long long due = static_cast<long long>(elapsed * rate); done < due; ++done) {
                const std::string& j = junk[static_cast<std::size_t>(done) % junk.size()];
                if (platform::SendTo(s, j.data(), j.size(), to) == static_cast<long>(j.size()))
                    m_sent.fetch_add(1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        platform::CloseSocket(s);
    });
    why = result.get();
    if (!why.empty()) {
        // The thread returns right after reporting a failure; joining it here lets Start be called
        // again.
        m_thread.join();
        return false;
    }
    return true;
}

void JunkSender::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace korvotest
