// Fix all stale rows: every camera table row that holds an address where
// its camera no longer answers, while the camera (by its MAC address)
// answers at another, rewritten to where it answers now: one table write
// per controller, the row's camera and name kept. The plan is made from
// one discovery and every controller's table; the same reading taken again
// verifies it. A camera answered for twice is no evidence of where it is
// (model/AnswerEvidence.h ReplyIsEvidence): its rows are left alone. The
// window's Fix all stale rows and korvoctl check --fix-stale use these
// rules and send the frames themselves.
// Tested in: tests/core/site/test_stale_row_fix.cpp.
#pragma once

#include <cstddef>
#include <vector>

#include "site/SiteCheck.h"

namespace korvo {

struct StaleRow {
    int tableIndex = 0;       // 0 to 111
    CameraTableEntry before;  // the row as read
    Address4 after{};         // where its camera answers now
};

struct StaleRowWrite {
    DeviceRecord controller;
    std::vector<StaleRow> rows;  // in table order
};

struct StaleRowPlan {
    std::vector<StaleRowWrite> writes;            // the controllers with stale rows, in answer order
    std::vector<DeviceRecord> writeProtected;     // those among them that are write protected
    std::size_t RowCount() const;
    bool Empty() const { return writes.empty(); }
    // Refused before anything is sent: a controller to write is write protected.
    bool Refused() const { return !writeProtected.empty(); }
};

StaleRowPlan PlanStaleRowFix(const SiteInput& site);

// One rewritten row that a fresh reading does not show (its table not read
// whole counts as every one of its rows).
struct StaleRowMismatch {
    DeviceRecord controller;
    int tableIndex = 0;
    Address4 wanted{};
};

std::vector<StaleRowMismatch> VerifyStaleRowFix(const StaleRowPlan& plan, const SiteInput& after);

}  // namespace korvo
