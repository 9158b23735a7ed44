/*
 * Supplies the control ids, texts and message senders that turn the shared device list page into
 * the one for controllers; all behaviour stays in DeviceListPage.
 */
#include "ui/qt/pages/ControllerListPage.h"

#include "messages/MessageArgs.h"

namespace korvo {

namespace {

DeviceListTraits ControllerTraits()
{
    DeviceListTraits t;
    t.kind = PageKind::Controller;
    t.page = ControlId::ControllerListPage;
    t.label = ControlId::ControllerListLabel;
    t.refreshButton = ControlId::ControllerRefreshButton;
    t.ipAssignButton = ControlId::ControllerIpAssignButton;
    t.applyButton = ControlId::ControllerApplyButton;
    t.labelText = TextId::ControllerListLabel;
    t.nameTitle = TextId::ControllerName;
    t.countPane = 1;
    t.getList = &Send<msg::GetControllers>;
    t.storeList = &Send<msg::StoreControllers>;
    t.getRecord = &Send<msg::GetController>;
    t.listKind = DeviceListKind::Controller;
    // With this flag the base page paints selected rows in ordinary colours while the grid lacks
    // the focus; the next one makes Apply untick read-only rows.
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
