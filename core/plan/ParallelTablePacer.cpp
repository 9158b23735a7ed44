#include "plan/ParallelTablePacer.h"

#include <utility>

namespace korvo {

ParallelTablePacer::ParallelTablePacer(std::vector<PacedTable> tables, Time response, Time pause)
    : response_(response), pause_(pause)
{
    tables_.reserve(tables.size());
    for (PacedTable& table : tables) {
        Lane lane;
        lane.table = std::move(table);
        if (lane.table.frames.empty()) {
            lane.step = Step::Done;
            lane.progress.state = PacedTableState::Written;
        }
        tables_.push_back(std::move(lane));
    }
}

void ParallelTablePacer::ExpireAnswers(Time now)
{
    for (Lane& lane : tables_) {
        if (lane.step == Step::AwaitingAnswer && now >= lane.due) {
            lane.step = Step::Done;
            lane.progress.state = PacedTableState::Unanswered;
            lane.progress.stoppedAt = lane.progress.acknowledged;
        }
    }
}

std::optional<PacedFrame> ParallelTablePacer::NextFrame(Time now)
{
    ExpireAnswers(now);
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < tables_.size(); ++i) {
        const Lane& lane = tables_[i];
        if (lane.step != Step::Ready || lane.due > now)
            continue;
        if (!first || lane.due < tables_[*first].due)
            first = i;
    }
    if (!first)
        return std::nullopt;
    Lane& lane = tables_[*first];
    lane.step = Step::AwaitingAnswer;
    lane.due = now + response_;
    return PacedFrame{*first, lane.progress.acknowledged};
}

bool ParallelTablePacer::Answer(std::size_t table, Time now, bool acknowledged)
{
    if (table >= tables_.size())
        return false;
    Lane& lane = tables_[table];
    // An answer after its deadline is no answer: the frame counts as
    // unanswered even when NextFrame has not yet been asked since.
    if (lane.step == Step::AwaitingAnswer && now >= lane.due)
        ExpireAnswers(now);
    if (lane.step != Step::AwaitingAnswer)
        return false;
    if (!acknowledged) {
        lane.step = Step::Done;
        lane.progress.state = PacedTableState::Refused;
        lane.progress.stoppedAt = lane.progress.acknowledged;
        return true;
    }
    ++lane.progress.acknowledged;
    if (lane.progress.acknowledged == lane.table.frames.size()) {
        lane.step = Step::Done;
        lane.progress.state = PacedTableState::Written;
        return true;
    }
    lane.step = Step::Ready;
    lane.due = now + pause_;
    return true;
}

bool ParallelTablePacer::Acknowledged(std::size_t table, Time now)
{
    return Answer(table, now, true);
}

bool ParallelTablePacer::Refused(std::size_t table, Time now)
{
    return Answer(table, now, false);
}

bool ParallelTablePacer::Stop(std::size_t table)
{
    if (table >= tables_.size() || tables_[table].step == Step::Done)
        return false;
    Lane& lane = tables_[table];
    lane.step = Step::Done;
    lane.progress.state = PacedTableState::Stopped;
    lane.progress.stoppedAt = lane.progress.acknowledged;
    return true;
}

std::optional<ParallelTablePacer::Time> ParallelTablePacer::NextWakeUp() const
{
    std::optional<Time> earliest;
    for (const Lane& lane : tables_) {
        if (lane.step == Step::Done)
            continue;
        if (!earliest || lane.due < *earliest)
            earliest = lane.due;
    }
    return earliest;
}

bool ParallelTablePacer::Finished() const
{
    for (const Lane& lane : tables_) {
        if (lane.step != Step::Done)
            return false;
    }
    return true;
}

PacedTableProgress ParallelTablePacer::Progress(std::size_t table) const
{
    return tables_[table].progress;
}

std::size_t ParallelTablePacer::AcknowledgedFrames() const
{
    std::size_t count = 0;
    for (const Lane& lane : tables_)
        count += lane.progress.acknowledged;
    return count;
}

std::size_t ParallelTablePacer::TotalFrames() const
{
    std::size_t count = 0;
    for (const Lane& lane : tables_)
        count += lane.table.frames.size();
    return count;
}

}  // namespace korvo
