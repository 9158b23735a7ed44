// Every control and dialog of the windows, one row each: its name, its
// control number (template and control numbers of the window layouts; the
// grid's number also goes into the log and its notifications) and the object
// name it is found by. Numbers repeat across dialogs (OK is 1 in each);
// object names do not.
#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <iterator>
#include <string_view>

// clang-format off
#define KORVO_CONTROLS(KORVO_CONTROL) \
    /* the main window */ \
    KORVO_CONTROL(MainWindow, 1000, "mainWindow") \
    KORVO_CONTROL(PageTabs, 1905, "pageTabs") \
    /* the grid of every page */ \
    KORVO_CONTROL(ListGrid, 1701, "listGrid") \
    /* the grid's in-place editors */ \
    KORVO_CONTROL(GridComboBox, 1702, "gridComboBox") \
    KORVO_CONTROL(GridLineEdit, 1703, "gridLineEdit") \
    /* Camera page */ \
    KORVO_CONTROL(CameraListPage, 1100, "cameraListPage") \
    KORVO_CONTROL(CameraListLabel, 1101, "cameraListLabel") \
    KORVO_CONTROL(CameraRefreshButton, 1102, "cameraRefreshButton") \
    KORVO_CONTROL(CameraIpAssignButton, 1103, "cameraIpAssignButton") \
    KORVO_CONTROL(CameraApplyButton, 1104, "cameraApplyButton") \
    /* Controller page */ \
    KORVO_CONTROL(ControllerListPage, 1200, "controllerListPage") \
    KORVO_CONTROL(ControllerListLabel, 1201, "controllerListLabel") \
    KORVO_CONTROL(ControllerRefreshButton, 1202, "controllerRefreshButton") \
    KORVO_CONTROL(ControllerIpAssignButton, 1203, "controllerIpAssignButton") \
    KORVO_CONTROL(ControllerApplyButton, 1204, "controllerApplyButton") \
    /* Camera Table page */ \
    KORVO_CONTROL(CameraTablePage, 1300, "cameraTablePage") \
    KORVO_CONTROL(TableControllerLabel, 1301, "tableControllerLabel") \
    KORVO_CONTROL(TableControllerChoice, 1302, "tableControllerChoice") \
    KORVO_CONTROL(TableMacLabel, 1303, "tableMacLabel") \
    KORVO_CONTROL(TableMacText, 1304, "tableMacText") \
    KORVO_CONTROL(TableFilterGroup, 1305, "tableFilterGroup") \
    KORVO_CONTROL(TableUnusedRadio, 1306, "tableUnusedRadio") \
    KORVO_CONTROL(TableNameFrame, 1307, "tableNameFrame") \
    KORVO_CONTROL(TableNameRadio, 1308, "tableNameRadio") \
    KORVO_CONTROL(TableNameFilterEdit, 1309, "tableNameFilterEdit") \
    KORVO_CONTROL(TableIpFrame, 1310, "tableIpFrame") \
    KORVO_CONTROL(TableIpRadio, 1311, "tableIpRadio") \
    KORVO_CONTROL(TableIpStartEdit, 1312, "tableIpStartEdit") \
    KORVO_CONTROL(TableIpDash, 1313, "tableIpDash") \
    KORVO_CONTROL(TableIpEndEdit, 1314, "tableIpEndEdit") \
    KORVO_CONTROL(TableRefreshButton, 1315, "tableRefreshButton") \
    KORVO_CONTROL(TableAutoAssignButton, 1316, "tableAutoAssignButton") \
    KORVO_CONTROL(TableCopyButton, 1317, "tableCopyButton") \
    KORVO_CONTROL(TableClearButton, 1318, "tableClearButton") \
    KORVO_CONTROL(TableApplyButton, 1319, "tableApplyButton") \
    /* Auto camera assign dialog */ \
    KORVO_CONTROL(AssignDialog, 1400, "cameraAssignDialog") \
    KORVO_CONTROL(AssignHeading, 1003, "assignHeading") \
    KORVO_CONTROL(AssignFromEdit, 1401, "assignFromEdit") \
    KORVO_CONTROL(AssignByNameRadio, 1402, "assignByNameRadio") \
    KORVO_CONTROL(AssignByRangeRadio, 1403, "assignByRangeRadio") \
    KORVO_CONTROL(AssignToEdit, 1405, "assignToEdit") \
    KORVO_CONTROL(AssignRangeLabel, 1406, "assignRangeLabel") \
    KORVO_CONTROL(AssignFromLabel, 1407, "assignFromLabel") \
    KORVO_CONTROL(AssignToLabel, 1408, "assignToLabel") \
    KORVO_CONTROL(AssignOkButton, 1, "assignOkButton") \
    KORVO_CONTROL(AssignCancelButton, 2, "assignCancelButton") \
    /* Table information copy dialog */ \
    KORVO_CONTROL(CopyDialog, 1500, "tableCopyDialog") \
    KORVO_CONTROL(CopyHeading, 1000, "copyHeading") \
    KORVO_CONTROL(CopyDestinationChoice, 1502, "copyDestinationChoice") \
    KORVO_CONTROL(CopySourceChoice, 1503, "copySourceChoice") \
    KORVO_CONTROL(CopyOkButton, 1001, "copyOkButton") \
    KORVO_CONTROL(CopyCancelButton, 1002, "copyCancelButton") \
    /* Auto IP assign dialog */ \
    KORVO_CONTROL(AutoIpDialog, 1600, "autoIpDialog") \
    KORVO_CONTROL(AutoIpHeading, 1004, "autoIpHeading") \
    KORVO_CONTROL(AutoIpRangeLabel, 1005, "autoIpRangeLabel") \
    KORVO_CONTROL(AutoIpFromLabel, 1006, "autoIpFromLabel") \
    KORVO_CONTROL(AutoIpToLabel, 1007, "autoIpToLabel") \
    KORVO_CONTROL(AutoIpFromEdit, 1601, "autoIpFromEdit") \
    KORVO_CONTROL(AutoIpToEdit, 1602, "autoIpToEdit") \
    KORVO_CONTROL(AutoIpOkButton, 1, "autoIpOkButton") \
    KORVO_CONTROL(AutoIpCancelButton, 2, "autoIpCancelButton") \
    /* message box after a language change */ \
    KORVO_CONTROL(LanguageMessageBox, 135, "languageMessageBox") \
    KORVO_CONTROL(MessageIcon, 131, "messageIcon") \
    KORVO_CONTROL(MessageText, 1008, "messageText") \
    KORVO_CONTROL(MessageOkButton, 1, "messageOkButton") \
    /* the main window's Network menu */ \
    KORVO_CONTROL(NetworkMenu, 30100, "networkMenu") \
    KORVO_CONTROL(SimulationItem, 30101, "simulationItem") \
    /* the status bar's simulation pane */ \
    KORVO_CONTROL(SimulationPane, 30102, "simulationPane") \
    /* the Site menu's findings dialog */ \
    KORVO_CONTROL(SiteFindingsDialog, 2000, "siteFindingsDialog") \
    KORVO_CONTROL(SiteFindingsSummary, 2001, "siteFindingsSummary") \
    KORVO_CONTROL(SiteFindingsList, 2002, "siteFindingsList") \
    KORVO_CONTROL(SiteFilterErrors, 2003, "siteFilterErrors") \
    KORVO_CONTROL(SiteFilterWarnings, 2004, "siteFilterWarnings") \
    KORVO_CONTROL(SiteFilterNotes, 2005, "siteFilterNotes") \
    KORVO_CONTROL(SiteFilterText, 2006, "siteFilterText") \
    KORVO_CONTROL(SiteGoToButton, 2007, "siteGoToButton") \
    KORVO_CONTROL(SiteFixButton, 2008, "siteFixButton") \
    KORVO_CONTROL(SiteFindingDetail, 2009, "siteFindingDetail") \
    KORVO_CONTROL(SiteCloseButton, 2, "siteCloseButton") \
    KORVO_CONTROL(SiteFixStaleButton, 2010, "siteFixStaleButton") \
    /* the Site menu's Compare with handover dialog */ \
    KORVO_CONTROL(SiteCompareDialog, 2500, "siteCompareDialog") \
    KORVO_CONTROL(SiteCompareSummary, 2501, "siteCompareSummary") \
    KORVO_CONTROL(SiteCompareList, 2502, "siteCompareList") \
    /* the Site menu's Replace a camera dialog */ \
    KORVO_CONTROL(SiteReplaceDialog, 2100, "siteReplaceDialog") \
    KORVO_CONTROL(SiteOldCameraChoice, 2101, "siteOldCameraChoice") \
    KORVO_CONTROL(SiteNewCameraChoice, 2102, "siteNewCameraChoice") \
    KORVO_CONTROL(SiteBeforeAfter, 2103, "siteBeforeAfter") \
    KORVO_CONTROL(SiteReplaceRows, 2104, "siteReplaceRows") \
    KORVO_CONTROL(SiteReplaceProblem, 2105, "siteReplaceProblem") \
    KORVO_CONTROL(SiteReplaceOkButton, 1, "siteReplaceOkButton") \
    KORVO_CONTROL(SiteReplaceCancelButton, 2, "siteReplaceCancelButton") \
    /* the Site menu's Commission from plan dialog */ \
    KORVO_CONTROL(CommissionDialog, 2500, "commissionDialog") \
    KORVO_CONTROL(CommissionSummary, 2501, "commissionSummary") \
    KORVO_CONTROL(CommissionList, 2502, "commissionList") \
    KORVO_CONTROL(CommissionFilterDone, 2503, "commissionFilterDone") \
    KORVO_CONTROL(CommissionFilterToDo, 2504, "commissionFilterToDo") \
    KORVO_CONTROL(CommissionFilterMissing, 2505, "commissionFilterMissing") \
    KORVO_CONTROL(CommissionFilterUnplanned, 2506, "commissionFilterUnplanned") \
    KORVO_CONTROL(CommissionFilterText, 2507, "commissionFilterText") \
    KORVO_CONTROL(CommissionReplaceButton, 2508, "commissionReplaceButton") \
    KORVO_CONTROL(CommissionOkButton, 1, "commissionOkButton") \
    KORVO_CONTROL(CommissionCancelButton, 2, "commissionCancelButton") \
    /* the list pages' filter box and Rename ticked rows */ \
    KORVO_CONTROL(ListFilterBar, 2200, "listFilterBar") \
    KORVO_CONTROL(ListFilterEdit, 2201, "listFilterEdit") \
    KORVO_CONTROL(ListFilterNote, 2202, "listFilterNote") \
    KORVO_CONTROL(RenameDialog, 2300, "renameDialog") \
    KORVO_CONTROL(RenamePatternEdit, 2301, "renamePatternEdit") \
    KORVO_CONTROL(RenameStepBox, 2302, "renameStepBox") \
    KORVO_CONTROL(RenamePreview, 2303, "renamePreview") \
    KORVO_CONTROL(RenameProblem, 2304, "renameProblem") \
    KORVO_CONTROL(RenameOkButton, 1, "renameOkButton") \
    KORVO_CONTROL(RenameCancelButton, 2, "renameCancelButton") \
    /* wait window */ \
    KORVO_CONTROL(WaitDialog, 1800, "waitDialog") \
    KORVO_CONTROL(WaitMessage, 1801, "waitMessage") \
    KORVO_CONTROL(WaitProgress, 1802, "waitProgress") \
    /* a list page's grid after a discovery no device answered */ \
    KORVO_CONTROL(ListNothingFound, 2400, "listNothingFound") \
    /* About box */ \
    KORVO_CONTROL(AboutDialog, 100, "aboutDialog") \
    KORVO_CONTROL(AboutIcon, 131, "aboutIcon") \
    KORVO_CONTROL(AboutVersionLine, 1901, "aboutVersionLine") \
    KORVO_CONTROL(AboutSecondLine, 1902, "aboutSecondLine") \
    KORVO_CONTROL(AboutOkButton, 1, "aboutOkButton") \

// clang-format on

namespace korvo {

// The enumerators are generated from the rows of KORVO_CONTROLS and count up from 0 in row order:
// MainWindow is 0, PageTabs 1, ListGrid 2. These values are array positions, not control numbers;
// ListGrid has the value 2 but the number 1701. To add a control, add one row above the blank line
// that ends the macro; the enum and the table both pick it up.
enum class ControlId {
// Takes the name and drops the other two arguments. The comma after the last enumerator is legal
// in an enum, so the last row needs no special form.
#define KORVO_CONTROL_ID(name, number, objectName) name,
    KORVO_CONTROLS(KORVO_CONTROL_ID)
#undef KORVO_CONTROL_ID
};

// One row of the table in a form the compiler can evaluate: plain values and a pointer to a string
// literal, which lives as long as the program.
struct ControlEntry {
    // Repeats the row's own position. Lookups never read it; it is there so that
    // ControlTableInOrder can compare it with the index.
    ControlId id;
    // Not a key for the whole table: 1 belongs to the OK button of several dialogs, 131 to both
    // MessageIcon and AboutIcon, and 1000 to both MainWindow and CopyHeading. A search by number
    // has to be limited to one dialog.
    int number;
    // Unique over the whole table, which the compile-time check enforces, so a search from any
    // parent cannot confuse two controls of this table.
    const char* objectName;
};

// Being inline, the array is one object shared by every source file that includes this header;
// being constexpr, it can be read in the static_assert below. Its length follows from the number
// of rows.
inline constexpr ControlEntry kControls[] = {
#define KORVO_CONTROL_ROW(name, number, objectName) {ControlId::name, number, objectName},
    KORVO_CONTROLS(KORVO_CONTROL_ROW)
#undef KORVO_CONTROL_ROW
};

// Checks the two rules that the lookups rely on: row i holds the control whose value is i, and no
// object name occurs twice. It runs inside the static_assert, so a broken table stops the build
// and costs nothing at run time.
constexpr bool ControlTableInOrder()
{
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        // ControlNumber and ControlName index the array with the enum value and do not search. If
        // two rows changed places in the array but not in the enum, both functions would answer
        // with the other control's data.
        if (kControls[i].id != static_cast<ControlId>(i)) {
            return false;
        }
        // Comparing with the earlier rows is enough, since each pair is then met once, when i
        // reaches the later of the two.
        for (std::size_t j = 0; j < i; ++j) {
            // The string_view makes this a comparison of characters. Two const char* compared with
            // == would compare addresses, which says nothing about equal text.
            if (std::string_view(kControls[i].objectName) == kControls[j].objectName) {
                return false;
            }
        }
    }
    return true;
}
static_assert(ControlTableInOrder(), "one row per control, each object name once");

// Control number of a control.
constexpr int ControlNumber(ControlId id)
{
    // There is no range check, so id must be a real enumerator. For ListGrid this reads
    // kControls[2] and gives 1701; casting the control number 1701 to ControlId instead would read
    // far beyond the array.
    return kControls[static_cast<std::size_t>(id)].number;
}

// Object name of a control, as finders look it up.
inline QString ControlName(ControlId id)
{
    // The names in the table are plain ASCII, so Latin-1 conversion keeps them exactly. Each call
    // builds a new QString, and the same precondition on id holds as in ControlNumber.
    return QString::fromLatin1(kControls[static_cast<std::size_t>(id)].objectName);
}

// Gives a widget or dialog its object name; returns it for chaining.
template <class Object>
Object* SetControlName(Object* object, ControlId id)
{
    // The object is dereferenced at once, so it must not be null. The template returns the
    // caller's own pointer type, which lets a freshly created widget be named and stored in one
    // expression without a cast. Ownership stays where it was.
    object->setObjectName(ControlName(id));
    return object;
}

}  // namespace korvo
