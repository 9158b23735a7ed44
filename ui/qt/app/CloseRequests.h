// Requests from outside to end the window tool, turned into a close of its
// main window (as its close button would): SIGTERM and SIGINT on Linux; on
// Windows the console's Ctrl+C, Ctrl+Break and close events. The request is
// taken in the system's handler and delivered on the UI thread's event loop
// (also inside modal loops). Logging off or shutting down the system (on
// Windows WM_QUERYENDSESSION, which Qt hands on as its session's commit
// data request) closes the window the same way, at once; a window that does
// not close cancels the log-off where the system lets it. (A window's own
// WM_CLOSE, as taskkill without /F sends it, reaches the window's close
// handling through Qt without help.)
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace korvo {

class CloseRequests {
public:
    CloseRequests();
    ~CloseRequests();
    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

    // The window that receives close requests; a request that came before
    // it existed is delivered once it is set.
    void SetWindow(QWidget* window);

    // Called on the UI thread when a request arrived.
    void OnRequest();

private:
    void RequestClose();

    struct SystemHook;
    std::unique_ptr<SystemHook> m_hook;
    QPointer<QWidget> m_window;
    QMetaObject::Connection m_sessionEnd;
    bool m_pending = false;
};

}  // namespace korvo
