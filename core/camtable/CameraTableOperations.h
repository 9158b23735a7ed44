// The operations of the Camera Table page without its widgets: Refresh, the
// controller choice, the filtered choice lists, Auto Assign, Copy, Clear and
// Apply, with the grid rebuilds they share and the table file's lines. The
// page owns one CameraTableOperations, implements CameraTableWindow for it
// and forwards its buttons and messages; the operations reach the data store
// through the main window's application messages.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "camtable/CameraTableRules.h"
#include "messages/MessageRecords.h"
#include "messages/Messages.h"
#include "model/DeviceRecord.h"
#include "model/EditedRows.h"
#include "platform/thread/MessageTransport.h"
#include "protocol/WaitMode.h"
#include "texts/TextIds.h"

namespace korvo {

// Columns of the page's grid.
enum CameraTableColumn : int {
    kTableColCheck = 0,
    kTableColGroup,
    kTableColName,
    kTableColMac,
    kTableColIp,
    kTableColMessage,
    kTableColumnCount
};

// One row of an Apply: cells name, MAC address, IP address as the
// controller last reported them (empty: never reported) and as sent.
struct TableRowChange {
    int tableIndex = 0;
    RowCells before;
    RowCells after;
};

// What the Apply did with a sent row; conflicting: a second, different
// answer came (nothing sent is verified); note: the device's refusal note.
struct TableRowSettled {
    int tableIndex = 0;
    RowOutcome outcome = RowOutcome::NotSent;
    bool conflicting = false;
    std::string note;
};

// The status bar pane the page's outcomes go to.
inline constexpr int kTableStatusPane = 2;

// What the assign dialog answered.
struct AssignRequest {
    enum class Mode { NameOrder, AddressRange };
    Mode mode = Mode::NameOrder;
    std::string startText;  // range start and end as the dialog took them
    std::string endText;
};

// One controller the copy dialog offers as source: its index and its text.
using CopySource = std::pair<int, std::string>;

// How a table setting wait ended. Frames go out one at a time, each only
// after the one before was acknowledged.
struct TableSettingWaitEnd {
    bool failed = false;
    int framesSent = 0;
    int framesAcknowledged = 0;  // the first ones, in order
    bool refused = false;        // the frame after them was refused
    // A second, different answer came for an acknowledged frame, while the
    // wait ran or within its grace time: nothing sent is verified.
    bool conflicting = false;
};

// What the operations need of the page around them.
class CameraTableWindow {
public:
    virtual ~CameraTableWindow() = default;

    // ---- controller choice and Filter group ----
    // Replaces the choice list by these texts without reporting a change;
    // a non-empty list has its first text chosen and takes the focus.
    virtual void ShowControllerChoices(const std::vector<std::string>& texts) = 0;
    // Position of the chosen text in the choice list, or -1.
    virtual int ChosenControllerPosition() const = 0;
    virtual std::string ChosenControllerText() const = 0;
    // Chooses a position without reporting a change.
    virtual void ChooseControllerSilently(int position) = 0;
    virtual std::string MacField() const = 0;
    virtual void SetMacField(const std::string& mac) = 0;
    virtual CameraFilter FilterSettings() const = 0;

    // ---- page and main window ----
    virtual bool UpdatesPending() const = 0;
    // Asks an OK/Cancel question; true for OK.
    virtual bool AskOkCancel(TextId text) = 0;
    virtual void SetStatusText(int pane, const std::string& text) = 0;
    virtual void ReportPageState(PageState state) = 0;
    // Runs the response wait for the frames with the mode's timings; true
    // when it timed out.
    virtual bool RunWait(TextId text, unsigned sendMessage, WaitMode mode, const std::vector<std::string>& frames) = 0;
    // The table setting's wait (WaitMode::TableSetting) and how far it got.
    virtual TableSettingWaitEnd RunSettingWait(const std::vector<std::string>& frames) = 0;
    // The table setting's response time in milliseconds.
    virtual int SettingResponseTime() const = 0;
    virtual void SetStatusToolTip(int pane, const std::string& text) = 0;
    // The assign dialog with the cameras' addresses; false when cancelled.
    virtual bool AskAssign(const std::vector<std::string>& addresses, AssignRequest& request) = 0;
    // The copy dialog; false when cancelled or no source was chosen.
    virtual bool AskCopySource(const std::vector<CopySource>& sources, const std::string& destination,
                               int& sourceIndex) = 0;

    // ---- grid (rows by display position) ----
    virtual int RowCount() const = 0;
    // Table index of the row at that position; -1 when there is none.
    virtual int TableIndexOfRow(int row) const = 0;
    virtual int RowOfTableIndex(int tableIndex) const = 0;
    virtual bool IsRowChecked(int row) const = 0;
    // With the check bookkeeping and its notification of the main window.
    virtual void SetRowChecked(int row, bool checked) = 0;
    // Without the bookkeeping; RecountChecks follows.
    virtual void SetRowCheckedSilently(int row, bool checked) = 0;
    virtual void RecountChecks() = 0;
    virtual void UncheckAll() = 0;
    // Device texts (bytes).
    virtual std::string CellText(int row, int column) const = 0;
    virtual void SetCellText(int row, int column, const std::string& text) = 0;
    // The Message column shows a UI text.
    virtual void SetMessageText(int row, const std::string& text) = 0;
    // The row carries the edited mark in its Message column, or no longer.
    virtual void SetRowEdited(int row, bool edited) = 0;
    // The row's tool tip saying why its write failed; empty: none.
    virtual void SetRowNote(int row, const std::string& note) = 0;
    // Message text of the row's status as the main window reports it.
    virtual std::string RowStatusText(int row) const = 0;
    virtual void RecolourRow(int row) = 0;
    virtual void ClearRows() = 0;
    // A row for the table index with its group text, the other cells empty.
    virtual void AppendRow(int tableIndex, const std::string& groupText) = 0;
    virtual void RepaintGrid() = 0;
    // Rows back in table order, without sort marks.
    virtual void ShowInTableOrder() = 0;
    virtual void ClearSelection() = 0;
    // An Apply's rows before their frames are sent (each as the controller
    // last reported it and as it goes out), and after the wait each row's
    // outcome: for the open site file's journal. Nothing by default.
    virtual void TableRowsSending(const DeviceRecord& /*controller*/, const std::vector<TableRowChange>& /*rows*/) {}
    virtual void TableRowsSettled(const std::vector<TableRowSettled>& /*rows*/) {}
};

class CameraTableOperations {
public:
    enum class GridMode { Empty, Stored, ClearChecked };

    CameraTableOperations(CameraTableWindow& window, platform::MessageTarget* mainWindow);

    // Controller whose camera table replies count.
    int TargetControllerIndex() const { return m_targetIndex; }
    int TableSize() const { return m_tableSize; }
    int GroupSize() const { return m_groupSize; }

    // ---- controller choice ----
    // Up to five controller records, shown as "name (a.b.c.d)"; the first
    // is chosen. Empty list: no choice.
    void SetControllerChoices(const std::vector<DeviceRecord>& controllers);
    void ClearControllerChoices();
    // The copy of the chosen controller's record; false when none.
    bool SelectedController(DeviceRecord& record) const;
    // Index (in the controller list) of the chosen controller, or -1.
    int SelectedControllerIndex() const;
    // The choice list moved to a position: the chosen controller's table is
    // read unless it is the one shown, or pending edits are kept (then the
    // list goes back to the shown controller).
    void ControllerChosen(int position);

    // ---- operations ----
    // Asks before pending edits are dropped, then reads the table.
    void Refresh();
    void RefreshWithoutQuestion();
    // The choice list of a value column (2, 3 or 4), narrowed by the filter.
    std::vector<CameraChoiceItem> FillChoices(int column);
    // Fills row (display position) from camera number n (0: nothing).
    void ApplyChosenCamera(int row, int cameraNumber);
    void AutoAssign();
    void Copy();
    void Clear();
    void Apply();

    // Rows whose cells differ from what the controller last reported (read
    // or acknowledged), ticked or not.
    int EditedRowCount() const;
    bool IsRowEdited(int row) const;

    // ---- grid and table file ----
    // "Group%d-%d" of a table index in the current layout.
    std::string GroupText(int tableIndex) const;
    // Rebuilds the grid; true when the clear-checked mode cleared a row.
    bool RebuildGrid(GridMode mode);
    // Camera ordering for choice lists: keeps the first table-size records,
    // sorts by IP address (byIp) or by name, drops empty keys.
    void OrderCameras(std::vector<DeviceRecord>& cameras, bool byIp) const;
    // CSV lines of the grid in table order (comment line first).
    std::vector<std::string> ExportLines() const;
    // Checks the lines and stores the table for the chosen controller.
    ImportResult ImportLines(const std::vector<std::string>& lines);

private:
    void SetTableShape(const std::string& model);
    void ShowEntry(int row, const CameraTableEntry& entry);
    // The chosen rows' cells go into the stored table of the chosen
    // controller; every row shows its status again.
    void WriteRowsBack(bool resetStatus);
    // Auto Assign: the checked rows in display order take the cameras in
    // turn, from the first again when they run out.
    void FillCheckedRows(const std::vector<DeviceRecord>& cameras);
    // The checked rows in table order; refused rows get their reason in the
    // Message column. False when a row was refused.
    bool CollectSettingRows(std::vector<CameraTableSettingRow>& rows);
    // The four inquiry frames of a table read; true when the wait timed out.
    bool ReadTable();
    // Whether the data store holds the target controller's table.
    bool TableStored() const;
    // The cells Apply writes of a row: name, MAC address, IP address.
    RowCells WrittenCells(int row) const;
    // The chosen controller's stored table, as the grid shows it, becomes
    // what it reported.
    void ReportStoredTable();
    // Every row shows the edited mark or not.
    void MarkEditedRows();
    // After the setting wait: each sent row's outcome, its note, the
    // acknowledged rows as reported; the counts.
    ApplyTally SettleSentRows(const std::vector<CameraTableSettingRow>& rows, const TableSettingWaitEnd& end,
                              std::vector<TableRowSettled>& settled);

    CameraTableWindow& m_window;
    platform::MessageTarget* m_mainWindow;
    std::vector<DeviceRecord> m_controllers;
    // What the chosen controller last reported, by table index.
    ReportedRows m_reported;
    int m_targetIndex = 0;
    int m_tableSize = 100;
    int m_groupSize = 10;
};

}  // namespace korvo
