// What the answers to one setting prove. A device answers a setting once;
// a second, different answer for the same setting (an acknowledgement and a
// refusal, or two different notes), received while the exchange runs or
// within a short grace period after it, means somebody else answered as
// well: the evidence conflicts and the setting is not verified. The same
// answer twice (a repeated datagram) is no conflict. A device that answered
// a discovery twice, differently (kStatusAnsweredTwice), is no evidence of
// its values either. korvoctl and the window tool judge with these rules.
// Tested in: tests/core/model/test_answer_evidence.cpp.
#pragma once

#include <cstddef>
#include <string>

#include "model/DeviceRecord.h"
#include "model/DeviceStatus.h"

namespace korvo {

enum class AnswerVerdict {
    None,          // no answer
    Acknowledged,  // every answer the same acknowledgement
    Refused,       // every answer the same refusal
    Conflicting,   // two different answers: not verified
};

struct SeenAnswer {
    bool acknowledgement = false;
    std::string note;  // the device's text, as received
};

// The answers received for one setting to one device, in arrival order.
// Only the first and the first that differs from it are kept (a flood of
// answers holds no more memory than two).
class AnswerEvidence {
public:
    void Add(bool acknowledgement, const std::string& note);

    std::size_t Count() const { return m_count; }
    AnswerVerdict Verdict() const;
    // The first answer (Count() > 0).
    const SeenAnswer& First() const { return m_first; }
    // The first answer that differs from the first (Conflicting only).
    const SeenAnswer& Contradiction() const { return m_second; }

private:
    std::size_t m_count = 0;
    bool m_conflicting = false;
    SeenAnswer m_first;
    SeenAnswer m_second;
};

// True when the two answers are one answer: same kind, same note.
bool SameAnswer(const SeenAnswer& a, const SeenAnswer& b);

// The reason of a conflict in words (English, device notes as received):
// "two different answers: first acknowledged "A" then refused "B"".
// shown: how a device's note is made safe to show (escaping).
std::string ConflictReason(const AnswerEvidence& evidence, std::string (*shown)(const std::string&));

// A reply of the verifying discovery is evidence of the device's values
// only when no second, different reply came for its MAC address.
inline bool ReplyIsEvidence(const DeviceRecord& device)
{
    return device.state != kStatusAnsweredTwice;
}

}  // namespace korvo
