/*
 * Shared half of the close handling, used by the platform-specific signal or console code. A
 * request that arrives without a window is remembered in m_pending; otherwise it is posted to the
 * window's event loop. SetWindow replays a remembered request once.
 */
#include "ui/qt/app/CloseRequests.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace korvo {

void CloseRequests::SetWindow(QWidget* window)
{
    // Otherwise a second call would leave two connections, and one commit request would close the
    // window twice.
    QObject::disconnect(m_sessionEnd);
    m_window = window;
#if QT_CONFIG(sessionmanager)
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (window != nullptr && application != nullptr) {
        m_sessionEnd = QObject::connect(application, &QGuiApplication::commitDataRequest, window,
                                        [this](QSessionManager& session) {
                                            if (!m_window.isNull() && !m_window->close()) {
                                                session.cancel();
                                            }
                                        });
    }
#endif
    if (m_pending && window != nullptr) {
        m_pending = false;
        RequestClose();
    }
}

void CloseRequests::OnRequest()
{
    if (m_window.isNull()) {
        m_pending = true;
    } else {
        RequestClose();
    }
}

void CloseRequests::RequestClose()
{
    // The lambda holds its own QPointer and not this, so a window deleted before the queued call
    // runs is skipped.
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
