// The Camera Table page's edited rows: what the chosen controller last
// reported, which rows differ from it, and what an Apply did with each row
// it sent.
#include "camtable/CameraTableOperations.h"

#include "files/DiagLog.h"
#include "messages/MessageArgs.h"
#include "model/DottedAddress.h"
#include "protocol/Frames.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "ControllerSettingDlg";

}  // namespace

void CameraTableOperations::ReportStoredTable()
{
    m_reported.Clear();
    std::vector<CameraTableEntry> table;
    Send<msg::GetCameraTable>(m_mainWindow, &table, SelectedControllerIndex());
    for (int k = 0; k < m_tableSize && static_cast<std::size_t>(k) < table.size(); ++k) {
        const CameraTableEntry& entry = table[static_cast<std::size_t>(k)];
        const bool hasMac = !entry.mac.empty();
        m_reported.Report(k, {hasMac ? entry.name : std::string(), entry.mac,
                              hasMac ? AddressText(entry.ip) : std::string()});
    }
}

bool CameraTableOperations::TableStored() const
{
    std::vector<CameraTableEntry> table;
    Send<msg::GetCameraTable>(m_mainWindow, &table, m_targetIndex);
    return !table.empty();
}

ApplyTally CameraTableOperations::SettleSentRows(const std::vector<CameraTableSettingRow>& rows,
                                                 const TableSettingWaitEnd& end, std::vector<TableRowSettled>& settled)
{
    std::string note;
    if (end.failed && end.refused && !end.conflicting) {
        Send<msg::GetCameraTableMessage>(m_mainWindow, m_targetIndex, &note);
    }
    ApplyTally tally;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int frame = static_cast<int>(i / kRowsPerSettingFrame);
        RowOutcome outcome = RowOutcome::Written;
        if (end.conflicting) {
            // Counted with the refused ones: the row keeps its mark.
            outcome = frame < end.framesSent ? RowOutcome::Refused : RowOutcome::NotSent;
        } else if (end.failed && frame >= end.framesAcknowledged) {
            const bool sent = frame == end.framesAcknowledged && frame < end.framesSent;
            outcome = !sent ? RowOutcome::NotSent : end.refused ? RowOutcome::Refused : RowOutcome::NoAnswer;
        }
        settled.push_back({rows[i].tableIndex, outcome, end.conflicting, outcome == RowOutcome::Refused ? note : ""});
        const int row = m_window.RowOfTableIndex(rows[i].tableIndex);
        if (row < 0) {
            continue;
        }
        tally.Count(outcome, IsRowEdited(row));
        if (outcome == RowOutcome::Written) {
            m_reported.Report(rows[i].tableIndex, WrittenCells(row));
        } else if (end.conflicting && outcome == RowOutcome::Refused) {
            m_window.SetRowNote(row, LoadText(TextId::AnswersConflict));
            WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kFailure), "Camera table row %d is not verified: %s",
                            rows[i].tableIndex + 1, LoadText(TextId::AnswersConflict, UiLanguage::English).c_str());
        } else {
            m_window.SetRowNote(row, FailedRowNote(outcome, note, m_window.SettingResponseTime()));
            WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kFailure), "Camera table row %d is not written: %s",
                            rows[i].tableIndex + 1,
                            FailedRowNote(outcome, note, m_window.SettingResponseTime(), UiLanguage::English).c_str());
        }
    }
    return tally;
}

RowCells CameraTableOperations::WrittenCells(int row) const
{
    return {m_window.CellText(row, kTableColName), m_window.CellText(row, kTableColMac),
            m_window.CellText(row, kTableColIp)};
}

bool CameraTableOperations::IsRowEdited(int row) const
{
    return m_reported.IsEdited(m_window.TableIndexOfRow(row), WrittenCells(row));
}

int CameraTableOperations::EditedRowCount() const
{
    int count = 0;
    for (int row = 0; row < m_tableSize && row < m_window.RowCount(); ++row) {
        count += IsRowEdited(row) ? 1 : 0;
    }
    return count;
}

void CameraTableOperations::MarkEditedRows()
{
    for (int row = 0; row < m_window.RowCount(); ++row) {
        m_window.SetRowEdited(row, IsRowEdited(row));
    }
}

}  // namespace korvo
