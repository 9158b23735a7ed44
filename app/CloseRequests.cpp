/*
 * Passes close requests to the window as queued calls and remembers one that arrives before the
 * window is set.
 */
#include "app/CloseRequests.h"

#include <QMetaObject>

namespace korvo {

void CCloseRequests::SetWindow(QWidget* window)
{
    m_window = window;
    if (m_pending && window != nullptr) {
        m_pending = false;
        RequestClose();
    }
}

void CCloseRequests::OnRequest()
{
    if (m_window.isNull()) {
        // However many requests come early, the one flag leads to a single close.
        m_pending = true;
    } else {
        RequestClose();
    }
}

void CCloseRequests::RequestClose()
{
    QPointer<QWidget> window = m_window;
    QMetaObject::invokeMethod(
        window.data(),
        [window]() {
            if (!window.isNull()) {
                window->close();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace korvo
