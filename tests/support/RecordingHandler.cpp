/*
 * Every incoming message is appended to one list under a mutex, and the readers return copies made
 * under that same mutex, so a test can look while another thread delivers.
 */
#include "tests/support/RecordingHandler.h"

namespace korvotest {

platform::LResult RecordingHandler::HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam)
{
    {
        std::lock_guard lock(m_mutex);
        m_received.push_back({message, wParam, lParam});
    }
    // The lock is released by now, so the answer function may itself call Received() or Clear();
    // the mutex is not recursive.
    return m_answer ? m_answer(message, wParam, lParam) : 0;
}

std::vector<platform::QueuedMessage> RecordingHandler::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::size_t RecordingHandler::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_received.size();
}

std::vector<platform::QueuedMessage> RecordingHandler::ReceivedOf(unsigned message) const
{
    std::lock_guard lock(m_mutex);
    std::vector<platform::QueuedMessage> out;
    for (const auto& m : m_received)
        if (m.message == message)
            out.push_back(m);
    return out;
}

void RecordingHandler::Clear()
{
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

}  // namespace korvotest
