#include "camtable/CameraTableOperations.h"

#include <array>
#include <cstdint>

#include "camtable/CameraTableCsv.h"
#include "files/DiagLog.h"
#include "messages/MessageArgs.h"
#include "model/CameraTableLayout.h"
#include "model/DottedAddress.h"
#include "protocol/Frames.h"
#include "texts/StringTable.h"
#include "validation/Validator.h"

namespace korvo {

namespace {

// The page's log entries keep the unit name of its dialog.
constexpr const char* kUnit = "ControllerSettingDlg";


// A controller's record allows writing its table.
constexpr int kWritable = 1;

std::string ChoiceText(const DeviceRecord& record)
{
    return record.name + " (" + AddressText(record.ip) + ")";
}

// Pages are numbered from 1. The same frames are built for both table layouts, from the page
// number alone.
std::vector<std::string> TableInquiryFrames()
{
    std::vector<std::string> frames;
    for (int page = 1; page <= kCameraTablePages; ++page) {
        frames.push_back(BuildCameraTableInquiry(page));
    }
    return frames;
}

std::uint32_t AddressValue(const Address4& address)
{
    return static_cast<std::uint32_t>(address[0]) << 24 | static_cast<std::uint32_t>(address[1]) << 16 |
           static_cast<std::uint32_t>(address[2]) << 8 | address[3];
}

}  // namespace

CameraTableOperations::CameraTableOperations(CameraTableWindow& window, platform::MessageTarget* mainWindow)
    : m_window(window), m_mainWindow(mainWindow)
{
}

// ---- controller choice ----

void CameraTableOperations::SetControllerChoices(const std::vector<DeviceRecord>& controllers)
{
    // The records and the shown texts are filled in step, so a position in the choice list is also
    // an index into m_controllers. Controllers past kTableControllers are left out of both.
    m_controllers.clear();
    std::vector<std::string> texts;
    for (const DeviceRecord& record : controllers) {
        if (m_controllers.size() >= static_cast<std::size_t>(kTableControllers)) {
            break;
        }
        m_controllers.push_back(record);
        texts.push_back(ChoiceText(record));
    }
    m_window.ShowControllerChoices(texts);
}

void CameraTableOperations::ClearControllerChoices()
{
    m_controllers.clear();
    m_window.ShowControllerChoices({});
}

// Returns false and leaves the record untouched when nothing is chosen or the position lies
// outside the kept records.
bool CameraTableOperations::SelectedController(DeviceRecord& record) const
{
    const int position = m_window.ChosenControllerPosition();
    if (position < 0 || static_cast<std::size_t>(position) >= m_controllers.size()) {
        return false;
    }
    record = m_controllers[static_cast<std::size_t>(position)];
    return true;
}

// Gives the index stored in the record, not the position in the choice list, and -1 when there is
// no choice. The messages about the chosen controller's table carry this value.
int CameraTableOperations::SelectedControllerIndex() const
{
    DeviceRecord record;
    return SelectedController(record) ? record.index : -1;
}

void CameraTableOperations::ControllerChosen(int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_controllers.size()) {
        return;
    }
    const Validator judge;
    const std::string chosenMac = m_controllers[static_cast<std::size_t>(position)].mac;
    const std::string shownMac = m_window.MacField();
    // The MAC field names the controller the page was last switched to. Choosing that one again
    // ends here, so it neither reads the table again nor discards updates.
    if (judge.IsSameMacAddress(chosenMac, shownMac) == kJudgeSameMacAddress) {
        return;
    }
    if (m_window.UpdatesPending() && !m_window.AskOkCancel(TextId::RefreshDiscardsUpdates)) {
        // After Cancel the list already shows the new choice while the field and the grid still
        // belong to the old controller. The entry with the old MAC address is looked up and chosen
        // again, so that list and grid agree.
        for (std::size_t i = 0; i < m_controllers.size(); ++i) {
            if (judge.IsSameMacAddress(m_controllers[i].mac, shownMac) == kJudgeSameMacAddress) {
                m_window.ChooseControllerSilently(static_cast<int>(i));
                break;
            }
        }
        return;
    }
    // The field has to follow the choice, as the next call compares with it. The question about
    // pending updates is already settled, so the refresh must not ask it a second time.
    m_window.SetMacField(chosenMac);
    RefreshWithoutQuestion();
}

// ---- Refresh ----

void CameraTableOperations::Refresh()
{
    // Cancel leaves the grid, the stored tables and the status text as they are, since the
    // clearing starts only in RefreshWithoutQuestion.
    if (m_window.UpdatesPending() && !m_window.AskOkCancel(TextId::RefreshDiscardsUpdates)) {
        return;
    }
    RefreshWithoutQuestion();
}

bool CameraTableOperations::ReadTable()
{
    return m_window.RunWait(TextId::GettingConfigurations, UWM_SEND_CAMERA_TABLE_INQUIRY, WaitMode::TableInquiry, TableInquiryFrames());
}

void CameraTableOperations::RefreshWithoutQuestion()
{
    Send<msg::ClearCameraTableBuffers>(m_mainWindow);
    m_window.SetStatusText(kTableStatusPane, "");
    DeviceRecord controller;
    if (!SelectedController(controller)) {
        return;
    }
    m_targetIndex = controller.index;
    SetTableShape(controller.model);

    // Every frame answered but the table still incomplete (an answer that
    // was not the controller's reply to the frame sent released a frame
    // early) is a failed read: the rows shown must be this controller's.
    const bool failed = ReadTable() || !TableStored();
    m_window.ShowInTableOrder();
    TextId outcome = TextId::GettingConfigurationsFailed;
    if (failed) {
        m_reported.Clear();
        RebuildGrid(GridMode::Empty);
        m_window.UncheckAll();
        m_window.ReportPageState(PageState::LoadFailed);
        outcome = TextId::GettingConfigurationsFailed;
    } else {
        ReportStoredTable();
        RebuildGrid(GridMode::Stored);
        m_window.UncheckAll();
        if (controller.writable == kWritable) {
            m_window.ReportPageState(PageState::Loaded);
            outcome = TextId::GettingConfigurationsSucceeded;
        } else {
            m_window.ReportPageState(PageState::LoadedReadOnly);
            outcome = TextId::ConfigurationProtected;
        }
    }
    m_window.ReportPageState(PageState::Settled);
    m_window.SetStatusText(kTableStatusPane, LoadText(outcome));
    m_window.SetStatusToolTip(kTableStatusPane, {});
    m_window.ClearSelection();
}

// ---- choice lists ----

std::vector<CameraChoiceItem> CameraTableOperations::FillChoices(int column)
{
    // The list is fetched and filtered anew on each call, so a changed filter setting takes effect
    // the next time the choices are filled.
    std::vector<CameraChoiceItem> items;
    Send<msg::GetCameraChoices>(m_mainWindow, column, &items);
    return FilterChoices(items, column, m_window.FilterSettings());
}

void CameraTableOperations::ApplyChosenCamera(int row, int cameraNumber)
{
    if (cameraNumber == 0 || row < 0 || row >= m_window.RowCount()) {
        return;
    }
    DeviceRecord camera;
    Send<msg::GetCamera>(m_mainWindow, cameraNumber - 1, &camera);
    const int k = m_window.TableIndexOfRow(row);
    const std::string name = camera.name.substr(0, kNameMax);
    const std::string mac = camera.mac.substr(0, kMacLength);
    const std::string ip = AddressText(camera.ip);
    if (m_window.CellText(row, kTableColName) == name && m_window.CellText(row, kTableColMac) == mac &&
        m_window.CellText(row, kTableColIp) == ip) {
        return;
    }
    CameraTableEntry entry;
    entry.name = name;
    entry.tableIndex = k;
    entry.mac = mac;
    entry.ip = camera.ip;
    entry.state = kStatusNone;
    Send<msg::StoreCameraTableEntry>(m_mainWindow, entry, SelectedControllerIndex());
    m_window.SetCellText(row, kTableColGroup, GroupText(k));
    m_window.SetCellText(row, kTableColName, name);
    m_window.SetCellText(row, kTableColMac, mac);
    m_window.SetCellText(row, kTableColIp, ip);
    m_window.SetCellText(row, kTableColMessage, {});
    m_window.SetRowEdited(row, m_reported.IsEdited(k, WrittenCells(row)));
    m_window.RecolourRow(row);
    if (m_window.IsRowChecked(row)) {
        m_window.RecountChecks();
    } else {
        m_window.SetRowChecked(row, true);
    }
    m_window.ReportPageState(PageState::Edited);
}

// ---- Auto Assign ----

void CameraTableOperations::AutoAssign()
{
    std::vector<CameraChoiceItem> addressItems;
    Send<msg::GetCameraChoices>(m_mainWindow, kTableColIp, &addressItems);
    std::vector<std::string> addresses;
    for (const CameraChoiceItem& item : addressItems) {
        addresses.push_back(item.text);
    }
    m_window.SetStatusText(kTableStatusPane, "");
    AssignRequest request;
    if (!m_window.AskAssign(addresses, request)) {
        return;
    }
    std::vector<DeviceRecord> cameras;
    // The outcome also decides whether rows are filled. It stays IpRangeInvalid for a range that
    // fails the check and for a valid range that holds no camera; in both cases the grid is left
    // alone.
    TextId outcome = TextId::IpRangeInvalid;
    if (request.mode == AssignRequest::Mode::NameOrder) {
        Send<msg::GetCameras>(m_mainWindow, &cameras);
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
        if (IsValidAssignRange(request.startText, request.endText)) {
            CameraAddressRange range;
            range.start = AddressValue(AddressFromText(request.startText));
            range.endOctet = AddressFromText(request.endText)[3];
            Send<msg::GetCamerasInRange>(m_mainWindow, range, &cameras);
            if (!cameras.empty()) {
                korvo::OrderCameras(cameras, CameraOrderKey::IpAddress, m_tableSize);
                outcome = TextId::TableAutoIpAssignSucceeded;
            }
        }
    }
    if (outcome != TextId::IpRangeInvalid) {
        FillCheckedRows(cameras);
    }
    m_window.SetStatusText(kTableStatusPane, LoadText(outcome));
}

void CameraTableOperations::FillCheckedRows(const std::vector<DeviceRecord>& cameras)
{
    // The checked rows are gathered from top to bottom as displayed, so in a sorted grid the
    // cameras follow the order on the screen and not the table order.
    std::vector<int> checked;
    for (int row = 0; row < m_tableSize && row < m_window.RowCount(); ++row) {
        if (m_window.IsRowChecked(row)) {
            checked.push_back(row);
        }
    }
    const std::vector<std::size_t> order = AssignmentOrder(checked.size(), cameras.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int row = checked[i];
        // Entry i of the order is the position in cameras of the one that goes into the i-th
        // checked row.
        const DeviceRecord& camera = cameras[order[i]];
        m_window.SetCellText(row, kTableColGroup, GroupText(m_window.TableIndexOfRow(row)));
        m_window.SetCellText(row, kTableColName, camera.name.substr(0, kNameMax));
        m_window.SetCellText(row, kTableColMac, camera.mac.substr(0, kMacLength));
        m_window.SetCellText(row, kTableColIp, AddressText(camera.ip));
        m_window.SetCellText(row, kTableColMessage, {});
    }
    m_window.RecountChecks();
    m_window.RepaintGrid();
    // Reads the new texts back from the cells, so it must run after the loop above. The argument
    // true resets the state of these entries, since they now hold newly assigned cameras.
    WriteRowsBack(true);
    m_window.ReportPageState(PageState::Edited);
}

// ---- Copy ----

void CameraTableOperations::Copy()
{
    Send<msg::ClearCameraTableBuffers>(m_mainWindow);
    m_window.SetStatusText(kTableStatusPane, "");
    DeviceRecord destination;
    if (!SelectedController(destination)) {
        return;
    }
    // The choice list holds the controllers in their list order, so the
    // chosen position is the destination's slot.
    const int destinationSlot = m_window.ChosenControllerPosition();
    std::vector<DeviceRecord> controllers;
    Send<msg::GetControllers>(m_mainWindow, &controllers);
    std::vector<CopySource> sources;
    std::vector<DeviceRecord> sourceRecords;
    for (std::size_t i = 0; i < controllers.size() && i < static_cast<std::size_t>(kTableControllers); ++i) {
        if (controllers[i].index == destinationSlot) {
            continue;
        }
        sources.emplace_back(controllers[i].index, ChoiceText(controllers[i]));
        sourceRecords.push_back(controllers[i]);
    }
    int sourceIndex = -1;
    if (!m_window.AskCopySource(sources, m_window.ChosenControllerText(), sourceIndex)) {
        return;
    }
    std::string sourceModel;
    for (const DeviceRecord& record : sourceRecords) {
        if (record.index == sourceIndex) {
            sourceModel = record.model;
        }
    }
    m_targetIndex = sourceIndex;
    if (ReadTable()) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kFailure), "%s", "[COPY]No controller.");
        return;
    }
    std::vector<CameraTableEntry> source;
    std::vector<CameraTableEntry> table;
    Send<msg::GetCameraTable>(m_mainWindow, &source, sourceIndex);
    Send<msg::GetCameraTable>(m_mainWindow, &table, destinationSlot);
    if (!source.empty() && !table.empty()) {
        const std::vector<CameraTableEntry> converted = SourceTableForCopy(source, sourceModel, destination.model);
        for (int row = 0; row < m_tableSize && row < m_window.RowCount(); ++row) {
            const int k = m_window.TableIndexOfRow(row);
            if (m_window.IsRowChecked(row) && k >= 0 && static_cast<std::size_t>(k) < table.size() &&
                static_cast<std::size_t>(k) < converted.size()) {
                table[static_cast<std::size_t>(k)] = converted[static_cast<std::size_t>(k)];
                table[static_cast<std::size_t>(k)].tableIndex = k;
            }
        }
    }
    table.resize(kCameraTableRows);
    Send<msg::StoreCameraTable>(m_mainWindow, table, destinationSlot);
    RebuildGrid(GridMode::Stored);
    m_window.ReportPageState(PageState::Edited);
}

// ---- Clear ----

void CameraTableOperations::Clear()
{
    m_window.SetStatusText(kTableStatusPane, "");
    std::array<std::uint8_t, kCameraTableRows> flags{};
    for (int row = 0; row < m_tableSize && row < m_window.RowCount(); ++row) {
        flags[static_cast<std::size_t>(row)] = m_window.IsRowChecked(row) ? 1 : 0;
    }
    Send<msg::ClearCameraTableRows>(m_mainWindow, SelectedControllerIndex(), flags.data());
    const bool clearedAny = RebuildGrid(GridMode::ClearChecked);
    m_window.RecountChecks();
    if (clearedAny) {
        m_window.ReportPageState(PageState::Edited);
    }
}

// ---- Apply ----

void CameraTableOperations::Apply()
{
    m_window.SetStatusText(kTableStatusPane, "");
    DeviceRecord controller;
    if (!SelectedController(controller)) {
        return;
    }
    m_targetIndex = controller.index;
    std::vector<CameraTableSettingRow> rows;
    if (!CollectSettingRows(rows)) {
        // A refused row keeps its check mark and shows why; nothing is sent.
        m_window.SetStatusText(kTableStatusPane, LoadText(TextId::TableSetupFailed));
        m_window.ClearSelection();
        return;
    }
    if (rows.empty()) {
        m_window.ClearSelection();
        return;
    }
    const std::vector<std::string> frames = BuildCameraTableSettings(controller.mac, rows);
    if (!frames.empty()) {
        for (int row = 0; row < m_window.RowCount(); ++row) {
            m_window.SetRowNote(row, {});
        }
        std::vector<TableRowChange> changes;
        for (const CameraTableSettingRow& row : rows) {
            changes.push_back({row.tableIndex, m_reported.Reported(row.tableIndex), {row.name, row.mac, row.ip}});
        }
        m_window.TableRowsSending(controller, changes);
        const TableSettingWaitEnd end = m_window.RunSettingWait(frames);
        std::vector<TableRowSettled> settled;
        ApplyTally tally = SettleSentRows(rows, end, settled);
        m_window.TableRowsSettled(settled);
        TextId outcome = end.conflicting ? TextId::AnswersConflict : TextId::TableSetupFailed;
        if (!end.failed && !end.conflicting) {
            WriteRowsBack(false);
            outcome = TextId::TableSetupSucceeded;
            m_window.UncheckAll();
        }
        int untickedEdited = 0;
        for (int row = 0; row < m_tableSize && row < m_window.RowCount(); ++row) {
            if (!m_window.IsRowChecked(row) && IsRowEdited(row)) {
                ++untickedEdited;
            }
        }
        tally.CountUnticked(untickedEdited);
        if (!end.failed && !end.conflicting) {
            // Rows the ticks left out are still edited: the updates stay
            // pending (and Apply enabled) until they are written or dropped.
            m_window.ReportPageState(untickedEdited > 0 ? PageState::Edited : PageState::Settled);
        }
        MarkEditedRows();
        // A failure keeps its own text; a success says what it left unwritten,
        // as the ticks may have left edited rows out. The tool tip counts all.
        m_window.SetStatusText(kTableStatusPane,
                               end.failed || end.conflicting ? LoadText(outcome) : ApplyOutcomeText(LoadText(outcome), tally));
        m_window.SetStatusToolTip(kTableStatusPane, ApplyOutcomeSummary(tally));
    }
    m_window.ClearSelection();
}

bool CameraTableOperations::CollectSettingRows(std::vector<CameraTableSettingRow>& rows)
{
    bool refused = false;
    const int rowCount = m_window.RowCount();
    // Going through table indexes outside and display rows inside collects the rows in table order
    // even when the grid is sorted otherwise. If table index 0 is shown in row 7, row 7 is still
    // taken first.
    for (int k = 0; k < m_tableSize; ++k) {
        for (int row = 0; row < m_tableSize && row < rowCount; ++row) {
            if (m_window.TableIndexOfRow(row) != k) {
                continue;
            }
            if (m_window.IsRowChecked(row)) {
                CameraTableSettingRow item{k, m_window.CellText(row, kTableColMac), m_window.CellText(row, kTableColIp),
                                           m_window.CellText(row, kTableColName)};
                const SettingRowProblem problem = CheckSettingRow(item);
                // The loop goes on after a refusal, so each refused row gets its message in one
                // pass. Rows accepted so far stay in the list, which the caller must not use when
                // the result is false.
                if (problem != SettingRowProblem::None) {
                    refused = true;
                    m_window.SetMessageText(row, LoadText(SettingRowProblemTextId(problem)));
                    // The log is written in English whatever the page's language is, and names the
                    // row by its table index counted from 1, not by its place on the screen.
                    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "Camera table row %d is not sent: %s", k + 1,
                                    LoadText(SettingRowProblemTextId(problem), UiLanguage::English).c_str());
                } else {
                    rows.push_back(std::move(item));
                }
            }
            // A table index is shown by one row, so the search ends there, checked or not.
            break;
        }
    }
    return !refused;
}

void CameraTableOperations::WriteRowsBack(bool resetStatus)
{
    const int slot = SelectedControllerIndex();
    std::vector<CameraTableEntry> table;
    Send<msg::GetCameraTable>(m_mainWindow, &table, slot);
    if (table.empty()) {
        return;
    }
    for (int row = 0; row < m_tableSize && row < m_window.RowCount(); ++row) {
        if (!m_window.IsRowChecked(row)) {
            continue;
        }
        const int k = m_window.TableIndexOfRow(row);
        if (k < 0 || static_cast<std::size_t>(k) >= table.size()) {
            continue;
        }
        CameraTableEntry& entry = table[static_cast<std::size_t>(k)];
        entry.name = m_window.CellText(row, kTableColName).substr(0, kNameMax);
        entry.mac = m_window.CellText(row, kTableColMac);
        entry.ip = AddressFromText(m_window.CellText(row, kTableColIp));
        if (resetStatus) {
            entry.state = kStatusNone;
        }
    }
    Send<msg::StoreCameraTable>(m_mainWindow, table, slot);
    for (int row = 0; row < m_window.RowCount(); ++row) {
        m_window.SetMessageText(row, m_window.RowStatusText(row));
        m_window.SetRowEdited(row, IsRowEdited(row));
        m_window.RecolourRow(row);
    }
}

// ---- grid ----

std::string CameraTableOperations::GroupText(int tableIndex) const
{
    // The namespace must be named here, as this method hides the function of the same name.
    return korvo::GroupText(tableIndex, m_groupSize);
}

// Both values come from one layout and must change together: 10 groups of 10 give 100 and 10, 16
// groups of 7 give 112 and 7.
void CameraTableOperations::SetTableShape(const std::string& model)
{
    const TableLayout layout = LayoutForModel(model);
    m_tableSize = korvo::TableSize(layout);
    m_groupSize = korvo::GroupSize(layout);
}

void CameraTableOperations::ShowEntry(int row, const CameraTableEntry& entry)
{
    // Without a MAC address the position is empty, so name and address stay blank; the octets of
    // an empty entry would otherwise appear as an address.
    const bool hasMac = !entry.mac.empty();
    m_window.SetCellText(row, kTableColGroup, GroupText(entry.tableIndex));
    m_window.SetCellText(row, kTableColName, hasMac ? entry.name : std::string());
    m_window.SetCellText(row, kTableColMac, entry.mac);
    m_window.SetCellText(row, kTableColIp, hasMac ? AddressText(entry.ip) : std::string());
    m_window.SetMessageText(row, m_window.RowStatusText(row));
    m_window.RecolourRow(row);
}

bool CameraTableOperations::RebuildGrid(GridMode mode)
{
    bool clearedAny = false;
    switch (mode) {
    case GridMode::Empty:
        m_window.ClearRows();
        for (int k = 0; k < m_tableSize; ++k) {
            m_window.AppendRow(k, GroupText(k));
        }
        m_window.RecountChecks();
        break;
    case GridMode::Stored: {
        std::vector<CameraTableEntry> table;
        Send<msg::GetCameraTable>(m_mainWindow, &table, SelectedControllerIndex());
        if (table.empty()) {
            break;
        }
        // The check marks stay with their display positions.
        std::vector<bool> checks(static_cast<std::size_t>(m_window.RowCount()));
        for (int row = 0; row < m_window.RowCount(); ++row) {
            checks[static_cast<std::size_t>(row)] = m_window.IsRowChecked(row);
        }
        m_window.ClearRows();
        for (int k = 0; k < m_tableSize; ++k) {
            m_window.AppendRow(k, GroupText(k));
            if (static_cast<std::size_t>(k) < checks.size() && checks[static_cast<std::size_t>(k)]) {
                m_window.SetRowCheckedSilently(k, true);
            }
        }
        for (int k = 0; k < m_tableSize && static_cast<std::size_t>(k) < table.size(); ++k) {
            CameraTableEntry entry = table[static_cast<std::size_t>(k)];
            entry.tableIndex = k;
            ShowEntry(k, entry);
        }
        m_window.RecountChecks();
        break;
    }
    case GridMode::ClearChecked:
        for (int row = 0; row < m_window.RowCount(); ++row) {
            if (!m_window.IsRowChecked(row)) {
                continue;
            }
            m_window.SetCellText(row, kTableColGroup, GroupText(m_window.TableIndexOfRow(row)));
            for (int column = kTableColName; column <= kTableColMessage; ++column) {
                m_window.SetCellText(row, column, {});
            }
            m_window.RecolourRow(row);
            clearedAny = true;
        }
        break;
    }
    MarkEditedRows();
    m_window.RepaintGrid();
    return clearedAny;
}

void CameraTableOperations::OrderCameras(std::vector<DeviceRecord>& cameras, bool byIp) const
{
    korvo::OrderCameras(cameras, byIp ? CameraOrderKey::IpAddress : CameraOrderKey::Name, m_tableSize);
}

// ---- table file ----

std::vector<std::string> CameraTableOperations::ExportLines() const
{
    std::vector<CameraTableCsvRow> rows;
    rows.reserve(static_cast<std::size_t>(m_tableSize));
    for (int k = 0; k < m_tableSize; ++k) {
        // Looks up the row for each table index, so a sorted grid is still exported in table
        // order. The texts come from the cells, not from the stored table.
        const int row = m_window.RowOfTableIndex(k);
        rows.push_back({GroupText(k), m_window.CellText(row, kTableColName), m_window.CellText(row, kTableColMac),
                        m_window.CellText(row, kTableColIp)});
    }
    return CameraTableExportLines(rows);
}

ImportResult CameraTableOperations::ImportLines(const std::vector<std::string>& lines)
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
    Send<msg::StoreCameraTable>(m_mainWindow, table, SelectedControllerIndex());
    return {};
}

}  // namespace korvo
