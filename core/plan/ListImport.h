// File > Import on the Camera and Controller pages: a list file (what
// Export writes) or a site plan (plan/SitePlan.h) loaded into the page's
// grid as edits, each device found by its MAC address.
//
// Which rows become which edits:
//   - only the plan's rows of the page's kind count (a camera list on the
//     Controller page gives nothing but the count of rows of the other
//     kind);
//   - a plan row is matched with the grid row of the same MAC address
//     (letter case ignored, Validator::IsSameMacAddress); the first such
//     grid row when a MAC address is listed twice;
//   - of the name, IP address, subnet mask and gateway, a cell the plan
//     leaves empty keeps its text, a cell whose text already is the plan's
//     value (addresses compared as their four numbers) is no edit, any
//     other becomes the plan's value (addresses written "%d.%d.%d.%d");
//   - a device without a mask and gateway of its own (the gateway rule,
//     Validator::TakesMaskAndGateway of the row's version) keeps those two
//     cells whatever the plan says: they cannot be written to it; the row
//     says so (maskGatewayKept);
//   - a grid row with at least one edit is ticked; one without is left as
//     it is (neither ticked nor unticked);
//   - a plan row of the page's kind whose MAC address is on no grid row did
//     not answer: it is named (line, MAC address, name as planned).
// A plan with problems loads nothing; the problems are said, every one,
// with their line and column (PlanProblemsText).
//
// Threading: plain functions on values; any thread.
// Tested in: tests/core/plan/test_list_import.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lists/DeviceListCsv.h"
#include "plan/SitePlan.h"
#include "texts/StringTable.h"

namespace korvo {

// The most of a file Import reads: a plan of a whole site is some
// kilobytes.
inline constexpr std::size_t kListImportFileMaxBytes = 16u * 1024 * 1024;

// One grid row as the page shows it.
struct ListImportGridRow {
    std::string mac;
    std::string name;
    std::string ip;
    std::string mask;
    std::string gateway;
    std::string version;
};

enum class ListImportCell { Name, Ip, Mask, Gateway };

struct ListImportEdit {
    int row = 0;  // index into the grid rows given
    ListImportCell cell = ListImportCell::Name;
    std::string text;  // the cell's new text
    bool operator==(const ListImportEdit&) const = default;
};

// A planned device of the page's kind that is on no grid row.
struct ListImportNotAnswered {
    int line = 0;
    std::string mac;
    std::string name;
    bool operator==(const ListImportNotAnswered&) const = default;
};

struct ListImportResult {
    std::vector<ListImportEdit> edits;            // in grid row order, then name, IP, mask, gateway
    std::vector<int> rowsToTick;                  // ascending
    std::vector<int> maskGatewayKept;             // rows whose mask or gateway the plan would change but cannot
    std::vector<ListImportNotAnswered> notAnswered;  // in plan order
    int matchedRows = 0;      // plan rows of the page's kind found on the grid
    int otherKindRows = 0;    // plan rows of the other kind (not looked at)
};

// The edits a plan without problems makes on the grid rows.
ListImportResult ImportPlanIntoList(const SitePlan& plan, DeviceListKind pageKind,
                                    const std::vector<ListImportGridRow>& rows);

// ---- what the window says ----

// "Line 4, IP Address: not an IP address \"1.2.3\"", one line per problem,
// every problem, in the language given (cells and columns as shown text).
std::string PlanProblemText(const PlanProblem& problem, UiLanguage language);
// The message of a file with problems: the heading (its "%s" the count),
// then every problem.
std::string PlanProblemsText(const SitePlan& plan, UiLanguage language,
                             TextId heading = TextId::ImportPlanProblems);
// The message naming the planned devices that did not answer, one line
// each; empty when every one answered.
std::string NotAnsweredText(const ListImportResult& result, UiLanguage language);
// The status bar's text after an import: rows edited, devices not answered.
std::string ImportedStatusText(const ListImportResult& result, UiLanguage language);

}  // namespace korvo
