#include "plan/ParallelTableWriter.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "model/AsciiCase.h"
#include "protocol/Frames.h"

namespace korvo {

const char* TableWriteResultText(TableWriteResult result)
{
    switch (result) {
    case TableWriteResult::Writing:
        return "writing";
    case TableWriteResult::Written:
        return "written";
    case TableWriteResult::Refused:
        return "refused";
    case TableWriteResult::Unanswered:
        return "no answer";
    case TableWriteResult::NotSent:
        return "not sent";
    case TableWriteResult::NotVerified:
        return "not verified";
    case TableWriteResult::Cancelled:
        break;
    }
    return "cancelled";
}

std::chrono::nanoseconds ParallelTableWriter::SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// The pacer's pause after an acknowledgement is the grace, in which a
// second answer is still weighed, and then the configured pause: the
// spacing a single table write has.
ParallelTableWriter::ParallelTableWriter(std::vector<PacedTable> tables, TableWriteTimings timings,
                                         TableFrameLink& link, Clock clock)
    : pacer_(tables, timings.response, timings.pause + timings.grace),
      timings_(timings),
      link_(link),
      clock_(std::move(clock))
{
    lanes_.reserve(tables.size());
    for (const PacedTable& table : tables) {
        Lane lane;
        lane.outcome.controllerMac = table.controllerMac;
        lane.outcome.frames = table.frames.size();
        for (const std::string& frame : table.frames) {
            lane.rowsOfFrame.push_back(CameraTableSettingRowsOf(frame).size());
            lane.outcome.rows += lane.rowsOfFrame.back();
        }
        if (table.frames.empty()) {
            lane.outcome.result = TableWriteResult::Written;
            lane.ended = true;
        }
        lanes_.push_back(std::move(lane));
    }
}

void ParallelTableWriter::Answer(const std::string& controllerMac, bool acknowledged, const std::string& note)
{
    Arrival arrival{AsciiLower(controllerMac), acknowledged, note, std::chrono::ceil<Time>(clock_())};
    {
        std::lock_guard<std::mutex> guard(mutex_);
        inbox_.push_back(std::move(arrival));
    }
    wake_.notify_all();
}

void ParallelTableWriter::Cancel()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        cancelled_ = true;
    }
    wake_.notify_all();
}

std::optional<std::size_t> ParallelTableWriter::LaneOf(const std::string& lowerMac) const
{
    for (std::size_t i = 0; i < pacer_.TableCount(); ++i) {
        if (AsciiLower(pacer_.Table(i).controllerMac) == lowerMac)
            return i;
    }
    return std::nullopt;
}

void ParallelTableWriter::EndLane(std::size_t table, TableWriteResult result)
{
    Lane& lane = lanes_[table];
    pacer_.Stop(table);
    lane.outcome.result = result;
    lane.outcome.stoppedAt = lane.outcome.framesAcknowledged;
    lane.ended = true;
}

void ParallelTableWriter::TakeArrival(const Arrival& arrival)
{
    const std::optional<std::size_t> found = LaneOf(arrival.mac);
    if (!found)
        return;  // not a controller being written: nothing of this writer's
    const std::size_t table = *found;
    Lane& lane = lanes_[table];
    if (lane.ended)
        return;
    const bool taken = arrival.acknowledged ? pacer_.Acknowledged(table, arrival.at)
                                            : pacer_.Refused(table, arrival.at);
    if (taken) {
        // The answer to the frame just sent: its evidence starts anew.
        lane.evidence = AnswerEvidence();
        lane.evidence.Add(arrival.acknowledged, arrival.note);
        lane.answeredOnce = true;
        if (!arrival.acknowledged)
            lane.outcome.note = arrival.note;
        if (pacer_.Progress(table).state != PacedTableState::Writing)
            lane.graceUntil = arrival.at + timings_.grace;
        return;
    }
    if (!lane.answeredOnce)
        return;  // an answer to nothing this writer sent
    // Weighed with the answer to the frame last answered: the same again (a
    // repeated datagram) is nothing; a different one means somebody else
    // answered as well, and the table is not verified.
    lane.evidence.Add(arrival.acknowledged, arrival.note);
    if (lane.evidence.Verdict() == AnswerVerdict::Conflicting) {
        lane.outcome.conflict = ConflictReason(lane.evidence, nullptr);
        lane.outcome.framesAcknowledged = pacer_.Progress(table).acknowledged;
        if (lane.outcome.framesAcknowledged > 0 && pacer_.Progress(table).state != PacedTableState::Refused)
            --lane.outcome.framesAcknowledged;  // the contested frame is not acknowledged
        lane.outcome.rowsAcknowledged = 0;
        for (std::size_t f = 0; f < lane.outcome.framesAcknowledged; ++f)
            lane.outcome.rowsAcknowledged += lane.rowsOfFrame[f];
        EndLane(table, TableWriteResult::NotVerified);
    }
}

void ParallelTableWriter::SyncFromPacer(Time now)
{
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        Lane& lane = lanes_[i];
        if (lane.ended)
            continue;
        const PacedTableProgress progress = pacer_.Progress(i);
        lane.outcome.framesAcknowledged = progress.acknowledged;
        lane.outcome.rowsAcknowledged = 0;
        for (std::size_t f = 0; f < progress.acknowledged; ++f)
            lane.outcome.rowsAcknowledged += lane.rowsOfFrame[f];
        switch (progress.state) {
        case PacedTableState::Writing:
        case PacedTableState::Stopped:
            break;
        case PacedTableState::Unanswered:
            lane.outcome.result = TableWriteResult::Unanswered;
            lane.outcome.stoppedAt = progress.stoppedAt;
            lane.ended = true;
            break;
        case PacedTableState::Written:
        case PacedTableState::Refused:
            // Final once the grace after the last answer is over.
            if (now >= lane.graceUntil) {
                lane.outcome.result = progress.state == PacedTableState::Written ? TableWriteResult::Written
                                                                                 : TableWriteResult::Refused;
                lane.outcome.stoppedAt = progress.stoppedAt;
                lane.ended = true;
            }
            break;
        }
    }
}

std::optional<ParallelTableWriter::Time> ParallelTableWriter::Step()
{
    const Time now = std::chrono::floor<Time>(clock_());
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<Arrival> arrivals;
    arrivals.swap(inbox_);
    for (const Arrival& arrival : arrivals)
        TakeArrival(arrival);
    if (cancelled_) {
        for (std::size_t i = 0; i < lanes_.size(); ++i) {
            if (lanes_[i].ended)
                continue;
            if (pacer_.Progress(i).state == PacedTableState::Writing)
                EndLane(i, TableWriteResult::Cancelled);
            else
                lanes_[i].graceUntil = now;  // its answer is in: the grace is cut short
        }
    }
    SyncFromPacer(now);
    if (!cancelled_) {
        while (const std::optional<PacedFrame> due = pacer_.NextFrame(now)) {
            const std::string mac = pacer_.Table(due->table).controllerMac;
            const std::string frame = pacer_.Table(due->table).frames[due->frame];
            // The link may hand the frame to another thread, which may hand
            // over an answer meanwhile: the lock is not held while sending.
            lock.unlock();
            const bool sent = link_.SendTableFrame(mac, frame);
            lock.lock();
            if (!sent) {
                lanes_[due->table].outcome.framesAcknowledged = pacer_.Progress(due->table).acknowledged;
                EndLane(due->table, TableWriteResult::NotSent);
            }
        }
        SyncFromPacer(now);
    }
    std::optional<Time> wake = pacer_.NextWakeUp();
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        if (!lanes_[i].ended && pacer_.Progress(i).state != PacedTableState::Writing &&
            (!wake || lanes_[i].graceUntil < *wake))
            wake = lanes_[i].graceUntil;
    }
    bool finished = true;
    for (const Lane& lane : lanes_)
        finished = finished && lane.ended;
    if (finished)
        return std::nullopt;
    return wake ? wake : std::optional<Time>(now);
}

bool ParallelTableWriter::Finished() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return std::all_of(lanes_.begin(), lanes_.end(), [](const Lane& lane) { return lane.ended; });
}

std::vector<ControllerWriteOutcome> ParallelTableWriter::Run(
    const std::function<bool(const TableWriteProgress&)>& between, std::chrono::milliseconds tick)
{
    for (;;) {
        const std::optional<Time> wake = Step();
        const bool goOn = between(Progress());
        if (!wake)
            break;
        if (!goOn) {
            Cancel();  // the next step ends every table still writing
            continue;
        }
        const Time until = std::min(*wake, std::chrono::ceil<Time>(SteadyNow()) + tick);
        const std::chrono::steady_clock::time_point deadline(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(until));
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_until(lock, deadline, [this] { return !inbox_.empty() || cancelled_; });
    }
    return Outcomes();
}

TableWriteProgress ParallelTableWriter::ProgressLocked() const
{
    TableWriteProgress progress;
    progress.tables = lanes_.size();
    for (const Lane& lane : lanes_) {
        progress.rowsDone += lane.outcome.rowsAcknowledged;
        progress.rowsTotal += lane.outcome.rows;
        progress.framesDone += lane.outcome.framesAcknowledged;
        progress.framesTotal += lane.outcome.frames;
        progress.tablesEnded += lane.ended ? 1 : 0;
    }
    return progress;
}

TableWriteProgress ParallelTableWriter::Progress() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return ProgressLocked();
}

std::vector<ControllerWriteOutcome> ParallelTableWriter::Outcomes() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<ControllerWriteOutcome> out;
    for (const Lane& lane : lanes_)
        out.push_back(lane.outcome);
    return out;
}

}  // namespace korvo
