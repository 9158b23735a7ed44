// Replacing a failed camera in one step: the new camera takes the old one's
// name, address, mask and gateway (mask and gateway from the site's saved
// camera list when there is one, else from the first controller whose table
// names the old camera, else the new camera's own), and every table row
// that named the old MAC names the new one. The plan is made from one
// discovery and every controller's table; the same reading taken again
// afterwards verifies it. korvoctl replace and the window tool's Replace a
// camera use this one set of rules and send the frames themselves.
// Tested in: tests/core/site/test_site_replace.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "site/SiteCheck.h"

namespace korvo {

// The old camera's line of the site's saved camera list (texts as written).
struct SavedCamera {
    std::string name;
    std::string ip;
    std::string mask;
    std::string gateway;
};

// The rows of one controller's table that name the old camera.
struct ReplacementRows {
    DeviceRecord controller;
    std::vector<int> tableIndexes;  // ascending
};

enum class ReplacementRefusal {
    None,
    SameCamera,            // the old and the new MAC are one
    OldAnswered,           // the old camera answered: it is still there
    NewDidNotAnswer,       // the new camera did not answer
    NewWriteProtected,     // the new camera is write protected
    NothingKnownOfOld,     // no table names the old camera and no saved list holds it
    TableNotRead,          // a controller's table did not arrive: it may name the old camera
    ControllerWriteProtected,  // a controller whose table names the old camera is write protected
};

struct ReplacementPlan {
    ReplacementRefusal refusal = ReplacementRefusal::None;
    std::string oldMac;
    DeviceRecord fresh;  // the new camera as it answered
    // What the new camera gets (texts as they go into the setting).
    std::string name;
    std::string ip;
    std::string mask;
    std::string gateway;
    bool fromSavedList = false;
    std::vector<ReplacementRows> rows;
    // With TableNotRead or ControllerWriteProtected: the controller (its MAC
    // address and, when it answered, name).
    DeviceRecord refusedController;

    bool Ok() const { return refusal == ReplacementRefusal::None; }
};

// True when the two texts name one MAC address (letter case ignored).
bool SameMacAddress(const std::string& a, const std::string& b);

// The plan from a discovery and the tables read with it (site.tables by
// controller MAC); saved: the old camera's line of the saved list, if any.
// Checked before anything is sent: every refusal that can be foreseen (the
// new camera or a controller to rewrite write protected, a table that did
// not arrive) is the plan's, so nothing goes out half way.
ReplacementPlan PlanReplacement(const std::string& oldMac, const std::string& newMac, const SiteInput& site,
                                const std::optional<SavedCamera>& saved = std::nullopt);

// One table position that does not name the new camera after the writes.
struct ReplacementRowMismatch {
    DeviceRecord controller;
    int tableIndex = 0;
};

struct ReplacementCheck {
    bool cameraReports = false;  // the new camera answered with the new name and address, and only once
    // Two different replies came for the new camera's MAC address: its reply
    // is no evidence (model/AnswerEvidence.h ReplyIsEvidence).
    bool cameraAnsweredTwice = false;
    std::vector<ReplacementRowMismatch> rows;
    bool Verified() const { return cameraReports && rows.empty(); }
};

// The plan against a fresh discovery and table read. A new camera answered
// for twice does not report the replacement, whatever its first reply says.
ReplacementCheck VerifyReplacement(const ReplacementPlan& plan, const SiteInput& after);

// The candidates for the window's choice: old cameras are the MACs named in
// a table that did not answer (in table order, each once); new cameras are
// the spares: cameras that answered and that no table names (in answer
// order). A camera a table names is at work and is never offered, so the
// list may be empty.
std::vector<std::string> ReplaceableCameras(const SiteInput& site);
std::vector<std::string> ReplacementCandidates(const SiteInput& site);

// The controllers of the plan's rows that are write protected: their tables
// cannot be written, which the operator is told before being asked.
std::vector<DeviceRecord> WriteProtectedControllers(const ReplacementPlan& plan);

}  // namespace korvo
