// SIGTERM and SIGINT: the signal handler only writes a byte into a pipe;
// the UI thread reads it in its event loop.
#include "ui/qt/app/CloseRequests.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace korvo {

namespace {

// Shared by the whole process and kept open once created, so a later CloseRequests reuses it; -1
// means not created yet.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int)
{
    // write may change errno, which the interrupted code may be about to test.
    const int saved = errno;
    const char byte = 1;
    // A full pipe drops the byte without harm: the unread ones already wake the reader.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

struct CloseRequests::SystemHook {
    std::optional<QSocketNotifier> notifier;
    bool installed = false;
    struct sigaction oldTerm {};
    struct sigaction oldInt {};
};

CloseRequests::CloseRequests() : m_hook(std::make_unique<SystemHook>())
{
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_hook->notifier.emplace(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&*m_hook->notifier, &QSocketNotifier::activated, [this]() {
        char buffer[64];
        // Emptying the pipe merges several waiting signals into one OnRequest; the non-blocking
        // read ends the loop.
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        OnRequest();
    });
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &m_hook->oldTerm);
    ::sigaction(SIGINT, &action, &m_hook->oldInt);
    m_hook->installed = true;
}

CloseRequests::~CloseRequests()
{
    // Skipped after a failed pipe2, when the saved actions were never filled in and would
    // overwrite the existing ones.
    if (m_hook->installed) {
        ::sigaction(SIGTERM, &m_hook->oldTerm, nullptr);
        ::sigaction(SIGINT, &m_hook->oldInt, nullptr);
    }
}

}  // namespace korvo
