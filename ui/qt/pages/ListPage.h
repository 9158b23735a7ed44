// Common base of the three tab pages of the main window: the device grid with
// check boxes, the bookkeeping of checked rows, row colours and Message texts
// by device status, the response wait of the page's exchanges, and the relays
// between the page and the main window.
//
// A page talks to the main window only through application messages sent to
// the main window's target (see messages/Messages.h for the arguments).
// The page receives messages through its own target (Target()).
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/qt/grid/EditableGrid.h"
#include "messages/MessageRecords.h"
#include "messages/Messages.h"
#include "model/DeviceRecord.h"
#include "platform/thread/MessageTransport.h"
#include "protocol/WaitMode.h"
#include "texts/TextIds.h"
#include "validation/Validator.h"

class QTreeWidgetItem;
class QPushButton;

namespace platform {
class QtMessageReceiver;
}

namespace korvo {

// What the main window knows when a page state is applied: whether the
// data store holds a camera, and whether a row of the page was checked
// before the page set its controls.
struct PageStateFacts {
    bool camerasExist = false;
    bool rowChecked = false;
};

class ListPage : public QWidget, public Validator, public platform::MessageHandler {
    Q_OBJECT

public:
    // Message texts and row colours by device status (codes 0 to 13; any
    // other value counts as 0).
    static std::string StatusText(int status);
    static QColor GetStatusColor(int status);

    ListPage(ControlId page, platform::MessageTarget* mainWindow, QWidget* parent);
    ~ListPage() override;

    virtual PageKind Kind() const = 0;
    int TemplateId() const { return m_templateId; }

    // This page's address for application messages.
    platform::MessageTarget* Target() const;
    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override;

    // The child control with a dialog id (its objectName), or nullptr.
    QWidget* Control(ControlId id) const;
    EditableGrid* Grid() const { return m_grid; }

    // Set and cleared by the main window with the page states Edited/Settled.
    bool UpdatesPending() const { return m_updatesPending; }
    void SetUpdatesPending(bool pending) { m_updatesPending = pending; }
    bool AnyChecked() const { return m_anyChecked; }
    int CheckedWithAddressCount() const { return m_checkedWithAddress; }
    int CheckAllState() const { return m_checkAllState; }

    int RowCount() const;
    // Item data (record index or table index) of the row at display position
    // row; -1 when there is no such row.
    int ItemDataOfRow(int row) const;
    bool IsRowChecked(int row) const;
    void SetRowChecked(int row, bool checked);
    // Cell text as bytes (device texts are Latin-1 in the grid).
    std::string CellText(int row, int column) const;

    bool RowHasStatus(int row) const;
    // Status of a row as the main window reports it; 0 without a main window,
    // for a row outside the grid, or for a value outside 1 to 13.
    int GetRowStatus(int row) const;
    std::string GetStatusText(int row) const;

    void ToggleCheckAll();
    void UncheckAll();

    // Header images: the clicked sortable column gets the arrow of the sort
    // it just had (up: ascending, down: descending); the others none. The
    // first column keeps its check-all box.
    void ShowSortArrow(int column);
    void ClearSortArrows();

    // The response wait open for this page, or nullptr.
    platform::MessageTarget* OpenWait() const { return m_wait; }

    void SetWaitTimings(const WaitTimings& timings) { m_timings = timings; }
    const WaitTimings& Timings() const { return m_timings; }

    // Commands of the page (buttons and the main window's UWM_CMD_*).
    virtual void Refresh() = 0;
    virtual void Apply() = 0;

    // The page's controls for a page state (the main window keeps the menu
    // flags). Codes the page does not know change nothing.
    virtual void ApplyPageState(PageState state, const PageStateFacts& facts) = 0;

    // The pacing mode of the response wait open for this page; meaningful
    // while OpenWait() is set. RunWait sets it before the wait opens.
    WaitMode OpenWaitMode() const { return m_waitMode; }
    void SetOpenWaitMode(WaitMode mode) { m_waitMode = mode; }

protected:
    // Each page inserts its columns; called once at the end of set-up.
    virtual void InitGridColumns() = 0;
    // Page messages beyond the common ones; set handled when consumed.
    virtual platform::LResult HandlePageMessage(unsigned message, platform::WParam wParam,
                                                platform::LParam lParam, bool& handled);
    // The grid's in-place editor closed (UWM_GRID_EDIT_DONE): row, column,
    // the text and the result (200 unchanged or cancelled, 300 changed).
    virtual void OnGridEditDone(const EndEditRecord& record);
    // Lays the page's controls out in its own rectangle.
    virtual void LayoutControls() = 0;

    void FinishInitialisation();

    // The main window's address; nullptr when the page has none.
    platform::MessageTarget* MainWindowWidget() const { return m_mainWindow; }
    void SetStatusText(int pane, const std::string& text) const;
    void ReportPageState(PageState state) const;
    // Asks an OK/Cancel question (exclamation icon); true for OK.
    bool AskOkCancel(TextId textId);
    void ShowWarning(TextId textId);

    // Runs the response wait modally for the frames; returns the wait's
    // timed-out flag. The page forgets the wait afterwards.
    bool RunWait(TextId textId, unsigned sendMessageId, WaitMode mode, int responseTime, int pauseTime,
                 const std::vector<std::string>& frames);
    // How many frames the last wait sent.
    int FramesSentByLastWait() const { return m_framesSent; }

    // Automatic IP assignment (pages/BaseListAutoIp.cpp). Appends the IP
    // address text of every unticked row to the used list, skipping texts it
    // holds already.
    void CollectUsedAddresses(std::vector<std::string>& used) const;
    // Writes free addresses of the range into the ticked rows' IP address
    // cells and "Auto IP assign was failed." into the Message cell of each
    // ticked row left without one. True when no ticked row was left without
    // an address; anyAssigned tells whether one got an address.
    bool AssignAddressRange(const Address4& from, const Address4& to, const std::vector<std::string>& used,
                            bool& anyAssigned);

    std::string BuildInquiryRequest() const;
    // Set request from the row's cells: MAC 2, IP address 3, mask 4,
    // gateway 5, name 1, taken as they stand.
    std::string BuildSetRequest(int row) const;

    // Grid rows: appends a row with item data and cell texts (bytes) from
    // column 1 on; no check mark.
    QTreeWidgetItem* AppendRow(int itemData, const std::vector<std::string>& texts);
    // Inserts a row at position row with cells 1 to 5 from texts (at most
    // five are used); false, inserting nothing, without texts.
    bool AddRowTexts(int row, const std::vector<std::string>& texts);
    // Sets a check mark without the bookkeeping; call RecountChecks after.
    void SetRowCheckedSilently(int row, bool checked);
    // Recomputes the any-checked flag and the checked-with-address count
    // from the rows, without notifying the main window.
    void RecountChecks();
    void SetCellText(int row, int column, const std::string& text);
    // A cell that shows a UI text (UTF-8), such as the Message column; shown
    // as texts/ShownText.h says (nothing that acts instead of showing).
    void SetUiCellText(int row, int column, const std::string& text);
    int RowOfItemData(int itemData) const;
    void ClearRows();
    void ClearSelection();
    // Repaints rows so they show their current status colour (the grid asks
    // for the colour at every repaint).
    void RecolourRows();
    void RecolourRow(int row);

    QPushButton* MakeButton(ControlId id, TextId textId);

    // Suppresses the grid's change notifications while the page fills cells.
    class FillGuard {
    public:
        explicit FillGuard(ListPage& page) : m_page(page), m_old(page.m_filling) { page.m_filling = true; }
        ~FillGuard() { m_page.m_filling = m_old; }
        FillGuard(const FillGuard&) = delete;
        FillGuard& operator=(const FillGuard&) = delete;

    private:
        ListPage& m_page;
        bool m_old;
    };

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Column of the grid whose non-empty text counts a checked row "with
    // address": 3 on every page.
    static constexpr int kAddressColumn = 3;

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void OnHeaderClicked(int section);
    std::int32_t RowLockStatus(int row) const;
    void UpdateHeaderCheck();

    int m_templateId;
    platform::MessageTarget* m_mainWindow;
    std::unique_ptr<platform::QtMessageReceiver> m_receiver;
    EditableGrid* m_grid = nullptr;
    int m_checkAllState = 0;
    int m_checkedWithAddress = 0;
    bool m_anyChecked = false;
    bool m_updatesPending = false;
    platform::MessageTarget* m_wait = nullptr;
    int m_framesSent = 0;
    WaitMode m_waitMode = WaitMode::NetworkInquiry;
    bool m_initialising = true;
    bool m_filling = false;
    WaitTimings m_timings;
};

}  // namespace korvo
