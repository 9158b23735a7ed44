// The console's Ctrl+C, Ctrl+Break and close events (when the tool was
// started from a console). The handler runs on a thread of its own; it only
// queues the request to the UI thread's event loop.
#include "ui/qt/app/CloseRequests.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <windows.h>

namespace korvo {

namespace {

std::atomic<CloseRequests*> g_requests{nullptr};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    CloseRequests* requests = g_requests.load();
    QCoreApplication* application = QCoreApplication::instance();
    if (requests == nullptr || application == nullptr) {
        return FALSE;
    }
    // Looked up again on the UI thread: the tool may be closing already.
    QMetaObject::invokeMethod(
        application,
        []() {
            if (CloseRequests* current = g_requests.load()) {
                current->OnRequest();
            }
        },
        Qt::QueuedConnection);
    return TRUE;
}

}  // namespace

struct CloseRequests::SystemHook {
    bool installed = false;
};

CloseRequests::CloseRequests() : m_hook(std::make_unique<SystemHook>())
{
    g_requests.store(this);
    m_hook->installed = SetConsoleCtrlHandler(&OnConsoleEvent, TRUE) != 0;
}

CloseRequests::~CloseRequests()
{
    if (m_hook->installed) {
        SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
    }
    g_requests.store(nullptr);
}

}  // namespace korvo
