// The page base's two steps of automatic IP assignment: the rows are read
// into the core unit (pages/AutoIpAssign) and its outcome is written back
// into the grid.
#include <QTreeWidget>

#include "model/DeviceStatus.h"
#include "lists/AutoIpAssign.h"
#include "ui/qt/pages/ListPage.h"

namespace korvo {

namespace {

// The Message column of the Camera and Controller pages.
constexpr int kMessageColumn = 7;

std::vector<AutoIpRow> RowsOf(const ListPage& page, int addressColumn)
{
    std::vector<AutoIpRow> rows;
    rows.reserve(static_cast<std::size_t>(page.RowCount()));
    for (int row = 0; row < page.RowCount(); ++row) {
        rows.push_back(AutoIpRow{page.IsRowChecked(row), page.CellText(row, addressColumn)});
    }
    return rows;
}

}  // namespace

void ListPage::CollectUsedAddresses(std::vector<std::string>& used) const
{
    korvo::CollectUsedAddresses(RowsOf(*this, kAddressColumn), used);
}

bool ListPage::AssignAddressRange(const Address4& from, const Address4& to,
                                         const std::vector<std::string>& used, bool& anyAssigned)
{
    const AutoIpAssignment outcome = korvo::AssignAddressRange(from, to, RowsOf(*this, kAddressColumn), used);
    for (std::size_t row = 0; row < outcome.addresses.size(); ++row) {
        if (const auto& address = outcome.addresses[row]) {
            SetCellText(static_cast<int>(row), kAddressColumn, *address);
        }
    }
    // The failed rows keep their status; only their Message cell tells.
    for (const int row : outcome.failedRows) {
        SetUiCellText(row, kMessageColumn, StatusText(kStatusAutoIpFailed));
    }
    anyAssigned = outcome.AnyAssigned();
    m_grid->viewport()->update();
    return outcome.AllAssigned();
}

}  // namespace korvo
