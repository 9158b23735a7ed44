// The Camera and Controller pages' edited rows: what each device last
// reported or acknowledged, which rows differ from it (ticked or not), the
// mark they carry, and what an Apply did with each row it sent.
#include "ui/qt/pages/DeviceListPage.h"

#include <QTreeWidgetItem>

#include "messages/MessageArgs.h"
#include "model/DeviceStatus.h"
#include "texts/StringTable.h"

namespace korvo {

namespace {

// The failed write's note, kept on the row's first cell.
constexpr int kFailureNoteRole = Qt::UserRole + 2;

}  // namespace

RowCells DeviceListPage::WrittenCells(int row) const
{
    return {CellText(row, kColName), CellText(row, kColIp), CellText(row, kColMask), CellText(row, kColGateway)};
}

void DeviceListPage::ReportRow(int row)
{
    if (row >= 0 && row < RowCount()) {
        m_reported.Report(ItemDataOfRow(row), WrittenCells(row));
    }
}

bool DeviceListPage::IsRowEdited(int row) const
{
    return row >= 0 && row < RowCount() && m_reported.IsEdited(ItemDataOfRow(row), WrittenCells(row));
}

int DeviceListPage::EditedRowCount() const
{
    int count = 0;
    for (int row = 0; row < RowCount(); ++row) {
        count += IsRowEdited(row) ? 1 : 0;
    }
    return count;
}

void DeviceListPage::ShowMessageOf(int row)
{
    if (row >= 0 && row < RowCount()) {
        SetUiCellText(row, kColMessage, MarkedMessage(GetStatusText(row), IsRowEdited(row)));
    }
}

void DeviceListPage::MarkEditedRows()
{
    for (int row = 0; row < RowCount(); ++row) {
        const std::string shown = Grid()->topLevelItem(row)->text(kColMessage).toUtf8().toStdString();
        const std::string marked = MarkedMessage(shown, IsRowEdited(row));
        if (marked != shown) {
            SetUiCellText(row, kColMessage, marked);
        }
    }
}

QString DeviceListPage::FailureNoteOfRow(int row) const
{
    if (row < 0 || row >= RowCount()) {
        return {};
    }
    return Grid()->topLevelItem(row)->data(0, kFailureNoteRole).toString();
}

void DeviceListPage::SetFailureNote(int row, const std::string& note)
{
    if (row < 0 || row >= RowCount()) {
        return;
    }
    Grid()->topLevelItem(row)->setData(0, kFailureNoteRole,
                                       QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size())));
    MarkFindingOf(row);
}

void DeviceListPage::SettleSentRows(const std::vector<int>& sentRows, const std::vector<DeviceRecord>& records)
{
    for (int row = 0; row < RowCount(); ++row) {
        SetFailureNote(row, {});
    }
    ApplyTally tally;
    std::vector<bool> sent(static_cast<std::size_t>(RowCount()));
    for (const int row : sentRows) {
        const int index = ItemDataOfRow(row);
        if (row < 0 || row >= RowCount() || index < 0 || static_cast<std::size_t>(index) >= records.size()) {
            continue;
        }
        sent[static_cast<std::size_t>(row)] = true;
        const DeviceRecord& record = records[static_cast<std::size_t>(index)];
        // Before the page marks the silent ones: a failure here is a refusal.
        // Two different answers leave the row unverified: counted with the
        // refused ones, it keeps its mark and says so.
        const bool conflicting = record.state == kStatusAnswersConflict;
        const RowOutcome outcome = record.state == kStatusSetupSucceeded                ? RowOutcome::Written
                                   : record.state == kStatusSetupFailed || conflicting ? RowOutcome::Refused
                                                                                       : RowOutcome::NoAnswer;
        tally.Count(outcome, IsRowEdited(row));
        if (outcome == RowOutcome::Written) {
            ReportRow(row);
        } else {
            SetFailureNote(row, conflicting ? LoadText(TextId::AnswersConflict)
                                            : FailedRowNote(outcome, record.message, Timings().networkSettingResponse));
        }
    }
    int untickedEdited = 0;
    for (int row = 0; row < RowCount(); ++row) {
        if (!sent[static_cast<std::size_t>(row)] && IsRowEdited(row)) {
            ++untickedEdited;
        }
    }
    tally.CountUnticked(untickedEdited);
    SetStatusText(2, ApplyOutcomeText({}, tally));
    Send<msg::SetStatusToolTip>(MainWindowWidget(), 2, ApplyOutcomeSummary(tally));
}

}  // namespace korvo
