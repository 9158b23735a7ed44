// Undo of the last change: which batch of the journal is undone next and,
// for each of its changes, what is sent. The batch undone is the newest one
// that holds a change that may have taken effect (verified, not verified,
// no answer or outcome unknown) and that no verified undo has restored yet;
// undoing again goes on to the batch before it. Undos are never undone.
//
// A change is restored only where the device still has what the change
// set: values that differ from both the change's before and after were set
// by somebody else since, and are not touched without asking. A device or
// table row that did not answer the fresh reading cannot be compared and is
// left out, with that reason.
// Tested in: tests/core/sitefile/test_undo_plan.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sitefile/SiteFile.h"

namespace korvo {

enum class UndoStep {
    Restore,        // the device has the change's after: its before is sent
    AlreadyBefore,  // the device has the change's before again: nothing to send
    ChangedSince,   // other values than after and before: sent only when the operator says so
    NotAnswering,   // the device (or the row's controller) is not in the fresh reading
    NothingSent,    // a replacement's own entry: its settings and rows are undone as changes of their own
};

// "restore", "already as before", "changed since", "not answering", "nothing to send".
const char* UndoStepName(UndoStep step);

struct UndoItem {
    JournalEntry change;
    UndoStep step = UndoStep::Restore;
    JournalValues current;  // as the fresh reading has it (empty when not answering)
};

struct UndoPlan {
    std::int64_t batch = 0;  // 0: nothing left to undo
    std::vector<UndoItem> items;
    // True when a change would overwrite values somebody else set.
    bool NeedsAsking() const;
    // The undo's own changes, to be journaled before they are sent: one per
    // item to send (Restore, and ChangedSince when the operator agreed),
    // kind Undo, from the current values back to the change's before.
    std::vector<JournalIntent> Intents(bool includeChangedSince) const;
    // The changes whose device has their before again (AlreadyBefore): kept
    // in the journal as undos that sent nothing, so that undoing again goes
    // on to the batch before.
    std::vector<JournalIntent> AlreadyBeforeIntents() const;
};

// The fresh reading the plan compares against: the devices that answered a
// discovery and the tables read with it.
struct UndoReading {
    std::vector<DeviceRecord> devices;  // cameras and controllers
    std::vector<SnapshotTable> tables;
};

// The values of a journal entry's device (or table row) in the reading.
std::optional<JournalValues> CurrentValues(const JournalIntent& change, const UndoReading& reading);

// The values of an undo's device (tableIndex -1) or table row in a reading,
// as the journal keeps them (an empty row: all empty); none when the device
// or the row's controller is not in the reading.
std::optional<JournalValues> UndoValuesNow(const JournalIntent& undo, const UndoReading& reading);
// True when `now` holds what the undo restores: name and addresses of a
// device, name, address and MAC of a table row.
bool UndoRestored(const JournalIntent& undo, const JournalValues& now);

// The next batch to undo in this journal (every visit's, in the order
// written), compared with the reading.
UndoPlan PlanUndo(const std::vector<JournalEntry>& journal, const UndoReading& reading);

}  // namespace korvo
