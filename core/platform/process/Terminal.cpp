#include "platform/process/Terminal.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include "platform/text/WinText.h"
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::atomic<int> g_interruptSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the interrupt flag is set from a signal handler");

#if defined(SIGHUP)
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};
#elif defined(SIGBREAK)
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGBREAK};
#else
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM};
#endif

#ifndef _WIN32
int Descriptor(StandardStream stream)
{
    return stream == StandardStream::Output ? 1 : 2;
}
#endif

#ifdef _WIN32
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
// SIGHUP as POSIX numbers it: the exit status of a closed console window.
constexpr int kConsoleClosedSignal = 1;

HANDLE StreamHandle(StandardStream stream)
{
    return ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool ConsoleMode(StandardStream stream, DWORD& mode)
{
    const HANDLE handle = StreamHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// What PrepareConsoleOutput changed, to be given back.
struct SavedConsole {
    bool saved = false;
    UINT outputCodePage = 0;
    bool hadMode[2] = {false, false};
    DWORD mode[2] = {0, 0};
};
SavedConsole g_savedConsole;
#endif

extern "C" void OnInterrupt(int signal)
{
#ifdef SIGBREAK
    // Ctrl+Break ends the work as Ctrl+C does, and tells the same status.
    if (signal == SIGBREAK) {
        int none = 0;
        g_interruptSignal.compare_exchange_strong(none, SIGINT);
        std::signal(signal, OnInterrupt);
        return;
    }
#endif
    // The first signal is the one the exit status tells.
    int none = 0;
    g_interruptSignal.compare_exchange_strong(none, signal);
    // Some systems reset the handler on delivery; a second Ctrl+C must not
    // end the process before the report is written.
    std::signal(signal, OnInterrupt);
}

#ifdef _WIN32
// The console window closed, the user logging off, the system shutting
// down: the work ends as on SIGHUP. Windows ends the process when this
// returns, so it waits while main writes the report and exits (Windows
// grants about five seconds).
BOOL WINAPI OnConsoleClosed(DWORD event)
{
    if (event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT)
        return FALSE;  // Ctrl+C and Ctrl+Break reach the signal handler
    int none = 0;
    g_interruptSignal.compare_exchange_strong(none, kConsoleClosedSignal);
    ::Sleep(4500);
    return TRUE;
}
#endif

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
#ifdef _WIN32
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide != nullptr) {
        std::vector<std::string> args;
        for (int i = 1; i < count; ++i)
            args.push_back(Utf8FromWide(wide[i]));
        ::LocalFree(wide);
        return args;
    }
#endif
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

bool IsTerminal(StandardStream stream)
{
#ifdef _WIN32
    DWORD mode = 0;
    return ConsoleMode(stream, mode);
#else
    return isatty(Descriptor(stream)) != 0;
#endif
}

bool TerminalTakesEscapes(StandardStream stream)
{
#ifdef _WIN32
    DWORD mode = 0;
    return ConsoleMode(stream, mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    return IsTerminal(stream);
#endif
}

void PrepareConsoleOutput()
{
#ifdef _WIN32
    if (g_savedConsole.saved)
        return;
    bool console = false;
    const StandardStream streams[] = {StandardStream::Output, StandardStream::Error};
    for (int i = 0; i < 2; ++i) {
        DWORD mode = 0;
        if (!ConsoleMode(streams[i], mode))
            continue;
        console = true;
        g_savedConsole.hadMode[i] = true;
        g_savedConsole.mode[i] = mode;
        // Refused by consoles older than Windows 10: they get plain lines.
        ::SetConsoleMode(StreamHandle(streams[i]), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    if (!console)
        return;
    g_savedConsole.outputCodePage = ::GetConsoleOutputCP();
    ::SetConsoleOutputCP(CP_UTF8);
    g_savedConsole.saved = true;
    std::atexit(RestoreConsoleOutput);
#endif
}

void RestoreConsoleOutput()
{
#ifdef _WIN32
    if (!g_savedConsole.saved)
        return;
    g_savedConsole.saved = false;
    const StandardStream streams[] = {StandardStream::Output, StandardStream::Error};
    for (int i = 0; i < 2; ++i) {
        if (g_savedConsole.hadMode[i])
            ::SetConsoleMode(StreamHandle(streams[i]), g_savedConsole.mode[i]);
    }
    if (g_savedConsole.outputCodePage != 0)
        ::SetConsoleOutputCP(g_savedConsole.outputCodePage);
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
    const HANDLE handle = StreamHandle(stream);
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
#ifdef _WIN32
    ::SetConsoleCtrlHandler(OnConsoleClosed, TRUE);
#endif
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
