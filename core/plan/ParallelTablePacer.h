// The pacing of camera table writes to several controllers at once. Each
// controller keeps the pacing of a single table write: one frame, then its
// acknowledgement awaited up to the response time, then the configured
// pause, then its next frame. Controllers do not wait for each other, so
// frames to different controllers interleave and the whole site takes about
// as long as its longest table. A refusal, or no answer within the response
// time, ends that controller's writing; the others go on.
//
// The pacer decides only what is sent when: it sends nothing, sleeps never
// and reads no clock. The caller gives it the time (any steady clock, as a
// duration since any fixed point), asks for the frame that is due, sends it,
// and reports each controller's answer as it arrives; NextWakeUp says when
// to ask again if no answer comes. Not thread-safe: one thread drives it.
// Tested in: tests/core/plan/test_parallel_table_pacer.cpp.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace korvo {

// One controller's frames, in the order they are sent.
struct PacedTable {
    std::string controllerMac;
    std::vector<std::string> frames;
};

enum class PacedTableState {
    Writing,     // frames left to send, or an answer or pause outstanding
    Written,     // every frame acknowledged
    Refused,     // a frame was refused; the frames after it were not sent
    Unanswered,  // a frame had no answer within the response time; the frames after it were not sent
    Stopped,     // ended by the caller (Stop): a send failed, two different answers, a cancel
};

// Where one controller's writing stands.
struct PacedTableProgress {
    PacedTableState state = PacedTableState::Writing;
    std::size_t acknowledged = 0;  // frames acknowledged so far
    std::size_t stoppedAt = 0;     // Refused / Unanswered / Stopped: the frame (0-based) that ended the writing
};

// A frame to send now: which controller's table, and which of its frames.
struct PacedFrame {
    std::size_t table = 0;
    std::size_t frame = 0;
};

class ParallelTablePacer {
public:
    using Time = std::chrono::milliseconds;

    // `response`: how long a frame's answer is awaited; `pause`: the wait
    // after an acknowledgement before that controller's next frame (not
    // after its last frame). A table without frames is Written at once.
    ParallelTablePacer(std::vector<PacedTable> tables, Time response, Time pause);

    // The frame due at `now`, taken as sent at `now`; none when no
    // controller may send yet. First marks every answer overdue at `now` as
    // Unanswered. Called until it gives none, each frame is given once; of
    // several due frames the controller due first goes first (ties in table
    // order).
    std::optional<PacedFrame> NextFrame(Time now);

    // The answer to the frame last sent to table `table`, arriving at `now`.
    // False (and nothing changes) when that table awaits no answer: a late,
    // repeated or unasked answer.
    bool Acknowledged(std::size_t table, Time now);
    bool Refused(std::size_t table, Time now);
    // Ends a table still Writing (an answer awaited or not): Stopped, its
    // frames after the acknowledged ones not sent; a frame already sent and
    // still unanswered counts as not acknowledged. False, and nothing
    // changes, when the table is done already.
    bool Stop(std::size_t table);

    // When NextFrame should be called next without an answer arriving: the
    // earliest due frame or answer deadline. None once every table is done.
    std::optional<Time> NextWakeUp() const;

    // Every table Written, Refused or Unanswered.
    bool Finished() const;

    const PacedTable& Table(std::size_t table) const { return tables_[table].table; }
    std::size_t TableCount() const { return tables_.size(); }
    PacedTableProgress Progress(std::size_t table) const;
    // Frames acknowledged over all tables, and frames planned over all
    // tables ("37 of 120 done").
    std::size_t AcknowledgedFrames() const;
    std::size_t TotalFrames() const;

private:
    enum class Step { Ready, AwaitingAnswer, Done };
    struct Lane {
        PacedTable table;
        PacedTableProgress progress;
        Step step = Step::Ready;
        Time due{0};  // Ready: the earliest send time; AwaitingAnswer: the answer deadline
    };
    void ExpireAnswers(Time now);
    bool Answer(std::size_t table, Time now, bool acknowledged);

    std::vector<Lane> tables_;
    Time response_;
    Time pause_;
};

}  // namespace korvo
