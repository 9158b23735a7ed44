#include "model/AnswerEvidence.h"

namespace korvo {

bool SameAnswer(const SeenAnswer& a, const SeenAnswer& b)
{
    return a.acknowledgement == b.acknowledgement && a.note == b.note;
}

void AnswerEvidence::Add(bool acknowledgement, const std::string& note)
{
    SeenAnswer answer{acknowledgement, note};
    if (m_count == 0) {
        m_first = std::move(answer);
    } else if (!m_conflicting && !SameAnswer(m_first, answer)) {
        m_conflicting = true;
        m_second = std::move(answer);
    }
    ++m_count;
}

AnswerVerdict AnswerEvidence::Verdict() const
{
    if (m_count == 0) {
        return AnswerVerdict::None;
    }
    if (m_conflicting) {
        return AnswerVerdict::Conflicting;
    }
    return m_first.acknowledgement ? AnswerVerdict::Acknowledged : AnswerVerdict::Refused;
}

std::string ConflictReason(const AnswerEvidence& evidence, std::string (*shown)(const std::string&))
{
    const auto words = [shown](const SeenAnswer& answer) {
        return std::string(answer.acknowledgement ? "acknowledged" : "refused") + " \"" +
               (shown != nullptr ? shown(answer.note) : answer.note) + "\"";
    };
    return "two different answers: first " + words(evidence.First()) + " then " + words(evidence.Contradiction());
}

}  // namespace korvo
