#include "platform/Terminal.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::atomic<int> g_interruptSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the interrupt flag is set from a signal handler");

#ifdef SIGHUP
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};
#else
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM};
#endif

int Descriptor(StandardStream stream)
{
    return stream == StandardStream::Output ? 1 : 2;
}

extern "C" void OnInterrupt(int signal)
{
    // The first signal is the one the exit status tells.
    int none = 0;
    g_interruptSignal.compare_exchange_strong(none, signal);
    // Some systems reset the handler on delivery; a second Ctrl+C must not
    // end the process before the report is written.
    std::signal(signal, OnInterrupt);
}

}  // namespace

bool IsTerminal(StandardStream stream)
{
#ifdef _WIN32
    return _isatty(Descriptor(stream)) != 0;
#else
    return isatty(Descriptor(stream)) != 0;
#endif
}

int TerminalColumns(StandardStream stream)
{
    if (!IsTerminal(stream))
        return 0;
    if (const char* columns = std::getenv("COLUMNS")) {
        char* end = nullptr;
        const long value = std::strtol(columns, &end, 10);
        if (end != columns && *end == '\0' && value > 0 && value < 10000)
            return static_cast<int>(value);
    }
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    const HANDLE handle = GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (GetConsoleScreenBufferInfo(handle, &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
#else
    winsize size{};
    if (ioctl(Descriptor(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    return 0;
}

void UseBinaryStandardStreams()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

void CatchInterrupt()
{
    for (int signal : kCaughtSignals)
        std::signal(signal, OnInterrupt);
}

bool Interrupted()
{
    return g_interruptSignal.load() != 0;
}

int InterruptSignal()
{
    return g_interruptSignal.load();
}

int InterruptExitStatus()
{
    const int signal = g_interruptSignal.load();
    return 128 + (signal != 0 ? signal : SIGINT);
}

void SetInterruptedForTesting(bool interrupted, int signal)
{
    g_interruptSignal.store(interrupted ? signal : 0);
}

}  // namespace platform
