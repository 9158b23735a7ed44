// What korvoctl asks of its terminal: whether a stream is one (a file or the
// null device is not, whatever the system calls a character device), and
// which signals end its work as Ctrl+C does.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/process/Terminal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// Standard output pointed at a file of the given name for the test's span.
class RedirectedOutput {
public:
    explicit RedirectedOutput(const std::string& path)
    {
        std::fflush(stdout);
#ifdef _WIN32
        m_saved = ::GetStdHandle(STD_OUTPUT_HANDLE);
        m_file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        m_ok = m_file != INVALID_HANDLE_VALUE && ::SetStdHandle(STD_OUTPUT_HANDLE, m_file) != 0;
#else
        m_saved = ::dup(1);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
        m_ok = m_saved >= 0 && file >= 0 && ::dup2(file, 1) == 1;
        if (file >= 0)
            ::close(file);
#endif
    }
    ~RedirectedOutput()
    {
#ifdef _WIN32
        ::SetStdHandle(STD_OUTPUT_HANDLE, m_saved);
        if (m_file != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_file);
#else
        if (m_saved >= 0) {
            ::dup2(m_saved, 1);
            ::close(m_saved);
        }
#endif
    }
    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
#ifdef _WIN32
    HANDLE m_saved = INVALID_HANDLE_VALUE;
    HANDLE m_file = INVALID_HANDLE_VALUE;
#else
    int m_saved = -1;
#endif
};

TEST(Terminal, NullDeviceAndFilesAreNoTerminal)
{
#ifdef _WIN32
    const std::string nullDevice = "NUL";
#else
    const std::string nullDevice = "/dev/null";
#endif
    const std::string file = (std::filesystem::temp_directory_path() / "korvo-terminal-test.txt").string();
    for (const std::string& path : {nullDevice, file}) {
        SCOPED_TRACE(path);
        RedirectedOutput redirected(path);
        ASSERT_TRUE(redirected.Ok());
        EXPECT_FALSE(IsTerminal(StandardStream::Output));
        EXPECT_FALSE(TerminalTakesEscapes(StandardStream::Output));
        EXPECT_EQ(TerminalColumns(StandardStream::Output), 0);
    }
    std::filesystem::remove(file);
}

// Each signal the work ends on, and the exit status it tells: Ctrl+Break
// (Windows) as Ctrl+C.
TEST(Terminal, InterruptingSignalsAndTheirExitStatus)
{
    struct Case {
        const char* what;
        int signal;
        int status;
    };
    const Case cases[] = {
        {"Ctrl+C", SIGINT, 130},
        {"SIGTERM", SIGTERM, 143},
#ifdef SIGHUP
        {"SIGHUP", SIGHUP, 129},
#endif
#ifdef SIGBREAK
        {"Ctrl+Break", SIGBREAK, 130},
#endif
    };
    CatchInterrupt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetInterruptedForTesting(false);
        ASSERT_EQ(std::raise(c.signal), 0);
        EXPECT_TRUE(Interrupted());
        EXPECT_EQ(InterruptExitStatus(), c.status);
        // A second signal keeps the first one's status.
        ASSERT_EQ(std::raise(SIGINT), 0);
        EXPECT_EQ(InterruptExitStatus(), c.status);
    }
    SetInterruptedForTesting(false);
}

}  // namespace
}  // namespace platform
