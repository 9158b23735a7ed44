#include "tools/korvoctl/CtlProgress.h"

#include "tools/korvoctl/CtlFormat.h"

namespace korvo::ctl {

void CProgress::Line(const std::string& text)
{
    if (m_waiting && m_countdown) {
        // Above the countdown, which goes on below.
        m_out << "\r" << text << "\x1b[K\n";
        Draw(m_shownSeconds);
        return;
    }
    m_out << text << "\n" << std::flush;
}

void CProgress::BeginWait(const std::string& text)
{
    EndWait();
    m_waiting = true;
    m_waitText = text;
    m_shownSeconds = -1;
    if (m_countdown) {
        Draw(-1);
    } else {
        m_out << text << "\n" << std::flush;
    }
}

void CProgress::Left(std::chrono::milliseconds left)
{
    if (!m_waiting || !m_countdown) {
        return;
    }
    // Whole seconds, rounded up: "1 s left" until the wait ends.
    const long seconds = static_cast<long>((left.count() + 999) / 1000);
    // Left comes far more often than once a second, so only a changed count is drawn: 4200 ms
    // gives (4200 + 999) / 1000 = 5.
    if (seconds != m_shownSeconds) {
        Draw(seconds);
    }
}

void CProgress::Draw(long secondsLeft)
{
    m_shownSeconds = secondsLeft;
    m_out << "\r" << m_waitText;
    if (secondsLeft >= 0) {
        m_out << " " << secondsLeft << " s left";
    }
    // Erasing the rest matters when the text gets shorter: "9 s left" over "10 s left" would leave
    // a stray "t".
    m_out << "\x1b[K" << std::flush;
}

void CProgress::EndWait()
{
    if (!m_waiting) {
        return;
    }
    m_waiting = false;
    if (m_countdown) {
        // The wait's line stays, without its countdown.
        m_out << "\r" << m_waitText << "\x1b[K\n" << std::flush;
    }
}

std::string ShownAnswer(const DeviceAnswer& answer)
{
    std::string text = AnswerKindText(answer.kind);
    if (answer.kind == AnswerKind::Conflicting) {
        return text + ": " + answer.reason;
    }
    if (!answer.text.empty()) {
        text += " \"" + ShownText(answer.text) + "\"";
    }
    return text;
}

void CProgressListener::Answered(const std::string& mac, const DeviceAnswer& answer)
{
    if (!m_tellAnswers) {
        return;
    }
    // Calling an empty std::function would throw, so without a name function the name is empty.
    const std::string name = m_nameOf ? m_nameOf(mac) : std::string();
    m_progress.Line(ShownText(mac) + (name.empty() ? "" : " " + ShownText(name)) + ": " + ShownAnswer(answer));
}

}  // namespace korvo::ctl
