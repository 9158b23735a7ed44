#include "ui/qt/camtable/CameraTablePage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "texts/StringTable.h"
#include "ui/qt/camtable/CameraAssignDialog.h"
#include "ui/qt/camtable/CameraTableCopyDialog.h"
#include "camtable/CameraTableCsv.h"
#include "ui/qt/grid/EditableGrid.h"
#include "files/DiagLog.h"
#include "ui/qt/widgets/IpAddressEdit.h"
#include "messages/MessageArgs.h"
#include "model/CameraTableLayout.h"
#include "model/DeviceModel.h"
#include "model/DottedAddress.h"
#include "ui/qt/platform/DialogService.h"
#include "protocol/Frames.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "ControllerSettingDlg";

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CameraTablePage::CameraTablePage(platform::MessageTarget* mainWindow, QWidget* parent)
    : ListPage(ControlId::CameraTablePage, mainWindow, parent)
{
    m_table = Grid();
    m_table->SetEditable(true);
    const auto text = [](TextId id) { return QString::fromUtf8(LoadText(id)); };
    m_controllerLabel = new QLabel(text(TextId::ControllerTab), this);
    SetControlName(m_controllerLabel, ControlId::TableControllerLabel);
    m_controller = new QComboBox(this);
    SetControlName(m_controller, ControlId::TableControllerChoice);
    m_macLabel = new QLabel(text(TextId::MacAddress), this);
    SetControlName(m_macLabel, ControlId::TableMacLabel);
    m_mac = new QLineEdit(this);
    m_mac->setReadOnly(true);
    SetControlName(m_mac, ControlId::TableMacText);

    m_filter = new QGroupBox(text(TextId::FilterGroup), this);
    SetControlName(m_filter, ControlId::TableFilterGroup);
    m_unused = new QRadioButton(text(TextId::FilterUnused), m_filter);
    SetControlName(m_unused, ControlId::TableUnusedRadio);
    m_byName = new QRadioButton(text(TextId::Name), m_filter);
    SetControlName(m_byName, ControlId::TableNameRadio);
    m_nameFilter = new QLineEdit(m_filter);
    SetControlName(m_nameFilter, ControlId::TableNameFilterEdit);
    m_byIp = new QRadioButton(text(TextId::IpAddress), m_filter);
    SetControlName(m_byIp, ControlId::TableIpRadio);
    m_ipStart = new IpAddressEdit(m_filter);
    SetControlName(m_ipStart, ControlId::TableIpStartEdit);
    m_ipStart->SetHostAddressRanges();
    m_filterStart = CameraFilter().rangeStart;
    m_ipStart->SetText(Latin1(m_filterStart));
    m_dash = new QLabel(QStringLiteral("-"), m_filter);
    SetControlName(m_dash, ControlId::TableIpDash);
    m_ipEnd = new QLineEdit(QStringLiteral("213"), m_filter);
    SetControlName(m_ipEnd, ControlId::TableIpEndEdit);
    m_unused->setChecked(true);

    m_refresh = MakeButton(ControlId::TableRefreshButton, TextId::RefreshButton);
    m_autoAssign = MakeButton(ControlId::TableAutoAssignButton, TextId::AutoAssignButton);
    m_copy = MakeButton(ControlId::TableCopyButton, TextId::CopyButton);
    m_clear = MakeButton(ControlId::TableClearButton, TextId::ClearButton);
    m_apply = MakeButton(ControlId::TableApplyButton, TextId::ApplyButton);

    connect(m_refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(m_autoAssign, &QPushButton::clicked, this, [this] { AutoAssign(); });
    connect(m_copy, &QPushButton::clicked, this, [this] { Copy(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { Clear(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(m_controller, &QComboBox::currentIndexChanged, this, &CameraTablePage::OnControllerChanged);
    for (QRadioButton* radio : {m_unused, m_byName, m_byIp}) {
        connect(radio, &QRadioButton::clicked, this, &CameraTablePage::OnFilterModeChanged);
    }
    connect(m_ipEnd, &QLineEdit::editingFinished, this, &CameraTablePage::CheckLastOctet);
    connect(m_ipStart, &IpAddressEdit::Changed, this, [this] {
        if (m_ipStart->IsComplete()) {
            m_filterStart = m_ipStart->Text();
        }
    });
    connect(m_ipStart, &IpAddressEdit::Left, this, [this] {
        if (!m_ipStart->IsComplete()) {
            m_ipStart->SetText(Latin1(m_filterStart));
        }
    });
    OnFilterModeChanged();

    FinishInitialisation();
    RebuildGrid(GridMode::Empty);
}

void CameraTablePage::InitGridColumns()
{
    const auto text = [](TextId id) { return QString::fromUtf8(LoadText(id)); };
    m_table->InsertGridColumn(kColCheck, QString(), 25);
    m_table->InsertGridColumn(kColGroup, text(TextId::GroupNoColumn), 95);
    m_table->InsertGridColumn(kColName, text(TextId::CameraNameColumn), 110);
    m_table->InsertGridColumn(kColMac, text(TextId::MacAddress), 130);
    m_table->InsertGridColumn(kColIp, text(TextId::IpAddress), 110);
    m_table->InsertGridColumn(kColMessage, text(TextId::MessageColumn), std::max(50, m_table->viewport()->width() - 488));
    for (int column : {kColCheck, kColGroup, kColMessage}) {
        m_table->AddReadOnlyColumn(column);
    }
    for (int column : {kColName, kColMac, kColIp}) {
        m_table->AddComboColumn(column);
    }
    const std::pair<int, SortKind> sorts[] = {{kColGroup, SortKind::GroupNumber},
                                              {kColName, SortKind::Text},
                                              {kColMac, SortKind::Text},
                                              {kColIp, SortKind::IpAddress}};
    for (const auto& [column, kind] : sorts) {
        m_table->AddSortColumn(column);
        m_table->SetSortKind(column, kind);
    }
}

void CameraTablePage::LayoutControls()
{
    const int w = width();
    const int h = height();
    m_controllerLabel->setGeometry(20, 10, 80, 20);
    m_controller->setGeometry(20, 32, 200, 22);
    m_macLabel->setGeometry(240, 10, 100, 20);
    m_mac->setGeometry(240, 32, 140, 22);
    m_filter->setGeometry(400, 0, 485, 120);
    m_unused->setGeometry(10, 20, 120, 20);
    m_byName->setGeometry(140, 20, 120, 20);
    m_byIp->setGeometry(280, 20, 150, 20);
    m_nameFilter->setGeometry(140, 50, 120, 22);
    // Four fields of three digits and their dots.
    m_ipStart->setGeometry(280, 50, 135, 22);
    m_dash->setGeometry(420, 50, 10, 22);
    m_ipEnd->setGeometry(435, 50, 40, 22);
    Grid()->setGeometry(20, 140, std::max(0, w - 40), std::max(0, h - 190));
    // The Message column takes the width the other columns leave.
    if (m_table->GridColumnCount() == kColumnCount) {
        const int client = m_table->width() - 2 * m_table->frameWidth() -
                           m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
        m_table->setColumnWidth(kColMessage, std::max(50, client - 488));
    }
    QPushButton* buttons[] = {m_refresh, m_autoAssign, m_copy, m_clear, m_apply};
    for (int i = 0; i < 5; ++i) {
        buttons[i]->setGeometry(w - 500 + 100 * i, h - 30, 80, 20);
    }
}

// ---- controllers ----

void CameraTablePage::SetControllerChoices(const std::vector<DeviceRecord>& controllers)
{
    const QSignalBlocker blocker(m_controller);
    m_controller->clear();
    m_controllers.clear();
    for (const DeviceRecord& record : controllers) {
        if (m_controllers.size() >= static_cast<std::size_t>(kTableControllers)) {
            break;
        }
        m_controllers.push_back(record);
        m_controller->addItem(Latin1(record.name + " (" + AddressText(record.ip) + ")"),
                              static_cast<int>(m_controllers.size() - 1));
    }
    if (!m_controllers.empty()) {
        m_controller->setCurrentIndex(0);
        m_controller->setFocus();
    }
}

void CameraTablePage::ClearControllerChoices()
{
    const QSignalBlocker blocker(m_controller);
    m_controller->clear();
    m_controllers.clear();
}

int CameraTablePage::SelectedControllerIndex() const
{
    DeviceRecord record;
    return SelectedController(record) ? record.index : -1;
}

bool CameraTablePage::SelectedController(DeviceRecord& record) const
{
    const int position = m_controller->currentIndex();
    if (position < 0 || static_cast<std::size_t>(position) >= m_controllers.size()) {
        return false;
    }
    record = m_controllers[static_cast<std::size_t>(position)];
    return true;
}

QStringList CameraTablePage::ControllerChoiceTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_controller->count(); ++i) {
        texts.push_back(m_controller->itemText(i));
    }
    return texts;
}

void CameraTablePage::SetMacField(const std::string& mac)
{
    m_mac->setText(Latin1(mac));
}

std::string CameraTablePage::MacField() const
{
    return m_mac->text().toLatin1().toStdString();
}

void CameraTablePage::OnControllerChanged(int comboIndex)
{
    if (comboIndex < 0 || static_cast<std::size_t>(comboIndex) >= m_controllers.size()) {
        return;
    }
    const std::string chosenMac = m_controllers[static_cast<std::size_t>(comboIndex)].mac;
    const std::string shownMac = MacField();
    if (IsSameMacAddress(chosenMac, shownMac) == kJudgeSameMacAddress) {
        return;
    }
    if (UpdatesPending() && !AskOkCancel(TextId::RefreshDiscardsUpdates)) {
        const QSignalBlocker blocker(m_controller);
        for (std::size_t i = 0; i < m_controllers.size(); ++i) {
            if (IsSameMacAddress(m_controllers[i].mac, shownMac) == kJudgeSameMacAddress) {
                m_controller->setCurrentIndex(static_cast<int>(i));
                break;
            }
        }
        return;
    }
    SetMacField(chosenMac);
    RefreshWithoutQuestion();
}

// ---- filter ----

CameraTablePage::FilterMode CameraTablePage::Filter() const
{
    if (m_byName->isChecked()) {
        return FilterMode::Name;
    }
    if (m_byIp->isChecked()) {
        return FilterMode::IpAddress;
    }
    return FilterMode::Unused;
}

void CameraTablePage::EnableFilterFields(bool enabled)
{
    const FilterMode mode = Filter();
    m_nameFilter->setEnabled(enabled && mode == FilterMode::Name);
    m_ipStart->setEnabled(enabled && mode == FilterMode::IpAddress);
    m_ipEnd->setEnabled(enabled && mode == FilterMode::IpAddress);
}

void CameraTablePage::OnFilterModeChanged()
{
    EnableFilterFields(true);
}

void CameraTablePage::CheckLastOctet()
{
    const std::string text = m_ipEnd->text().toLatin1().toStdString();
    const std::string checked = CheckedLastOctet(text);
    if (checked != text) {
        m_ipEnd->setText(Latin1(checked));
    }
}

CameraFilter CameraTablePage::FilterSettings() const
{
    CameraFilter filter;
    filter.mode = Filter();
    filter.nameText = m_nameFilter->text().toLatin1().toStdString();
    filter.rangeStart = m_filterStart;
    filter.lastOctet = m_ipEnd->text().toLatin1().toStdString();
    return filter;
}

std::vector<CameraChoiceItem> CameraTablePage::FillChoices(int column)
{
    std::vector<CameraChoiceItem> items;
    Send<msg::GetCameraChoices>(MainWindowWidget(), column, &items);
    return FilterChoices(items, column, FilterSettings());
}

void CameraTablePage::ApplyChosenCamera(int row, int cameraNumber)
{
    if (cameraNumber == 0 || row < 0 || row >= RowCount()) {
        return;
    }
    DeviceRecord camera;
    Send<msg::GetCamera>(MainWindowWidget(), cameraNumber - 1, &camera);
    const int k = ItemDataOfRow(row);
    const std::string name = camera.name.substr(0, kNameMax);
    const std::string mac = camera.mac.substr(0, kMacLength);
    const std::string ip = AddressText(camera.ip);
    if (CellText(row, kColName) == name && CellText(row, kColMac) == mac && CellText(row, kColIp) == ip) {
        return;
    }
    CameraTableEntry entry;
    entry.name = name;
    entry.tableIndex = k;
    entry.mac = mac;
    entry.ip = camera.ip;
    entry.state = kStatusNone;
    Send<msg::StoreCamTableEntry>(MainWindowWidget(), entry, SelectedControllerIndex());
    SetCellText(row, kColGroup, GroupText(k));
    SetCellText(row, kColName, name);
    SetCellText(row, kColMac, mac);
    SetCellText(row, kColIp, ip);
    SetCellText(row, kColMessage, {});
    RecolourRow(row);
    if (IsRowChecked(row)) {
        RecountChecks();
    } else {
        SetRowChecked(row, true);
    }
    ReportPageState(PageState::Edited);
}

bool CameraTablePage::IsRowLocked(int row) const
{
    return StatusInfo(GetRowStatus(row)).locksRow;
}

// ---- grid ----

std::string CameraTablePage::GroupText(int tableIndex) const
{
    char text[32];
    std::snprintf(text, sizeof text, "Group%d-%d", tableIndex / m_groupSize + 1, tableIndex % m_groupSize + 1);
    return text;
}

void CameraTablePage::SetTableShape(const std::string& model)
{
    const TableLayout layout = LayoutForModel(model);
    m_tableSize = korvo::TableSize(layout);
    m_groupSize = korvo::GroupSize(layout);
}

void CameraTablePage::ShowEntry(int row, const CameraTableEntry& entry)
{
    const bool hasMac = !entry.mac.empty();
    SetCellText(row, kColGroup, GroupText(entry.tableIndex));
    SetCellText(row, kColName, hasMac ? entry.name : std::string());
    SetCellText(row, kColMac, entry.mac);
    SetCellText(row, kColIp, hasMac ? AddressText(entry.ip) : std::string());
    SetUiCellText(row, kColMessage, GetStatusText(row));
    RecolourRow(row);
}

void CameraTablePage::AppendTableRow(int tableIndex)
{
    // Grid rows sort by the grid's sort kinds.
    FillGuard guard(*this);
    m_table->AppendRow(tableIndex, {GroupText(tableIndex), {}, {}, {}, {}});
}

bool CameraTablePage::RebuildGrid(GridMode mode)
{
    bool clearedAny = false;
    switch (mode) {
    case GridMode::Empty:
        ClearRows();
        for (int k = 0; k < m_tableSize; ++k) {
            AppendTableRow(k);
        }
        RecountChecks();
        break;
    case GridMode::Stored: {
        std::vector<CameraTableEntry> table;
        Send<msg::GetCamTable>(MainWindowWidget(), &table, SelectedControllerIndex());
        if (table.empty()) {
            break;
        }
        std::vector<bool> checks(static_cast<std::size_t>(RowCount()));
        for (int row = 0; row < RowCount(); ++row) {
            checks[static_cast<std::size_t>(row)] = IsRowChecked(row);
        }
        ClearRows();
        for (int k = 0; k < m_tableSize; ++k) {
            AppendTableRow(k);
            if (static_cast<std::size_t>(k) < checks.size() && checks[static_cast<std::size_t>(k)]) {
                SetRowCheckedSilently(k, true);
            }
        }
        for (int k = 0; k < m_tableSize && static_cast<std::size_t>(k) < table.size(); ++k) {
            CameraTableEntry entry = table[static_cast<std::size_t>(k)];
            entry.tableIndex = k;
            ShowEntry(k, entry);
        }
        RecountChecks();
        break;
    }
    case GridMode::ClearChecked:
        for (int row = 0; row < RowCount(); ++row) {
            if (!IsRowChecked(row)) {
                continue;
            }
            SetCellText(row, kColGroup, GroupText(ItemDataOfRow(row)));
            for (int column = kColName; column <= kColMessage; ++column) {
                SetCellText(row, column, {});
            }
            RecolourRow(row);
            clearedAny = true;
        }
        break;
    }
    Grid()->viewport()->update();
    return clearedAny;
}

int CameraTablePage::CountCheckedWithMac()
{
    RecountChecks();
    return CheckedWithAddressCount();
}

void CameraTablePage::OrderCameras(std::vector<DeviceRecord>& cameras, bool byIp) const
{
    korvo::OrderCameras(cameras, byIp ? CameraOrderKey::IpAddress : CameraOrderKey::Name, m_tableSize);
}

// ---- messages ----

platform::LResult CameraTablePage::HandlePageMessage(unsigned message, platform::WParam wParam,
                                                           platform::LParam lParam, bool& handled)
{
    handled = true;
    switch (message) {
    case UWM_CMD_AUTO_ASSIGN:
        AutoAssign();
        return 0;
    case UWM_CMD_COPY:
        Copy();
        return 0;
    case UWM_CMD_CLEAR:
        Clear();
        return 0;
    // A table inquiry's wait is released only by a reply page of the target
    // controller (UWM_WAIT_RESPONSE from the main window), a table setting's
    // wait only by the target controller's answer: the posted forward of
    // UWM_ACK or UWM_NAK. The sent UWM_ACK with the answer's text repeats
    // that acknowledgement and releases nothing.
    case UWM_WAIT_RESPONSE:
        if (OpenWaitMode() == WaitMode::TableInquiry) {
            ForwardToWait(false);
        }
        return 0;
    case UWM_ACK:
    case UWM_NAK: {
        const auto [index, text] = Decode<msg::AckToPage>(wParam, lParam);
        if (text == nullptr && OpenWaitMode() == WaitMode::TableSetting && index == m_targetIndex) {
            ForwardToWait(message == UWM_NAK);
        }
        return 0;
    }
    case UWM_GRID_CAN_EDIT_CELL: {
        const auto [cell, answer] = Decode<msg::GridCanEditCell>(wParam, lParam);
        if (answer != nullptr) {
            *answer = m_table->IsComboColumn(cell.column) && !IsRowLocked(cell.row) ? 1 : 0;
        }
        return 0;
    }
    case UWM_GRID_ROW_LOCKED: {
        const auto [row, answer] = Decode<msg::GridRowLocked>(wParam, lParam);
        if (answer != nullptr) {
            *answer = IsRowLocked(row) ? 1 : 0;
        }
        return 0;
    }
    case UWM_GRID_FILL_CHOICES: {
        const auto [column, out] = Decode<msg::GridFillChoices>(wParam, lParam);
        if (out != nullptr) {
            *out = FillChoices(column);
        }
        return 0;
    }
    case UWM_GRID_EDIT_DONE:
        return 0;
    case UWM_GRID_CHOICE_MADE: {
        const auto [row, pick] = Decode<msg::GridChoiceMade>(wParam, lParam);
        if (pick != nullptr) {
            ApplyChosenCamera(row, pick->value);
        }
        return 0;
    }
    case UWM_IMPORT_LINES: {
        const auto [lines, result] = Decode<msg::ImportLines>(wParam, lParam);
        if (lines != nullptr && result != nullptr) {
            *result = ImportLines(*lines);
        }
        return 0;
    }
    case UWM_EXPORT_LINES:
        if (auto* out = DecodeW<msg::ExportLines>(wParam)) {
            const std::vector<std::string> lines = ExportLines();
            out->insert(out->end(), lines.begin(), lines.end());
        }
        return 0;
    case UWM_REBUILD_TABLE_GRID:
        RebuildGrid(DecodeW<msg::RebuildTableGrid>(wParam) == TableGridSource::Empty ? GridMode::Empty
                                                                                    : GridMode::Stored);
        return 0;
    case UWM_CAN_CLEAR:
        if (auto* answer = DecodeW<msg::CanClear>(wParam)) {
            *answer = CanClear() ? 1 : 0;
        } else {
            CountCheckedWithMac();
        }
        return 0;
    default:
        handled = false;
        return 0;
    }
}

void CameraTablePage::ForwardToWait(bool failure)
{
    Send<msg::WaitResponse>(OpenWait(), failure);
}

bool CameraTablePage::CanClear()
{
    return CountCheckedWithMac() > 0;
}

void CameraTablePage::ApplyPageState(PageState state, const PageStateFacts& facts)
{
    const auto enable = [](std::initializer_list<QWidget*> controls, bool on) {
        for (QWidget* control : controls) {
            control->setEnabled(on);
        }
    };
    const auto loadedControls = [&] {
        m_autoAssign->setEnabled(facts.camerasExist && facts.rowChecked);
        m_copy->setEnabled(facts.rowChecked);
        m_clear->setEnabled(CanClear());
    };
    switch (state) {
    case PageState::Reset:
        m_controllerLabel->setFocus();
        ClearControllerChoices();
        m_controller->setEnabled(false);
        SetMacField("");
        enable({m_refresh, m_autoAssign, m_copy, m_clear, m_apply, Grid(), m_unused, m_byName, m_byIp}, false);
        EnableFilterFields(false);
        return;
    case PageState::Loaded:
        enable({m_controller, m_refresh, Grid(), m_unused, m_byName, m_byIp}, true);
        loadedControls();
        m_apply->setEnabled(false);
        EnableFilterFields(true);
        return;
    case PageState::CheckChanged:
        loadedControls();
        return;
    case PageState::Settled:
        m_clear->setEnabled(CanClear());
        m_apply->setEnabled(false);
        SetUpdatesPending(false);
        return;
    case PageState::Edited:
        m_clear->setEnabled(CanClear());
        m_apply->setEnabled(true);
        SetUpdatesPending(true);
        return;
    case PageState::LoadedReadOnly:
    case PageState::LoadFailed:
        m_controller->setFocus();
        enable({m_controller, m_refresh, Grid()}, true);
        enable({m_autoAssign, m_copy, m_clear, m_apply, m_unused, m_byName, m_byIp}, false);
        EnableFilterFields(false);
        return;
    default:
        return;  // unknown code: nothing changes
    }
}

// ---- operations ----

void CameraTablePage::Refresh()
{
    if (UpdatesPending() && !AskOkCancel(TextId::RefreshDiscardsUpdates)) {
        return;
    }
    RefreshWithoutQuestion();
}

void CameraTablePage::RefreshWithoutQuestion()
{
    Send<msg::ClearCamTableBuffers>(MainWindowWidget());
    SetStatusText(2, "");
    DeviceRecord controller;
    if (!SelectedController(controller)) {
        return;
    }
    m_targetIndex = controller.index;
    SetTableShape(controller.model);

    std::vector<std::string> frames;
    for (int page = 1; page <= kCameraTablePages; ++page) {
        frames.push_back(BuildCameraTableInquiry(page));
    }
    const bool failed = RunWait(TextId::GettingConfigurations, UWM_SEND_CAMTABLE_INQUIRY, WaitMode::TableInquiry,
                                Timings().tableInquiryResponse, Timings().tableInquiryWait, frames);
    // Back to table order, without sort marks.
    m_table->ResetSortDirections();
    m_table->SortByColumn(kColGroup);
    m_table->ResetSortDirections();
    for (int column = kColGroup; column <= kColIp; ++column) {
        m_table->SetHeaderImage(column, HeaderImage::None);
    }
    TextId outcome = TextId::GettingConfigurationsFailed;
    if (failed) {
        RebuildGrid(GridMode::Empty);
        UncheckAll();
        ReportPageState(PageState::LoadFailed);
        outcome = TextId::GettingConfigurationsFailed;
    } else {
        RebuildGrid(GridMode::Stored);
        UncheckAll();
        if (controller.writable == 1) {
            ReportPageState(PageState::Loaded);
            outcome = TextId::GettingConfigurationsSucceeded;
        } else {
            ReportPageState(PageState::LoadedReadOnly);
            outcome = TextId::ConfigurationProtected;
        }
    }
    ReportPageState(PageState::Settled);
    SetStatusText(2, LoadText(outcome));
    ClearSelection();
}

void CameraTablePage::Apply()
{
    SetStatusText(2, "");
    DeviceRecord controller;
    if (!SelectedController(controller)) {
        return;
    }
    m_targetIndex = controller.index;
    std::vector<CameraTableSettingRow> rows;
    if (!CollectSettingRows(rows)) {
        // A refused row keeps its check mark and shows why; nothing is sent.
        SetStatusText(2, LoadText(TextId::TableSetupFailed));
        ClearSelection();
        return;
    }
    if (rows.empty()) {
        ClearSelection();
        return;
    }
    const std::vector<std::string> frames = BuildCameraTableSettings(controller.mac, rows);
    if (!frames.empty()) {
        const bool failed = RunWait(TextId::SettingConfigurations, UWM_SEND_CAMTABLE_SETTING, WaitMode::TableSetting,
                                    Timings().tableSettingResponse, Timings().tableSettingWait, frames);
        TextId outcome = TextId::TableSetupFailed;
        if (!failed) {
            WriteRowsBack(false);
            outcome = TextId::TableSetupSucceeded;
            ReportPageState(PageState::Settled);
            UncheckAll();
        }
        SetStatusText(2, LoadText(outcome));
    }
    ClearSelection();
}

bool CameraTablePage::CollectSettingRows(std::vector<CameraTableSettingRow>& rows)
{
    bool refused = false;
    for (int k = 0; k < m_tableSize; ++k) {
        for (int row = 0; row < m_tableSize && row < RowCount(); ++row) {
            if (ItemDataOfRow(row) != k) {
                continue;
            }
            if (IsRowChecked(row)) {
                CameraTableSettingRow item{k, CellText(row, kColMac), CellText(row, kColIp), CellText(row, kColName)};
                const SettingRowProblem problem = CheckSettingRow(item);
                if (problem != SettingRowProblem::None) {
                    refused = true;
                    SetUiCellText(row, kColMessage, LoadText(SettingRowProblemTextId(problem)));
                    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "Camera table row %d is not sent: %s", k + 1,
                                    LoadText(SettingRowProblemTextId(problem), UiLanguage::English).c_str());
                } else {
                    rows.push_back(std::move(item));
                }
            }
            break;
        }
    }
    return !refused;
}

std::vector<std::string> CameraTablePage::ExportLines() const
{
    std::vector<CameraTableCsvRow> rows;
    rows.reserve(static_cast<std::size_t>(m_tableSize));
    for (int k = 0; k < m_tableSize; ++k) {
        const int row = RowOfItemData(k);
        rows.push_back({GroupText(k), CellText(row, kColName), CellText(row, kColMac), CellText(row, kColIp)});
    }
    return CameraTableExportLines(rows);
}

ImportResult CameraTablePage::ImportLines(const std::vector<std::string>& lines)
{
    const TableLayout layout = m_tableSize == kCameraTableRows ? TableLayout::Entries112 : TableLayout::Entries100;
    std::vector<CameraTableEntry> table;
    const CameraTableImportOutcome outcome = ImportCameraTableLines(lines, layout, table);
    if (!outcome.Succeeded()) {
        return {outcome.messageId, outcome.number};
    }
    table.resize(kCameraTableRows);
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k].tableIndex = static_cast<std::int32_t>(k);
    }
    Send<msg::StoreCamTable>(MainWindowWidget(), table, SelectedControllerIndex());
    return {};
}

void CameraTablePage::WriteRowsBack(bool resetStatus)
{
    const int slot = SelectedControllerIndex();
    std::vector<CameraTableEntry> table;
    Send<msg::GetCamTable>(MainWindowWidget(), &table, slot);
    if (table.empty()) {
        return;
    }
    for (int row = 0; row < m_tableSize && row < RowCount(); ++row) {
        if (!IsRowChecked(row)) {
            continue;
        }
        const int k = ItemDataOfRow(row);
        if (k < 0 || static_cast<std::size_t>(k) >= table.size()) {
            continue;
        }
        CameraTableEntry& entry = table[static_cast<std::size_t>(k)];
        entry.name = CellText(row, kColName).substr(0, kNameMax);
        entry.mac = CellText(row, kColMac);
        entry.ip = AddressFromText(CellText(row, kColIp));
        if (resetStatus) {
            entry.state = kStatusNone;
        }
    }
    Send<msg::StoreCamTable>(MainWindowWidget(), table, slot);
    for (int row = 0; row < RowCount(); ++row) {
        SetUiCellText(row, kColMessage, GetStatusText(row));
        RecolourRow(row);
    }
}

void CameraTablePage::Clear()
{
    SetStatusText(2, "");
    std::array<std::uint8_t, kCameraTableRows> flags{};
    for (int row = 0; row < m_tableSize && row < RowCount(); ++row) {
        flags[static_cast<std::size_t>(row)] = IsRowChecked(row) ? 1 : 0;
    }
    Send<msg::ClearCamTableRows>(MainWindowWidget(), SelectedControllerIndex(), flags.data());
    const bool clearedAny = RebuildGrid(GridMode::ClearChecked);
    RecountChecks();
    if (clearedAny) {
        ReportPageState(PageState::Edited);
    }
}

void CameraTablePage::AutoAssign()
{
    std::vector<CameraChoiceItem> addressItems;
    Send<msg::GetCameraChoices>(MainWindowWidget(), kColIp, &addressItems);
    std::vector<std::string> addresses;
    for (const CameraChoiceItem& item : addressItems) {
        addresses.push_back(item.text);
    }
    SetStatusText(2, "");
    CameraAssignDialog dialog(addresses, window());
    if (platform::Dialogs().ExecDialog(dialog) != QDialog::Accepted) {
        return;
    }
    std::vector<DeviceRecord> cameras;
    TextId outcome = TextId::IpRangeInvalid;
    if (dialog.ChosenMode() == CameraAssignDialog::Mode::NameOrder) {
        Send<msg::GetCameras>(MainWindowWidget(), &cameras);
        if (cameras.empty()) {
            return;
        }
        korvo::OrderCameras(cameras, CameraOrderKey::Name, m_tableSize);
        if (cameras.empty()) {
            return;  // no camera has a name
        }
        outcome = TextId::AutoCameraAssignSucceeded;
    } else {
        outcome = TextId::IpRangeInvalid;
        if (IsValidAssignRange(dialog.StartText(), dialog.EndText())) {
            const Address4 start = dialog.Start();
            CameraAddressRange range;
            range.start = static_cast<std::uint32_t>(start[0]) << 24 | static_cast<std::uint32_t>(start[1]) << 16 |
                          static_cast<std::uint32_t>(start[2]) << 8 | start[3];
            range.endOctet = dialog.End()[3];
            Send<msg::GetCamerasInRange>(MainWindowWidget(), range, &cameras);
            if (!cameras.empty()) {
                korvo::OrderCameras(cameras, CameraOrderKey::IpAddress, m_tableSize);
                outcome = TextId::TableAutoIpAssignSucceeded;
            }
        }
    }
    if (outcome != TextId::IpRangeInvalid) {
        FillCheckedRows(cameras);
    }
    SetStatusText(2, LoadText(outcome));
}

void CameraTablePage::FillCheckedRows(const std::vector<DeviceRecord>& cameras)
{
    std::vector<int> checked;
    for (int row = 0; row < m_tableSize && row < RowCount(); ++row) {
        if (IsRowChecked(row)) {
            checked.push_back(row);
        }
    }
    const std::vector<std::size_t> order = AssignmentOrder(checked.size(), cameras.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int row = checked[i];
        const DeviceRecord& camera = cameras[order[i]];
        SetCellText(row, kColGroup, GroupText(ItemDataOfRow(row)));
        SetCellText(row, kColName, camera.name.substr(0, kNameMax));
        SetCellText(row, kColMac, camera.mac.substr(0, kMacLength));
        SetCellText(row, kColIp, AddressText(camera.ip));
        SetCellText(row, kColMessage, {});
    }
    RecountChecks();
    Grid()->viewport()->update();
    WriteRowsBack(true);
    ReportPageState(PageState::Edited);
}

void CameraTablePage::Copy()
{
    Send<msg::ClearCamTableBuffers>(MainWindowWidget());
    SetStatusText(2, "");
    DeviceRecord destination;
    if (!SelectedController(destination)) {
        return;
    }
    const int destinationSlot = m_controller->currentIndex();
    std::vector<DeviceRecord> controllers;
    Send<msg::GetControllers>(MainWindowWidget(), &controllers);
    std::vector<std::pair<int, std::string>> sources;
    std::vector<DeviceRecord> sourceRecords;
    for (std::size_t i = 0; i < controllers.size() && i < static_cast<std::size_t>(kTableControllers); ++i) {
        if (controllers[i].index == destinationSlot) {
            continue;
        }
        sources.emplace_back(controllers[i].index, controllers[i].name + " (" + AddressText(controllers[i].ip) + ")");
        sourceRecords.push_back(controllers[i]);
    }
    CameraTableCopyDialog dialog(sources, m_controller->currentText().toLatin1().toStdString(), window());
    if (platform::Dialogs().ExecDialog(dialog) != QDialog::Accepted || dialog.SourceText().empty()) {
        return;
    }
    const int sourceIndex = dialog.SourceIndex();
    std::string sourceModel;
    for (const DeviceRecord& record : sourceRecords) {
        if (record.index == sourceIndex) {
            sourceModel = record.model;
        }
    }
    m_targetIndex = sourceIndex;
    std::vector<std::string> frames;
    for (int page = 1; page <= kCameraTablePages; ++page) {
        frames.push_back(BuildCameraTableInquiry(page));
    }
    const bool failed = RunWait(TextId::GettingConfigurations, UWM_SEND_CAMTABLE_INQUIRY, WaitMode::TableInquiry,
                                Timings().tableInquiryResponse, Timings().tableInquiryWait, frames);
    if (failed) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kFailure), "%s", "[COPY]No controller.");
        return;
    }
    std::vector<CameraTableEntry> source;
    std::vector<CameraTableEntry> table;
    Send<msg::GetCamTable>(MainWindowWidget(), &source, sourceIndex);
    Send<msg::GetCamTable>(MainWindowWidget(), &table, destinationSlot);
    if (!source.empty() && !table.empty()) {
        const std::vector<CameraTableEntry> converted = SourceTableForCopy(source, sourceModel, destination.model);
        for (int row = 0; row < m_tableSize && row < RowCount(); ++row) {
            const int k = ItemDataOfRow(row);
            if (IsRowChecked(row) && k >= 0 && static_cast<std::size_t>(k) < table.size() &&
                static_cast<std::size_t>(k) < converted.size()) {
                table[static_cast<std::size_t>(k)] = converted[static_cast<std::size_t>(k)];
                table[static_cast<std::size_t>(k)].tableIndex = k;
            }
        }
    }
    table.resize(kCameraTableRows);
    Send<msg::StoreCamTable>(MainWindowWidget(), table, destinationSlot);
    RebuildGrid(GridMode::Stored);
    ReportPageState(PageState::Edited);
}

}  // namespace korvo
