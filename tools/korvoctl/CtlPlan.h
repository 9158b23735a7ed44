// Checking a plan (a camera or controller list file of wanted settings, or
// both lists in one file)
// against the devices found, with the rules the window tool's Apply uses,
// and the report of what became of each planned device.
#pragma once

#include <string>
#include <vector>

#include "model/DeviceRecord.h"
#include "lists/DeviceListCsv.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

enum class PlanAction {
    Send,       // differs from what the device reports: a setting request goes out
    Unchanged,  // the device reports the planned values already
    Skipped,    // left out: a problem was found and bad rows are skipped
};

struct PlanRow {
    DevicePlanEntry entry;
    bool found = false;
    DeviceRecord before;  // the device as discovered (found only)
    PlanAction action = PlanAction::Skipped;
    std::string frame;    // the request (Send only)
    DeviceAnswer answer;
    bool sent = false;
    bool verified = false;
    std::string verifyNote;  // what differs after the second discovery
    std::string skipReason;  // Skipped: the problems of the row's line, in words
};

// One problem of a plan, named by file line and field.
struct PlanProblem {
    int line = 0;
    std::string field;
    std::string text;
    std::string described;  // the reader's own description ("line N, Field: ..."), when it found the problem
    bool missingDevice = false;  // no device of the row's kind answered with its MAC address
};
std::string DescribePlanProblem(const std::string& file, const PlanProblem& problem);

// How far a run has come; the report is written at every stage, so a run
// ended by Ctrl+C leaves one that says what happened up to then.
enum class RunStage {
    Checked,      // nothing sent yet
    DryRun,       // checked only: nothing is sent
    Answering,    // the requests are out, answers are awaited
    Verifying,    // the answers are in, the second discovery runs
    Done,
    Interrupted,  // Ctrl+C: what had not happened will not
};

struct CheckedPlan {
    DeviceListKind kind = DeviceListKind::Camera;  // the first list's kind (DeviceListPlan::kind)
    bool mixed = false;                            // the file holds lists of both kinds
    RunStage stage = RunStage::Checked;
    std::vector<PlanRow> rows;             // the plan's rows without reader problems, in file order
    std::vector<PlanProblem> problems;     // reader and fleet problems, in line order
};

// The devices discovered and the PC's own address as the checks see them.
struct Fleet {
    std::vector<DeviceRecord> cameras;
    std::vector<DeviceRecord> controllers;
    // Addresses known to be in use (InquiryCycles::UsedAddresses: the PC
    // and the devices of one kind), as dotted texts. A planned address must
    // not be one of them unless the device holding it now is in the plan.
    std::vector<std::string> usedByOthers;
    std::string hostAddress;
    // Every other address of the PC (its other cards, a card's second
    // address), as dotted texts: a planned address must be none of them.
    std::vector<std::string> pcAddresses;
};

// Reads the plan lines and checks every row: the reader's rules, then the
// device must have answered (a camera row among the cameras, a controller
// row among the controllers) and be writable, the version rule (a device
// that takes no mask and gateway settings keeps its mask and gateway), and
// the planned address must not be the PC's, the current address of a device
// of either kind that is not in the plan, one of usedByOthers that no
// planned device frees, or another plan row's planned address. Rows with a
// problem are Skipped; the others Send or Unchanged.
CheckedPlan CheckPlan(const std::vector<std::string>& lines, const Fleet& fleet);

// After the second discovery: verified when the device, looked up among
// the devices of its row's kind, reports the planned name, IP address,
// subnet mask and gateway, and the evidence does not conflict: its answers
// to the setting were one answer, and it was not answered for twice in the
// second discovery (model/AnswerEvidence.h).
void VerifyPlan(CheckedPlan& plan, const std::vector<DeviceRecord>& camerasAfter,
                const std::vector<DeviceRecord>& controllersAfter);

// The report as CSV (CR LF) or JSON.
std::string PlanReportCsv(const CheckedPlan& plan);
std::string PlanReportJson(const CheckedPlan& plan);
// The per-device lines shown on the terminal.
// As wide as it needs when that fits `columns` (0: any width), else compact:
// line, MAC address, action, answer and verified on the device's line, the
// change and what the second discovery found indented below it.
std::string PlanSummaryTable(const CheckedPlan& plan, bool dryRun, int columns = 0);

}  // namespace korvo::ctl
