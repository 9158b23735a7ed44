// The camera list and the controller list of the store, as the cycles use
// them: what differs between the two (the page, how many rows it shows, its
// texts and the store's functions), so that each rule is written once for
// both. Every kind of device that is not a camera is kept with the
// controllers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "messages/MessageRecords.h"
#include "model/DeviceModel.h"
#include "model/DeviceRecord.h"
#include "store/DeviceStore.h"
#include "texts/TextIds.h"

namespace korvo {

// Cameras and controllers shown, conflict-checked and offered to the
// Camera Table page.
constexpr std::size_t kShownCameras = 112;
constexpr std::size_t kShownControllers = 5;

struct ListAccess {
    PageKind page;
    std::size_t shown;
    TextId overflowText;  // "%d cameras (controllers) (more than maximum number) are detected."
    const char* notFound;
    bool (DeviceStore::*has)(const DeviceRecord&) const;
    bool (DeviceStore::*append)(const DeviceRecord&);
    void (DeviceStore::*update)(const DeviceRecord&, UpdateMode);
    bool (DeviceStore::*find)(int, DeviceRecord&) const;
    void (DeviceStore::*copy)(std::vector<DeviceRecord>&) const;
    std::size_t (DeviceStore::*count)() const;
    void (DeviceStore::*setMessage)(int, const std::string&);
};

extern const ListAccess kCameraList;
extern const ListAccess kControllerList;

// The list a record of that kind belongs to.
const ListAccess& ListOf(DeviceKind kind);

// The log entries of the cycles name the main window's unit: they are its
// part of the work.
constexpr const char* kCyclesUnit = "KorvoIPSetupDlg";

}  // namespace korvo
