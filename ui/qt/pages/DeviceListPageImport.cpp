// File > Import on the Camera and Controller pages: a plan's names and
// addresses go into the grid as edits of the rows of the same MAC address,
// each edited row ticked (the rule: plan/ListImport.h).
#include "ui/qt/pages/DeviceListPage.h"

#include "ui/qt/grid/EditableGrid.h"

namespace korvo {

namespace {

int ColumnOf(ListImportCell cell)
{
    switch (cell) {
    case ListImportCell::Name: return DeviceListPage::kColName;
    case ListImportCell::Ip: return DeviceListPage::kColIp;
    case ListImportCell::Mask: return DeviceListPage::kColMask;
    case ListImportCell::Gateway: return DeviceListPage::kColGateway;
    }
    return DeviceListPage::kColName;
}

}  // namespace

ListImportResult DeviceListPage::ImportPlan(const SitePlan& plan)
{
    std::vector<ListImportGridRow> rows;
    rows.reserve(static_cast<std::size_t>(RowCount()));
    for (int row = 0; row < RowCount(); ++row) {
        rows.push_back({CellText(row, kColMac), CellText(row, kColName), CellText(row, kColIp),
                        CellText(row, kColMask), CellText(row, kColGateway), CellText(row, kColVersion)});
    }
    const ListImportResult result = ImportPlanIntoList(plan, m_traits.listKind, rows);
    for (const ListImportEdit& edit : result.edits) {
        EndEditRecord record;
        record.row = edit.row;
        record.column = ColumnOf(edit.cell);
        record.text = edit.text;
        record.result = kEditChanged;
        Grid()->SetCellText(record.row, record.column, record.text);
        OnGridEditDone(record);
    }
    return result;
}

}  // namespace korvo
