// What korvoctl tells while it works: a line per event and, on a terminal,
// a countdown during waits. Everything goes to the error stream, so the
// standard output keeps only the result (a table, a list file, JSON).
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

class CProgress {
public:
    // `countdown`: the stream is a terminal, so a wait's line counts down
    // in place ("\r" and erase to the end of the line). Without it the wait
    // is one plain line.
    CProgress(std::ostream& out, bool countdown) : m_out(out), m_countdown(countdown) {}
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;
    ~CProgress() { EndWait(); }

    // One line (a wait's line in progress is finished first).
    void Line(const std::string& text);
    // A wait starts: "waiting up to 5 s for 3 devices…". On a terminal the
    // seconds left follow and count down until EndWait or the next line.
    void BeginWait(const std::string& text);
    void Left(std::chrono::milliseconds left);
    void EndWait();

private:
    // The wait's line; secondsLeft < 0: before the first count.
    void Draw(long secondsLeft);

    std::ostream& m_out;
    bool m_countdown;
    bool m_waiting = false;
    std::string m_waitText;
    long m_shownSeconds = -1;  // -1: no count drawn yet
};

// A station listener that tells answers and waits through a CProgress:
// "02-4B-56-00-00-01 CAM001: acknowledged". The name comes from the
// caller's function (MAC address to name bytes, "" for none).
class CProgressListener : public WaitListener {
public:
    using NameOf = std::function<std::string(const std::string& mac)>;
    explicit CProgressListener(CProgress& progress, NameOf nameOf = {})
        : m_progress(progress), m_nameOf(std::move(nameOf))
    {
    }
    void Answered(const std::string& mac, const DeviceAnswer& answer) override;
    void Waiting(std::chrono::milliseconds left) override { m_progress.Left(left); }
    // Answers are told only while this is on (not for a table frame, whose
    // caller tells its own line).
    void TellAnswers(bool on) { m_tellAnswers = on; }

private:
    CProgress& m_progress;
    NameOf m_nameOf;
    bool m_tellAnswers = true;
};

// "acknowledged", "refused \"reason\"", "no answer": an answer as shown.
std::string ShownAnswer(const DeviceAnswer& answer);

}  // namespace korvo::ctl
