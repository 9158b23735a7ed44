// Writes the camera tables of several controllers at once over the tool's
// transport. Each controller keeps the pacing of a single table write: one
// frame, its answer awaited up to the response time, the answer grace (a
// second, different answer makes the write not verified), then the
// configured pause, then its next frame. Controllers do not wait for each
// other (ParallelTablePacer decides what is sent when), so frames to
// different controllers interleave and the site takes about as long as its
// longest table. A refusal, no answer, a send that failed or two different
// answers end only that controller's writing. Nothing is shortened: the
// spacing of one controller's frames is what a table write on its own has.
//
// Threading contract:
//   - One thread drives the writer (the "writer's thread"): construction,
//     Step, Run, Finished, Outcomes and destruction. TableFrameLink::
//     SendTableFrame is called on it only, from Step (korvoctl: its main
//     thread, which owns the UDP client; the window: the main thread from
//     a timer, or a worker whose link hands each frame to the main thread).
//   - Answer, Cancel and Progress may be called from any thread at any
//     time (the receive analysis thread hands answers over as they arrive);
//     they only queue or read under the writer's lock and never call back.
//   - The clock is called on the writer's thread and, by Answer, on the
//     answering thread: it must be thread-safe (the steady clock is).
//   - Run waits on the writer's own condition variable with the steady
//     clock; use Step alone with an injected clock (tests).
// The owner routes every acknowledgement and refusal of a controller to
// Answer while the writer runs, including those it did not ask for: the
// writer weighs them (model/AnswerEvidence.h) and ignores the stray ones.
// Before the writer is destroyed the owner stops handing answers to it and
// waits for a hand-over under way to end (korvoctl's station: a mutex held
// around each call of Answer and taken to unset the writer).
// Tested in: tests/core/plan/test_parallel_table_writer.cpp.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/AnswerEvidence.h"
#include "plan/ParallelTablePacer.h"

namespace korvo {

// How frames leave: the transport of the owner (korvoctl's station, the
// window's UDP client). Called on the writer's thread only.
class TableFrameLink {
public:
    virtual ~TableFrameLink() = default;
    // Sends one camera table setting frame for the controller (the frame's
    // "MAC:"); false when it could not go out.
    virtual bool SendTableFrame(const std::string& controllerMac, const std::string& frame) = 0;
};

struct TableWriteTimings {
    std::chrono::milliseconds response{0};  // [Timeout] table setting response: an answer awaited this long
    std::chrono::milliseconds pause{0};     // the configured pause after an acknowledged frame
    std::chrono::milliseconds grace{0};     // [Answer] GraceTime: answers still weighed this long after one
};

enum class TableWriteResult {
    Writing,      // not ended yet (frames left, an answer awaited, or the grace after the last)
    Written,      // every frame acknowledged, no second, different answer
    Refused,      // a frame was refused (note: the device's text)
    Unanswered,   // a frame had no answer within the response time
    NotSent,      // a frame could not be sent
    NotVerified,  // two different answers to one frame (conflict: the two in words)
    Cancelled,    // Cancel ended the writing
};

// "writing", "written", "refused", "no answer", "not sent", "not verified", "cancelled"
const char* TableWriteResultText(TableWriteResult result);

// What became of one controller's table.
struct ControllerWriteOutcome {
    std::string controllerMac;
    TableWriteResult result = TableWriteResult::Writing;
    std::size_t frames = 0;              // planned
    std::size_t framesAcknowledged = 0;  // in order from the first
    std::size_t rows = 0;                // planned (rows of its frames)
    std::size_t rowsAcknowledged = 0;    // rows of the acknowledged frames
    std::size_t stoppedAt = 0;           // not Written: the frame (0-based) that ended the writing
    std::string note;                    // Refused: the device's text, as received
    std::string conflict;                // NotVerified: the two answers in words, notes as received
};

// Rows and frames acknowledged over every table ("37 of 120 done").
struct TableWriteProgress {
    std::size_t rowsDone = 0;
    std::size_t rowsTotal = 0;
    std::size_t framesDone = 0;
    std::size_t framesTotal = 0;
    std::size_t tablesEnded = 0;
    std::size_t tables = 0;
};

class ParallelTableWriter {
public:
    using Time = ParallelTablePacer::Time;
    // Any steady clock, as a duration since a fixed point. An answer's time
    // is rounded up to the millisecond and a step's down, so no pause ends
    // early by the rounding.
    using Clock = std::function<std::chrono::nanoseconds()>;
    // The steady clock as a duration since its epoch.
    static std::chrono::nanoseconds SteadyNow();

    // tables: one per controller, frames as BuildCameraTableSettings makes
    // them; a table without frames is Written at once.
    ParallelTableWriter(std::vector<PacedTable> tables, TableWriteTimings timings, TableFrameLink& link,
                        Clock clock = &ParallelTableWriter::SteadyNow);
    ParallelTableWriter(const ParallelTableWriter&) = delete;
    ParallelTableWriter& operator=(const ParallelTableWriter&) = delete;

    // Any thread: an acknowledgement or refusal from this controller (MAC
    // in any case), stamped with the clock as it is handed over.
    void Answer(const std::string& controllerMac, bool acknowledged, const std::string& note);
    // Any thread: every table still writing ends as Cancelled at the next
    // Step (Run returns soon after).
    void Cancel();

    // The writer's thread: takes the answers handed over, ends what is
    // overdue, sends every frame now due. The time to step again without
    // an answer arriving; none once Finished.
    std::optional<Time> Step();
    // Every table ended, and the grace after each table's last answer over.
    bool Finished() const;

    // Steps with the steady clock until Finished, waiting for the next
    // wake-up or an answer. `between` is called on the writer's thread after
    // every step and at least every `tick`, with the progress; returning
    // false cancels (Ctrl+C, the window's Cancel). Returns the outcomes.
    std::vector<ControllerWriteOutcome> Run(const std::function<bool(const TableWriteProgress&)>& between,
                                            std::chrono::milliseconds tick = std::chrono::milliseconds(20));

    // Any thread: a snapshot of the progress.
    TableWriteProgress Progress() const;
    // Where each table stands, in the order given (final once Finished).
    std::vector<ControllerWriteOutcome> Outcomes() const;

private:
    struct Arrival {
        std::string mac;  // lower case
        bool acknowledged = false;
        std::string note;
        Time at{0};
    };
    struct Lane {
        ControllerWriteOutcome outcome;
        std::vector<std::size_t> rowsOfFrame;
        AnswerEvidence evidence;     // the answers to the frame last answered
        bool answeredOnce = false;   // a frame of this table was answered
        bool ended = false;          // the outcome is final, grace included
        Time graceUntil{0};          // Written: answers still weighed until then
    };
    void TakeArrival(const Arrival& arrival);
    void EndLane(std::size_t table, TableWriteResult result);
    void SyncFromPacer(Time now);
    std::optional<std::size_t> LaneOf(const std::string& lowerMac) const;
    TableWriteProgress ProgressLocked() const;

    ParallelTablePacer pacer_;
    TableWriteTimings timings_;
    TableFrameLink& link_;
    Clock clock_;

    mutable std::mutex mutex_;  // guards inbox_, cancelled_ and lanes_
    std::condition_variable wake_;
    std::vector<Arrival> inbox_;
    bool cancelled_ = false;
    std::vector<Lane> lanes_;
};

}  // namespace korvo
