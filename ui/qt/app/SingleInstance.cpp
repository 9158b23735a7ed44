#include "ui/qt/app/SingleInstance.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvo {

namespace {

constexpr char kRaiseRequest[] = "RAISE\n";
constexpr char kRaised = '1';
constexpr char kNotRaised = '0';
// How long the holder waits for a request's bytes once a peer connected.
constexpr int kRequestReadLimitMs = 500;

// Abstract-namespace address: a zero byte, then the name (not terminated).
socklen_t MakeAddress(const std::string& name, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::size_t room = sizeof address.sun_path - 1;
    const std::size_t length = name.size() < room ? name.size() : room;
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// The user id of the process at the other end of a connected local socket.
bool PeerUser(int fd, uid_t& user)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
        return false;
    }
    user = credentials.uid;
    return true;
}

bool WaitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& title, QObject* parent) : QObject(parent), m_title(title) {}

SingleInstance::~SingleInstance()
{
    delete m_notifier;
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool SingleInstance::Held() const
{
    return m_fd >= 0;
}

std::string SingleInstance::LockName(const std::string& title)
{
    return "KorvoIPSetup." + std::to_string(::getuid()) + "." + title;
}

SingleInstance::Outcome SingleInstance::Acquire()
{
    if (m_fd >= 0) {
        return Outcome::Acquired;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return Outcome::Failed;
    }
    sockaddr_un address;
    const socklen_t length = MakeAddress(LockName(m_title), address);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EADDRINUSE) {
            return Outcome::Failed;
        }
        // The abstract name carries no permissions: any local user could
        // take it first. Only a holder of this user is an instance of ours.
        return HolderIsThisUser() ? Outcome::AlreadyHeld : Outcome::HeldByOtherUser;
    }
    if (::listen(fd, 8) != 0) {
        ::close(fd);
        return Outcome::Failed;
    }
    m_fd = fd;
    return Outcome::Acquired;
}

bool SingleInstance::HolderIsThisUser() const
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address;
    const socklen_t length = MakeAddress(LockName(m_title), address);
    uid_t holder = 0;
    const bool ours = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                      PeerUser(fd, holder) && holder == ::getuid();
    ::close(fd);
    return ours;
}

void SingleInstance::StartServing()
{
    if (m_fd < 0 || m_notifier != nullptr) {
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::OnIncoming);
}

void SingleInstance::StopServing()
{
    delete m_notifier;
    m_notifier = nullptr;
}

void SingleInstance::SetMainWindow(QWidget* window)
{
    m_mainWindow = window;
}

void SingleInstance::OnIncoming()
{
    for (;;) {
        const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) {
            return;  // nothing more waiting (the socket does not block)
        }
        // Another user's process is sent away at once: it can neither
        // raise this window nor hold the holder up.
        uid_t user = 0;
        if (!PeerUser(peer, user) || user != ::getuid()) {
            ::close(peer);
            continue;
        }
        char request[sizeof kRaiseRequest] = {};
        std::size_t got = 0;
        while (got < sizeof kRaiseRequest - 1 && WaitReadable(peer, kRequestReadLimitMs)) {
            const ssize_t n = ::read(peer, request + got, sizeof kRaiseRequest - 1 - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (got == sizeof kRaiseRequest - 1 && std::memcmp(request, kRaiseRequest, got) == 0) {
            // A main window not shown yet (still starting) is not raised.
            QWidget* window = m_mainWindow != nullptr && m_mainWindow->isVisible() ? m_mainWindow.data() : nullptr;
            if (window != nullptr) {
                // A modal dialog open on it stays above it.
                if (window->isMinimized()) {
                    window->showNormal();
                }
                window->raise();
                window->activateWindow();
            }
            const char answer = window != nullptr ? kRaised : kNotRaised;
            [[maybe_unused]] const ssize_t sent = ::send(peer, &answer, 1, MSG_NOSIGNAL);
            ::close(peer);
            Q_EMIT RaiseHandled(window);
        } else {
            ::close(peer);
        }
    }
}

bool SingleInstance::AskHolderToRaise(std::chrono::milliseconds timeout) const
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address;
    const socklen_t length = MakeAddress(LockName(m_title), address);
    bool raised = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        ::send(fd, kRaiseRequest, sizeof kRaiseRequest - 1, MSG_NOSIGNAL) ==
            static_cast<ssize_t>(sizeof kRaiseRequest - 1) &&
        WaitReadable(fd, static_cast<int>(timeout.count()))) {
        char answer = 0;
        raised = ::read(fd, &answer, 1) == 1 && answer == kRaised;
    }
    ::close(fd);
    return raised;
}

}  // namespace korvo
