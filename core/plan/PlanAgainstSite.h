// The site plan held against the site as it answers: one discovery and
// every controller's camera table, read in one pass. Each planned device is
//   - Done: it answered (once, so its reply is evidence), every value the
//     plan gives is the device's, and its table row (for a camera with a
//     controller and position) holds its name, MAC address and IP address;
//   - ToDo: it answered, and a value or its table row differs (or it
//     answered twice, so nothing it said counts as the site matching);
//   - Missing: its MAC address did not answer.
// Every device that answered and that the plan does not name is Unplanned.
// A missing planned camera is offered a replacement as the site check pairs
// them: an unplanned camera that no table names (a factory-fresh spare),
// either the one that answered at the planned IP address, or the only such
// camera when exactly one planned camera is missing.
//
// The wanted table row of a planned camera is its planned name, MAC address
// and planned IP address; a name or address the plan leaves empty is the
// camera's own as it answered (the row's own when the camera is missing).
// A camera's controller is the site's controller with that MAC address,
// else the controller the plan gives that name to, else the one answering
// with that name. What the site makes of the plan and the plan cannot be
// held against (a controller that did not answer or whose name is not
// unique, a position its layout does not have, a table that did not arrive,
// two cameras on one table row, a write-protected device or controller that
// would have to be written) is a problem of the plan's line, all of them at
// once; with any problem nothing should be sent.
//
// Threading: a plain function on values; any thread.
// Tested in: tests/core/plan/test_plan_against_site.cpp.
#pragma once

#include <string>
#include <vector>

#include "model/CameraTableLayout.h"
#include "plan/SitePlan.h"
#include "site/SiteCheck.h"
#include "texts/StringTable.h"

namespace korvo {

enum class PlanDeviceState { Done, ToDo, Missing, Unplanned };

// What differs between a planned device and the site (bits).
enum PlanDifference : unsigned {
    kPlanSame = 0,
    kPlanNameDiffers = 1u << 0,
    kPlanIpDiffers = 1u << 1,
    kPlanMaskDiffers = 1u << 2,
    kPlanGatewayDiffers = 1u << 3,
    kPlanTableRowDiffers = 1u << 4,
    kPlanAnsweredTwice = 1u << 5,
};

// A planned camera's row in its controller's table.
struct PlannedTableRow {
    std::string controllerMac;  // as the controller answered
    TableLayout layout = TableLayout::Entries100;
    int tableIndex = 0;
    CameraTableEntry now;     // the row as read
    CameraTableEntry wanted;  // name, MAC address, IP address as planned (tableIndex set)
};

struct PlanDeviceComparison {
    PlanDeviceState state = PlanDeviceState::Missing;
    int planRow = -1;    // index into SitePlan::rows; -1 for Unplanned
    std::string mac;     // the plan's text, or the device's for Unplanned
    DeviceListKind kind = DeviceListKind::Camera;  // the plan's, or what answered for Unplanned
    bool answered = false;
    DeviceRecord device;  // as it answered (answered only)
    unsigned differences = kPlanSame;  // ToDo: PlanDifference bits
    bool hasTableRow = false;
    PlannedTableRow tableRow;  // hasTableRow only
    // Missing: the spare offered as its replacement (empty: none);
    // Unplanned: the planned MAC address it is offered to replace.
    std::string replacement;
};

enum class PlanSiteError {
    ControllerNotFound,   // no controller answered with that MAC address or name
    ControllerAmbiguous,  // several controllers answer with that name
    TableNotRead,         // the controller's table did not arrive
    PositionNotInTable,   // the controller's layout has no such position
    SameTableRow,         // an earlier camera has that controller's table row
    DeviceWriteProtected,      // the device's values differ and it is write protected
    ControllerWriteProtected,  // the camera's table row differs and its controller is write protected
};

struct PlanSiteProblem {
    PlanSiteError error = PlanSiteError::ControllerNotFound;
    int line = 0;             // the plan's line
    std::string controller;   // the plan's Controller cell
    std::string position;     // the plan's Position cell as "GroupN-M" or the number
    int otherLine = 0;        // SameTableRow: the earlier camera's line
    bool operator==(const PlanSiteProblem&) const = default;
};

struct PlanComparison {
    // The plan's devices in plan order, then the unplanned ones in answer
    // order (cameras, then controllers).
    std::vector<PlanDeviceComparison> devices;
    std::vector<PlanSiteProblem> problems;
    bool Ok() const { return problems.empty(); }
    int Count(PlanDeviceState state) const;
};

PlanComparison ComparePlanWithSite(const SitePlan& plan, const SiteInput& site);

// The table rows to write, one list per controller in the order the
// controllers first appear in the plan, each list in table index order:
// every planned row of a ToDo camera whose table row differs.
struct PlanTableRows {
    std::string controllerMac;
    std::vector<PlannedTableRow> rows;
};
std::vector<PlanTableRows> TableRowsToWrite(const PlanComparison& comparison);

// "line 7, Controller \"HUB9\": no controller answered with this MAC address
// or name" and the like, for the operator, in the language asked for
// (korvoctl's are English; the window's in its own).
std::string DescribePlanSiteProblem(const PlanSiteProblem& problem, UiLanguage language = UiLanguage::English);

}  // namespace korvo
