/*
 * Supplies the camera variant of the shared device list page: a traits record names the controls,
 * texts and messages, and DeviceListPage does the work with them.
 */
#include "ui/qt/pages/CameraListPage.h"

#include "messages/MessageArgs.h"

#include "ui/qt/app/Application.h"
#include "texts/StringTable.h"

namespace korvo {

namespace {

DeviceListTraits CameraTraits()
{
    DeviceListTraits t;
    t.kind = PageKind::Camera;
    t.page = ControlId::CameraListPage;
    t.label = ControlId::CameraListLabel;
    t.refreshButton = ControlId::CameraRefreshButton;
    t.ipAssignButton = ControlId::CameraIpAssignButton;
    t.applyButton = ControlId::CameraApplyButton;
    t.labelText = TextId::CameraListLabel;
    t.nameTitle = TextId::Name;
    t.countPane = 0;
    // The list and record accessors are message senders, so the page reaches the camera data
    // through its message target and not through the store directly.
    t.getList = &Send<msg::GetCameras>;
    t.storeList = &Send<msg::StoreCameras>;
    t.getRecord = &Send<msg::GetCamera>;
    t.listKind = DeviceListKind::Camera;
    t.refuseReadOnlyOnApply = false;
    return t;
}

// Runs before the base classes load their texts.
DeviceListTraits WithUiLanguage(DeviceListTraits traits)
{
    // Being part of a base constructor argument, this takes effect before any base class code
    // runs.
    SetUiLanguage(LanguageFromSetting(Application::Instance().Language()));
    return traits;
}

}  // namespace

CameraListPage::CameraListPage(platform::MessageTarget* mainWindow, QWidget* parent)
    : DeviceListPage(WithUiLanguage(CameraTraits()), mainWindow, parent)
{
}

}  // namespace korvo
