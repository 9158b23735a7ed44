#include "lists/DeviceLists.h"

namespace korvo {

const ListAccess kCameraList{PageKind::Camera,
                             kShownCameras,
                             TextId::TooManyCameras,
                             "Camera no is not found",
                             &DeviceStore::HasCamera,
                             &DeviceStore::AppendCamera,
                             &DeviceStore::UpdateCamera,
                             &DeviceStore::FindCamera,
                             &DeviceStore::CopyCameras,
                             &DeviceStore::CameraCount,
                             &DeviceStore::SetCameraMessage};

const ListAccess kControllerList{PageKind::Controller,
                                 kShownControllers,
                                 TextId::TooManyControllers,
                                 "Controller no is not found",
                                 &DeviceStore::HasController,
                                 &DeviceStore::AppendController,
                                 &DeviceStore::UpdateController,
                                 &DeviceStore::FindController,
                                 &DeviceStore::CopyControllers,
                                 &DeviceStore::ControllerCount,
                                 &DeviceStore::SetControllerMessage};

const ListAccess& ListOf(DeviceKind kind)
{
    return kind == DeviceKind::Camera ? kCameraList : kControllerList;
}

}  // namespace korvo
