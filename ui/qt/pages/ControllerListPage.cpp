#include "ui/qt/pages/ControllerListPage.h"

#include "messages/MessageArgs.h"

namespace korvo {

namespace {

DeviceListTraits ControllerTraits()
{
    DeviceListTraits t;
    t.kind = PageKind::Controller;
    t.templateId = IDD_CONTROLLER_LIST;
    t.labelId = IDC_CONTROLLER_LABEL;
    t.refreshId = IDC_CONTROLLER_REFRESH;
    t.ipAssignId = IDC_CONTROLLER_IP_ASSIGN;
    t.applyId = IDC_CONTROLLER_APPLY;
    t.labelTextId = 10053;
    t.nameTitleId = 10046;
    t.countPane = 1;
    t.getList = &Send<msg::GetControllers>;
    t.storeList = &Send<msg::StoreControllers>;
    t.getRecord = &Send<msg::GetController>;
    t.listKind = DeviceListKind::Controller;
    t.selectionOnlyWithFocus = true;
    t.refuseReadOnlyOnApply = true;
    return t;
}

}  // namespace

// The Camera page, created first, has selected the UI language already.
ControllerListPage::ControllerListPage(platform::MessageTarget* mainWindow, QWidget* parent)
    : DeviceListPage(ControllerTraits(), mainWindow, parent)
{
}

}  // namespace korvo
