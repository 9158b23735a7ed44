// The device list page shared by the Camera page and the Controller page:
// one grid row per device record of the main window's camera or controller
// list, Refresh (network inquiry), Apply (network setting of the ticked rows)
// and the lines of the list's CSV file.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/EditedRows.h"
#include "model/RowCheck.h"
#include "ui/qt/pages/ListPage.h"
#include "lists/DeviceListCsv.h"
#include "plan/ListImport.h"
#include "platform/net/NetworkCards.h"
#include "protocol/TimingDefaults.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;

namespace korvo {

class ListFilterBar;

// What distinguishes the two list pages.
struct DeviceListTraits {
    PageKind kind = PageKind::Camera;
    ControlId page = ControlId::CameraListPage;  // controls
    ControlId label = ControlId::CameraListLabel;
    ControlId refreshButton = ControlId::CameraRefreshButton;
    ControlId ipAssignButton = ControlId::CameraIpAssignButton;
    ControlId applyButton = ControlId::CameraApplyButton;
    TextId labelText = TextId::CameraListLabel;  // texts
    TextId nameTitle = TextId::Name;
    int countPane = 0;    // status pane of the device count
    // The page's list requests to the main window (UWM_GET_CAMERAS or
    // UWM_GET_CONTROLLERS, and so on).
    platform::LResult (*getList)(platform::MessageTarget*, std::vector<DeviceRecord>*) = nullptr;
    platform::LResult (*storeList)(platform::MessageTarget*, const std::vector<DeviceRecord>&) = nullptr;
    platform::LResult (*getRecord)(platform::MessageTarget*, int, DeviceRecord*) = nullptr;
    DeviceListKind listKind = DeviceListKind::Camera;  // the CSV file's header and name
    bool refuseReadOnlyOnApply = false;  // rows with status 2 are not sent
    bool selectionOnlyWithFocus = false; // the grid hides its selection without the focus
};

class DeviceListPage : public ListPage {
    Q_OBJECT

public:
    // Grid columns.
    enum Column { kColCheck = 0, kColName, kColMac, kColIp, kColMask, kColGateway, kColVersion, kColMessage, kColumnCount };

    PageKind Kind() const override { return m_traits.kind; }
    const DeviceListTraits& Traits() const { return m_traits; }

    void Refresh() override;
    void Apply() override;
    // IP assign (Auto IP Setup): asks for a range and gives the ticked rows
    // free addresses from it (pages/DeviceListAutoIp.cpp).
    void AutoIpSetup();

    // Fills grid rows from a record: appends a row, rewrites the record's
    // row or renews its Message cell.
    void ShowDevice(const DeviceRecord& record, DeviceRowUpdate how);
    // Empties the rows when the page's list in the store is emptied for a
    // new inquiry (a tick that goes with them is reported).
    void ClearDevices();

    // A discovery that no device answered (DeviceListPageNothingFound.cpp):
    // the source gives what to say, empty while a device is known (set by
    // the main window, which says it in short in the status bar); after a
    // discovery the empty grid shows it. The first row listed takes it away.
    // How long a discovery (Refresh) waits for replies; [NetworkInq]
    // ResponsTime is the wait for answers to a write, not this one.
    static constexpr int kDiscoveryWaitMs = kWindowDiscoveryListenMs;
    void SetNothingFoundSource(std::function<std::string()> source) { m_nothingFoundSource = std::move(source); }
    void ShowNothingFound();
    QLabel* NothingFoundLabel() const { return m_nothingFound; }
    // The lines of the list's CSV file (each ending in a line feed).
    std::vector<std::string> ExportLines() const;

    // The cards a row's address is matched against (its address cell says
    // which card the device is behind); tests set their own. Unset, the
    // PC's cards, read again when older than two seconds.
    void SetNetworkCardsForTesting(const std::vector<platform::NetworkCard>& cards) { m_cardsForTesting = cards; }

    // The site check's findings by MAC address in lower case: the rows of
    // those devices carry their text as tool tip (the address cell keeps
    // its card note), now and as rows are shown later. Empty: no marks.
    void SetFindingTexts(const std::map<std::string, QString>& texts);
    // The finding text a row carries; empty when none.
    QString FindingTextOfRow(int row) const;

    // The filter box above the list (pages/ListFilterBar.h); Ctrl+F gives
    // it the focus.
    ListFilterBar* FilterBar() const { return m_filter; }
    void FocusFilter();
    // Edit > Rename ticked rows...: the dialog for the ticked rows that are
    // shown, then its names as edits of their name cells, in the order
    // shown (pages/DeviceListPageRename.cpp). Nothing without such a row.
    void RenameTickedRows();
    std::vector<int> RowsToRename() const;

    // File > Import (pages/DeviceListPageImport.cpp): the plan's rows of the
    // page's kind as edits of the rows with their MAC addresses, each
    // edited row ticked; what was edited and who is on no row.
    ListImportResult ImportPlan(const SitePlan& plan);

    // Edited rows (pages/DeviceListPageEdits.cpp): a row whose name or
    // addresses differ from what its device last reported or acknowledged,
    // ticked or not. It carries the edited mark in its Message cell.
    bool IsRowEdited(int row) const;
    int EditedRowCount() const;
    // Why the row's last write failed (its tool tip); empty when it did not.
    QString FailureNoteOfRow(int row) const;

    QPushButton* RefreshButton() const { return m_refresh; }
    QPushButton* IpAssignButton() const { return m_ipAssign; }
    QPushButton* ApplyButton() const { return m_apply; }

protected:
    DeviceListPage(const DeviceListTraits& traits, platform::MessageTarget* mainWindow, QWidget* parent);

    void InitGridColumns() override;
    void LayoutControls() override;
    platform::LResult HandlePageMessage(unsigned message, platform::WParam wParam, platform::LParam lParam,
                                        bool& handled) override;
    void ApplyPageState(PageState state, const PageStateFacts& facts) override;
    void OnGridEditDone(const EndEditRecord& record) override;
    // The page's keyboard filter, ahead of the focused control's own
    // handling (installed on the application while the page lives).
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Checks a ticked row's cells; sets the record's state (0 or 6 to 10).
    // 0 when every rule passes, else 1.
    RowCheck ValidateRow(int row, DeviceRecord& record) const;

private:
    // A control keeps its laid-out position and size but grows to fit its
    // text in the current font.
    static void PlaceFitting(QWidget* control, int x, int y, int width, int height);
    std::vector<std::string> RowTexts(const DeviceRecord& record) const;
    void GetList(std::vector<DeviceRecord>& out) const { m_traits.getList(MainWindowWidget(), &out); }
    void StoreList(const std::vector<DeviceRecord>& records) const { m_traits.storeList(MainWindowWidget(), records); }
    void LookUpAnsweringDevice(int index) const
    {
        DeviceRecord record;
        m_traits.getRecord(MainWindowWidget(), index, &record);
    }

    // The note on a row's address cell: the card whose subnet holds the
    // address, or that none does.
    void ShowCardOf(int row, const Address4& ip);
    const std::vector<platform::NetworkCard>& NetworkCards();
    void MarkFindingOf(int row);
    // ---- edited rows (pages/DeviceListPageEdits.cpp) ----
    // The row's cells an Apply writes: name, IP address, mask, gateway.
    RowCells WrittenCells(int row) const;
    // The row as shown is what its device reported.
    void ReportRow(int row);
    // The Message cell: the row's status text, with the mark when edited.
    void ShowMessageOf(int row);
    // Every row's Message cell, as it stands, with the mark or without.
    void MarkEditedRows();
    void SetFailureNote(int row, const std::string& note);
    // After the setting wait: each sent row written, refused or without
    // answer (its note and, when written, its cells as reported); the
    // status bar says what edited rows were left and counts them all.
    void SettleSentRows(const std::vector<int>& sentRows, const std::vector<DeviceRecord>& records);

    DeviceListTraits m_traits;
    std::optional<std::vector<platform::NetworkCard>> m_cardsForTesting;
    std::vector<platform::NetworkCard> m_cards;
    std::chrono::steady_clock::time_point m_cardsRead{};
    QLabel* m_label = nullptr;
    QLabel* m_nothingFound = nullptr;
    std::function<std::string()> m_nothingFoundSource;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_ipAssign = nullptr;
    QPushButton* m_apply = nullptr;
    ListFilterBar* m_filter = nullptr;
    std::map<std::string, QString> m_findingTexts;
    // What each device (by record index) last reported or acknowledged.
    ReportedRows m_reported;
};

}  // namespace korvo
