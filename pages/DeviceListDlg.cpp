/*
 * Runs a grid page of network devices whose name, IP address, mask and gateway can be edited and
 * sent back to them. Records arrive in HandlePageMessage and become rows in ShowDevice; a double
 * click opens a cell, an edit ticks its row, and Apply checks the ticked rows, stores them, sends
 * the frames and reads the outcome back from the list. Rows and records are tied by the record
 * index kept as item data, not by row number. Page states handled in ApplyPageState switch the
 * buttons and the pending flag, which Refresh asks about before it drops the rows.
 */
#include "pages/DeviceListDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "app/StringTable.h"
#include "files/DiagLog.h"
#include "mainwindow/MessageArgs.h"
#include "model/DottedAddress.h"

namespace korvo {

namespace {

constexpr std::size_t kShownRecords = 112;

}  // namespace

CDeviceListDlg::CDeviceListDlg(const DeviceListTraits& traits, platform::MessageTarget* mainWindow, QWidget* parent)
    : CBaseListDialog(traits.templateId, mainWindow, parent), m_traits(traits)
{
    m_label = new QLabel(QString::fromUtf8(LoadText(traits.labelTextId)), this);
    m_label->setObjectName(QString::number(traits.labelId));
    m_refresh = MakeButton(traits.refreshId, 10027);
    m_ipAssign = MakeButton(traits.ipAssignId, 10028);
    m_apply = MakeButton(traits.applyId, 10032);
    connect(m_refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(m_ipAssign, &QPushButton::clicked, this, [this] { AutoIpSetup(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(Grid(), &QTreeWidget::itemDoubleClicked, this, &CDeviceListDlg::OnDoubleClicked);
    // LayoutControls dereferences the label and the three buttons, so they have to exist before
    // anything can lay the page out.
    FinishInitialisation();
}

void CDeviceListDlg::InitGridColumns()
{
    QTreeWidget* grid = Grid();
    grid->setColumnCount(kColumnCount);
    grid->setHeaderLabels({QString(), QString::fromUtf8(LoadText(m_traits.nameTitleId)),
                           QString::fromUtf8(LoadText(10042)), QString::fromUtf8(LoadText(10043)),
                           QString::fromUtf8(LoadText(10044)), QString::fromUtf8(LoadText(10049)),
                           QString::fromUtf8(LoadText(10050)), QString::fromUtf8(LoadText(10045))});
    // One width for each column before kColMessage. The loop reads kColMessage entries, so a
    // column added before the message needs a width here too.
    const int widths[] = {25, 110, 130, 110, 110, 110, 50};
    for (int column = 0; column < kColMessage; ++column) {
        grid->setColumnWidth(column, widths[column]);
    }
    // The message column gets the rest of the viewport. The widths above add up to 645 and 663 is
    // taken off, so a viewport of 1000 gives 337; below 713 the minimum of 50 holds.
    grid->setColumnWidth(kColMessage, std::max(50, grid->viewport()->width() - 663));
}

void CDeviceListDlg::LayoutControls()
{
    const int w = width();
    const int h = height();
    m_label->setGeometry(20, 10, 80, 20);
    m_refresh->setGeometry(w - 300, h - 30, 80, 20);
    m_ipAssign->setGeometry(w - 200, h - 30, 80, 20);
    m_apply->setGeometry(w - 100, h - 30, 80, 20);
    // The grid ends at h - 50, which is 20 above the buttons; the lower bound of 0 keeps a very
    // small dialog from asking for a negative size.
    Grid()->setGeometry(20, 30, std::max(0, w - 40), std::max(0, h - 80));
}

platform::LResult CDeviceListDlg::HandlePageMessage(unsigned message, platform::WParam wParam, platform::LParam lParam,
                                                    bool& handled)
{
    handled = true;
    switch (message) {
    case UWM_CMD_IP_ASSIGN:
        AutoIpSetup();
        return 0;
    case UWM_NETWORK_INFO: {
        const auto [record, how] = Decode<msg::NetworkInfo>(wParam, lParam);
        if (record != nullptr && !isHidden()) {
            ShowDevice(*record, how);
        }
        return 0;
    }
    case UWM_ACK:
    case UWM_NAK: {
        // The answer is recorded by the main window; the page only looks
        // the device up.
        DeviceRecord record;
        m_traits.getRecord(MainWindow(), DecodeW<msg::AckToPage>(wParam), &record);
        return 0;
    }
    case UWM_EXPORT_LINES:
        if (auto* lines = DecodeW<msg::ExportLines>(wParam)) {
            *lines = ExportLines();
        }
        return 0;
    default:
        handled = false;
        return 0;
    }
}

void CDeviceListDlg::ApplyPageState(PageState state, const PageStateFacts&)
{
    switch (state) {
    case PageState::Reset:
        m_apply->setEnabled(false);
        m_ipAssign->setEnabled(false);
        return;
    case PageState::CheckChanged:
        m_ipAssign->setEnabled(AnyChecked());
        return;
    // Settled leaves the IP button alone, since that one depends on ticks and not on edits.
    case PageState::Settled:
        m_apply->setEnabled(false);
        SetUpdatesPending(false);
        return;
    case PageState::Edited:
        m_apply->setEnabled(true);
        SetUpdatesPending(true);
        return;
    default:
        return;  // Loaded, LoadedReadOnly, LoadFailed and unknown codes
    }
}

std::vector<std::string> CDeviceListDlg::RowTexts(const DeviceRecord& record) const
{
    // The order must follow the grid columns: ShowDevice writes text i to column i + 1, so the
    // mask at i = 3 lands in column 4. The message is not among them.
    return {record.name, record.mac, AddressText(record.ip), AddressText(record.mask), AddressText(record.gateway),
            record.version};
}

void CDeviceListDlg::ShowDevice(const DeviceRecord& record, DeviceRowUpdate how)
{
    int row = -1;
    if (how == DeviceRowUpdate::Append) {
        AppendRow(record.index, RowTexts(record));
        row = RowCount() - 1;
    } else if (how == DeviceRowUpdate::Rewrite || how == DeviceRowUpdate::RenewMessage) {
        row = RowOfItemData(record.index);
        if (row < 0) {
            return;
        }
        // RenewMessage reads nothing but the index, which lets Apply pass an otherwise empty
        // record without wiping the cells.
        if (how == DeviceRowUpdate::Rewrite) {
            const std::vector<std::string> texts = RowTexts(record);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                SetCellText(row, static_cast<int>(i) + 1, texts[i]);
            }
        }
    } else {
        return;
    }
    // The text is looked up by row, not taken from record.state; Apply stores the changed list
    // before it comes here.
    SetUiCellText(row, kColMessage, GetStatusText(row));
    RecolourRow(row);
}

void CDeviceListDlg::OnDoubleClicked(QTreeWidgetItem* item, int column)
{
    if (column != kColName && column != kColIp && column != kColMask && column != kColGateway) {
        return;
    }
    const int row = Grid()->indexOfTopLevelItem(item);
    if (StatusInfo(GetRowStatus(row)).locksRow) {
        return;  // the device takes no settings
    }
    std::int32_t editable = 0;
    // The answer starts at 0, so the cell stays closed unless the receiver says otherwise.
    Send<msg::CanEditCell>(MainWindow(), CellRef{column, row}, &editable);
    if (editable != 0) {
        // editItem opens nothing on an item without this flag, so it is set first. It belongs to
        // the whole item, not to one column.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        Grid()->editItem(item, column);
    }
}

void CDeviceListDlg::OnCellEdited(int row, int column)
{
    if (column != kColName && column != kColIp && column != kColMask && column != kColGateway) {
        return;
    }
    SetRowChecked(row, true);
    // An enabled Apply button means an earlier edit was already reported, so a run of edits
    // reports the state once.
    if (!m_apply->isEnabled()) {
        ReportPageState(PageState::Edited);
    }
}

void CDeviceListDlg::Refresh()
{
    if (UpdatesPending() && !AskOkCancel(10121)) {
        return;
    }
    const bool wasChecked = AnyChecked();
    ClearRows();
    if (wasChecked) {
        ReportPageState(PageState::CheckChanged);
    }
    SetStatusText(m_traits.countPane, "0");
    SetStatusText(2, "");
    UncheckAll();
    const std::vector<std::string> frames{BuildInquiryRequest()};
    RunWait(10106, UWM_SEND_NETWORK_INQUIRY, WaitMode::NetworkInquiry, 1000, 0, frames);
    ReportPageState(PageState::Settled);
    ClearSelection();
}

// Returns 0 for a valid row, else 1 with the reason in record.state. It stops at the first
// failure, so a row with a bad name and a bad mask reports the name.
int CDeviceListDlg::ValidateRow(int row, DeviceRecord& record) const
{
    const int nameResult = CheckName(CellText(row, kColName));
    if (nameResult != kJudgeValid) {
        record.state = nameResult == kJudgeNameReserved ? kStatusNameReserved : kStatusNameInvalid;
        return 1;
    }
    const std::string ip = CellText(row, kColIp);
    if (CheckIpAddress(ip) != kJudgeValid) {
        record.state = kStatusIpInvalid;
        return 1;
    }
    const std::string mask = CellText(row, kColMask);
    if (CheckSubnetMask(mask) != kJudgeValid) {
        record.state = kStatusMaskInvalid;
        return 1;
    }
    // Needs both texts to have passed alone; a failure here is reported as an IP fault.
    if (CheckHostPart(ip, mask) != kJudgeValid) {
        record.state = kStatusIpInvalid;
        return 1;
    }
    if (CheckGateway(CellText(row, kColGateway)) != kJudgeValid) {
        record.state = kStatusGatewayInvalid;
        return 1;
    }
    record.state = kStatusNone;
    return 0;
}

// Goes over the rows in several passes that share results, indexed by record index: 0 is passed or
// not checked, 1 a broken rule, 2 an address conflict. A row that fails a pass loses its tick, and
// later passes go by the tick.
void CDeviceListDlg::Apply()
{
    SetStatusText(2, "");
    std::vector<DeviceRecord> copy;
    GetList(copy);
    std::array<std::int32_t, kShownRecords> results{};
    const auto inCopy = [&copy](int index) { return index >= 0 && static_cast<std::size_t>(index) < copy.size(); };
    const auto inResults = [](int index) { return index >= 0 && static_cast<std::size_t>(index) < kShownRecords; };

    // Check the ticked rows.
    for (int row = 0; row < RowCount(); ++row) {
        const int index = ItemDataOfRow(row);
        if (IsRowChecked(row) && inCopy(index) && inResults(index)) {
            results[static_cast<std::size_t>(index)] = ValidateRow(row, copy[static_cast<std::size_t>(index)]);
        }
    }
    // Take the edits of the valid rows over.
    int validRows = 0;
    for (int row = 0; row < RowCount(); ++row) {
        if (!IsRowChecked(row)) {
            continue;
        }
        const int index = ItemDataOfRow(row);
        const bool failed = inResults(index) && results[static_cast<std::size_t>(index)] != 0;
        if (failed || (m_traits.refuseReadOnlyOnApply && GetRowStatus(row) == kStatusReadOnly)) {
            SetRowChecked(row, false);
            continue;
        }
        if (inCopy(index)) {
            DeviceRecord& record = copy[static_cast<std::size_t>(index)];
            record.ip = AddressFromText(CellText(row, kColIp));
            record.mask = AddressFromText(CellText(row, kColMask));
            record.gateway = AddressFromText(CellText(row, kColGateway));
            record.name = CellText(row, kColName).substr(0, kNameMax);
            // Counted before the conflict check, so it can be above 0 although every row loses its
            // tick below; that is why frames is tested for empty as well.
            ++validRows;
        }
    }
    // The copy carries the failure reasons as well as the accepted edits, so it is stored even
    // when no row was valid.
    StoreList(copy);
    Send<msg::CheckAddressConflicts>(MainWindow(), copy, results.data());

    bool conflictTicked = false;
    for (int row = 0; row < RowCount(); ++row) {
        const int index = ItemDataOfRow(row);
        if (IsRowChecked(row) && inResults(index) && results[static_cast<std::size_t>(index)] == 2) {
            conflictTicked = true;
        }
    }
    if (conflictTicked) {
        ShowWarning(10122);
    }
    for (int row = 0; row < RowCount(); ++row) {
        const int index = ItemDataOfRow(row);
        if (inResults(index) && results[static_cast<std::size_t>(index)] > 0 && IsRowChecked(row)) {
            SetRowChecked(row, false);
        }
        DeviceRecord shown;
        shown.index = index;
        ShowDevice(shown, DeviceRowUpdate::RenewMessage);
    }
    if (validRows == 0) {
        return;  // nothing to send; the rows keep their selection
    }

    std::vector<std::string> frames;
    for (int row = 0; row < RowCount(); ++row) {
        const int index = ItemDataOfRow(row);
        if (IsRowChecked(row) && !(inResults(index) && results[static_cast<std::size_t>(index)] != 0)) {
            frames.push_back(BuildSetRequest(row));
        }
    }
    if (!frames.empty()) {
        RunWait(10107, UWM_SEND_NETWORK_SETTING, WaitMode::NetworkSetting, Timings().networkSettingResponse, 0,
                frames);

        // The outcome of each device is read from the list, so the copy from before the wait is
        // out of date.
        GetList(copy);
        bool everyAnswered = true;
        for (int row = 0; row < RowCount(); ++row) {
            const int index = ItemDataOfRow(row);
            if (!IsRowChecked(row) || !inCopy(index)) {
                continue;
            }
            DeviceRecord& record = copy[static_cast<std::size_t>(index)];
            // Success drops the tick; a reported failure keeps it, so the row is taken up again by
            // the next Apply. Any other state counts as no answer and becomes a failure. With one
            // success, one failure and one silent device, everyAnswered ends false and Settled is
            // not reported.
            if (record.state == kStatusSetupSucceeded) {
                SetRowChecked(row, false);
            } else if (record.state != kStatusSetupFailed) {
                record.state = kStatusSetupFailed;
                everyAnswered = false;
            }
        }
        StoreList(copy);
        if (everyAnswered) {
            ReportPageState(PageState::Settled);
        }
        GetList(copy);
        for (const DeviceRecord& record : copy) {
            ShowDevice(record, DeviceRowUpdate::Rewrite);
        }
    }
    ClearSelection();
}

std::vector<std::string> CDeviceListDlg::ExportLines() const
{
    std::vector<std::string> lines;
    lines.push_back(std::string(m_traits.csvHeader) + "\n");
    for (int row = 0; row < RowCount(); ++row) {
        std::string line;
        // Cell texts go out as the grid shows them; the tick and message columns are left out.
        for (int column = kColName; column <= kColVersion; ++column) {
            if (column != kColName) {
                line += ',';
            }
            line += CellText(row, column);
        }
        lines.push_back(line + "\n");
    }
    return lines;
}

}  // namespace korvo
