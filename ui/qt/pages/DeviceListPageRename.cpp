// Edit > Rename ticked rows... and the filter box of the Camera and
// Controller pages: the dialog's names go into the ticked rows that are
// shown, in the order shown, each as an edit of its name cell.
#include "ui/qt/pages/DeviceListPage.h"

#include "ui/qt/pages/ListFilterBar.h"
#include "ui/qt/pages/RenameDialog.h"
#include "ui/qt/platform/DialogService.h"

namespace korvo {

void DeviceListPage::FocusFilter()
{
    if (m_filter != nullptr) {
        m_filter->FocusFilter();
    }
}

std::vector<int> DeviceListPage::RowsToRename() const
{
    std::vector<int> rows;
    for (int row = 0; row < RowCount(); ++row) {
        if (IsRowChecked(row) && !Grid()->topLevelItem(row)->isHidden()) {
            rows.push_back(row);
        }
    }
    return rows;
}

void DeviceListPage::RenameTickedRows()
{
    const std::vector<int> rows = RowsToRename();
    if (rows.empty()) {
        return;
    }
    std::vector<std::string> names;
    for (const int row : rows) {
        names.push_back(CellText(row, kColName));
    }
    RenameDialog dialog(names, m_filter != nullptr ? m_filter->Result().hiddenTicked : 0, this);
    if (platform::Dialogs().ExecDialog(dialog) != QDialog::Accepted || !dialog.Outcome().Ok()) {
        return;
    }
    const std::vector<std::string>& renamed = dialog.Outcome().names;
    // The rows are found again by their records: the dialog may have let
    // the list change under it.
    std::vector<int> records;
    for (const int row : rows) {
        records.push_back(ItemDataOfRow(row));
    }
    for (std::size_t i = 0; i < records.size() && i < renamed.size(); ++i) {
        const int row = RowOfItemData(records[i]);
        if (row < 0 || CellText(row, kColName) == renamed[i]) {
            continue;
        }
        Grid()->SetCellText(row, kColName, renamed[i]);
        EndEditRecord edit;
        edit.row = row;
        edit.column = kColName;
        edit.text = renamed[i];
        edit.result = kEditChanged;
        OnGridEditDone(edit);
    }
}

}  // namespace korvo
