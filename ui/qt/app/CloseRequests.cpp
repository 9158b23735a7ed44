#include "ui/qt/app/CloseRequests.h"

#include <QMetaObject>

namespace korvo {

void CloseRequests::SetWindow(QWidget* window)
{
    m_window = window;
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
