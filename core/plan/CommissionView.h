// Site > Commission from plan... without windows: the comparison as the
// dialog shows it (each device's state, what differs, a missing camera's
// spare; the filter by state and words; the counts), what is sent (the
// settings of every device whose values differ, in one exchange; the table
// frames of every controller, written side by side) and what the verifying
// reading makes of each planned device.
//
// Verified means verified: a planned device is verified only when the
// fresh discovery and table read find it as planned (the comparison's Done:
// it answered once, every planned value is its own, its table row holds
// it) and nothing sent to it or its controller was refused, unanswered or
// answered twice differently. A device that needed a new address is found
// by its MAC address at the new one.
//
// Threading: plain functions on values; any thread.
// Tested in: tests/core/plan/test_commission_view.cpp.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "plan/ParallelTableWriter.h"
#include "plan/PlanAgainstSite.h"
#include "plan/SitePlan.h"
#include "texts/StringTable.h"

namespace korvo {

// "Done", "To do", "Missing", "Unplanned" in the language.
const std::string& PlanStateText(PlanDeviceState state, UiLanguage language);

// One row of the dialog, texts as shown.
struct CommissionRow {
    PlanDeviceState state = PlanDeviceState::Done;
    int line = 0;            // the plan's line; 0 for an unplanned device
    std::string name;        // planned name, else the device's
    std::string mac;
    std::string ip;          // planned address ("10.231.0.12 \u2192 10.231.0.22" when it answers at another), else the device's
    std::string what;        // to do: what differs ("name, IP address, table row CTL01 Group1-1"); missing: the spare
};
std::vector<CommissionRow> CommissionRows(const SitePlan& plan, const PlanComparison& comparison,
                                          UiLanguage language);

// Which rows the dialog shows: the states ticked, and every word typed
// (letter case ignored) in the row's name, MAC address, IP address or text.
struct CommissionFilter {
    std::array<bool, 4> states{true, true, true, true};  // by PlanDeviceState
    std::string words;
};
bool CommissionRowShown(const CommissionRow& row, const CommissionFilter& filter);

// A device whose values differ: the setting that makes them the plan's
// (a value the plan leaves empty stays the device's own).
struct CommissionSetting {
    int line = 0;  // the plan's
    std::string mac;
    std::string frame;
    DeviceRecord before;
    DeviceRecord after;
};
std::vector<CommissionSetting> CommissionSettings(const SitePlan& plan, const PlanComparison& comparison);

// The settings the devices' software versions cannot take: a mask or
// gateway the plan changes on a device that has none of its own (the
// gateway rule, as Apply refuses it), one line each; with any, nothing
// should be sent.
std::vector<std::string> CommissionVersionProblems(const SitePlan& plan, const PlanComparison& comparison,
                                                   UiLanguage language);

// The frames of each controller's differing rows, one table per controller.
std::vector<PacedTable> CommissionTableFrames(const std::vector<PlanTableRows>& rows);

// What became of each planned device.
enum class CommissionVerdict { Verified, NotVerified, Missing };
struct CommissionOutcome {
    int line = 0;
    std::string name;
    std::string mac;
    CommissionVerdict verdict = CommissionVerdict::NotVerified;
    std::string why;  // not verified or missing: the reason in words
};
// What went wrong with what was sent, by MAC address (any case): a
// device's setting (refused, unanswered, two different answers), and a
// controller's table not written (its cameras whose rows were to change
// carry it).
struct CommissionFailures {
    std::map<std::string, std::string> settings;
    std::map<std::string, std::string> tables;
};
std::vector<CommissionOutcome> CommissionOutcomes(const SitePlan& plan, const PlanComparison& after,
                                                  const CommissionFailures& failures, UiLanguage language);

// The sentence of a table write that did not end written ("refused: <note>").
std::string TableWriteFailureText(const ControllerWriteOutcome& outcome, UiLanguage language);

// "37 of 120 done".
std::string CommissionProgressText(const TableWriteProgress& progress, UiLanguage language);

}  // namespace korvo
