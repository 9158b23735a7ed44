#include "platform/process/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace {

std::mutex g_handlerMutex;
std::function<void(int)>& Handler()
{
    static auto* handler = new std::function<void(int)>();
    return *handler;
}

}  // namespace

void ExitProcess(int code)
{
    std::function<void(int)> handler;
    {
        std::lock_guard<std::mutex> guard(g_handlerMutex);
        handler = Handler();
    }
    if (handler) {
        handler(code);
        return;
    }
    EndProcessNow(code);
}

void EndProcessNow(int code)
{
    std::fflush(nullptr);
#ifdef _WIN32
    // _Exit would end through the system's ExitProcess, which runs every
    // DLL's detach code and can hang on a lock another thread holds;
    // TerminateProcess ends the process as it stands (what had to reach
    // the disk was written: the log writes every entry at once).
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
#endif
    std::_Exit(code);
}

std::function<void(int)> SetExitHandler(std::function<void(int)> handler)
{
    std::lock_guard<std::mutex> guard(g_handlerMutex);
    std::function<void(int)> previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

}  // namespace platform
