// IP assign of the Camera and Controller pages: the range dialog, the reset
// of the ticked rows' statuses, the range rule, the used addresses of this
// page's rows and of the other device kind, and the outcome in status pane 2.
#include <QPushButton>

#include "texts/StringTable.h"
#include "ui/qt/pages/AutoIpSetDialog.h"
#include "messages/MessageArgs.h"
#include "model/DeviceStatus.h"
#include "lists/AutoIpAssign.h"
#include "ui/qt/pages/DeviceListPage.h"
#include "ui/qt/platform/DialogService.h"

namespace korvo {

namespace {
constexpr int kMessagePane = 2;

}  // namespace

void DeviceListPage::AutoIpSetup()
{
    SetStatusText(kMessagePane, "");
    AutoIpSetDialog dialog(this);
    if (platform::Dialogs().ExecDialog(dialog) != QDialog::Accepted) {
        return;
    }
    const Address4 from = dialog.From().octets;
    const Address4 to = dialog.To().octets;

    // The rows to be assigned start from a clean status.
    for (int row = 0; row < RowCount(); ++row) {
        if (!IsRowChecked(row)) {
            continue;
        }
        DeviceRecord reset;
        reset.index = ItemDataOfRow(row);
        reset.state = kStatusNone;
        Send<msg::StoreRowStatus>(MainWindowWidget(), reset);
        SetUiCellText(row, kColMessage, GetStatusText(row));
        RecolourRow(row);
    }

    if (!AutoIpRangeUsable(from, to)) {
        SetStatusText(kMessagePane, LoadText(TextId::AutoIpAssignFailed));
        return;
    }

    std::vector<std::string> used;
    CollectUsedAddresses(used);
    // The Camera page asks for the controllers' addresses, the Controller
    // page for the cameras'; this computer's address comes last.
    Send<msg::GetUsedAddresses>(MainWindowWidget(), &used, Kind());

    bool anyAssigned = false;
    const bool allAssigned = AssignAddressRange(from, to, used, anyAssigned);
    SetStatusText(kMessagePane, LoadText(allAssigned ? TextId::AutoIpAssignSucceeded : TextId::MoreIpAddressesNeeded));
    MarkEditedRows();
    if ((allAssigned || anyAssigned) && !m_apply->isEnabled()) {
        ReportPageState(PageState::Edited);
    }
}

}  // namespace korvo
