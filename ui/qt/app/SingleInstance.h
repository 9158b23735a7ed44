// Single-instance lock named after the application title, per user. The
// program tells the lock which window is its main window; a later launch
// brings that window forward, whatever its title says (it carries the
// computer's address).
//
// Windows: a named mutex in the session's namespace ("Local\\"), named with
// the user's SID as well; the system releases it when the process ends.
// The holder publishes its process id in a named file mapping beside it; a
// later launch reads it and brings the holder's visible top-level window
// without owner (its main window) forward itself, with the modal dialog
// open on it, if any: the process the user just started may hand the
// foreground on.
//
// Linux: the lock is a listening socket in the abstract local namespace,
// named from the user id and the title: binding it succeeds for exactly one
// process at a time, and the system releases it when the process ends,
// however it ends. The holder answers requests on it: a later launch asks
// it to bring its main window forward.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <string>

class QSocketNotifier;

#ifdef _WIN32
struct HWND__;
#endif

namespace korvo {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Acquired,      // this process holds the lock now
        AlreadyHeld,   // another process of this user holds it
        HeldByOtherUser,  // a process of another user holds the name: it is no
                          // instance of ours; run without the lock
        Failed,        // the lock could not be created
    };

    explicit SingleInstance(const std::string& title, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock; needs no event loop.
    Outcome Acquire();
    bool Held() const;

    // Holder: starts answering raise requests on the UI thread's event loop
    // (also inside modal loops). Needs a QApplication.
    void StartServing();
    // Stops answering (before the QApplication goes); the lock stays held.
    void StopServing();

    // Holder: the window a raise request brings forward, once it exists;
    // null (or a deleted window) while there is none, and a request is
    // then answered "not raised". (Windows: a later launch finds the window
    // through the holder's process instead.)
    void SetMainWindow(QWidget* window);

    // Later launch: asks the holder to bring forward its main window. True
    // when that was done; false when the holder has none (yet), or does not
    // answer within the time limit (Linux).
    bool AskHolderToRaise(std::chrono::milliseconds timeout) const;

    // Name of the lock: Linux, the socket's name (without the leading zero
    // byte of the abstract namespace); Windows, the mutex's.
    static std::string LockName(const std::string& title);

#ifdef _WIN32
    // Name of the file mapping in which the holder publishes its process id.
    static std::string HolderName(const std::string& title);
    // Later launch: the process id the holder published, or 0 when there is
    // none to read.
    unsigned long HolderProcessId() const;
    // The visible top-level window without owner of process `processId`, or
    // null (the holder's main window).
    static HWND__* HolderWindowForProcess(unsigned long processId);
#endif

Q_SIGNALS:
    // A raise request was handled (Linux); raised is the window brought
    // forward, or null when there was no main window to bring forward.
    void RaiseHandled(QWidget* raised);

private:
    void OnIncoming();
    // Linux: the process holding the name runs as this user.
    bool HolderIsThisUser() const;

    std::string m_title;
    QPointer<QWidget> m_mainWindow;
    int m_fd = -1;                          // the listening socket (Linux)
    QSocketNotifier* m_notifier = nullptr;  // its requests (Linux)
    void* m_mutex = nullptr;                // the named mutex (Windows)
    void* m_holder = nullptr;               // the published process id (Windows)
};

}  // namespace korvo
