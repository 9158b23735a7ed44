// A message handler for tests that remembers every message it receives.
#pragma once

#include "platform/thread/DirectMessageTarget.h"
#include "platform/thread/MessageTransport.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace korvotest {

// A handler that remembers every message it receives (thread-safe) and
// answers with the result of an optional function (0 without one).
class RecordingHandler : public platform::MessageHandler {
public:
    using Answer = std::function<platform::LResult(unsigned, platform::WParam, platform::LParam)>;

    RecordingHandler() = default;
    explicit RecordingHandler(Answer answer) : m_answer(std::move(answer)) {}

    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

    std::vector<platform::QueuedMessage> Received() const;
    std::size_t Count() const;
    // Messages received with the given number, oldest first.
    std::vector<platform::QueuedMessage> ReceivedOf(unsigned message) const;
    void Clear();

private:
    Answer m_answer;
    mutable std::mutex m_mutex;
    std::vector<platform::QueuedMessage> m_received;
};

}  // namespace korvotest
