// What the inquiry and apply cycles (InquiryCycles and its parts) need of the
// window around them: the main window, or korvoctl's station.
#pragma once

#include <string>

#include "messages/MessageRecords.h"
#include "model/DeviceRecord.h"

namespace korvo {

class CycleWindow {
public:
    virtual ~CycleWindow() = default;
    virtual PageKind ShownPage() const = 0;
    // The Camera Table page's target controller index (the controller whose
    // table is being read or written).
    virtual int TargetControllerIndex() const = 0;
    // Hands a device record to a list page (sent).
    virtual void ShowDevice(PageKind page, const DeviceRecord& record, DeviceRowUpdate how) = 0;
    // Empties a list page's rows. A page inquiry does so when it empties the
    // page's list in the store, so that no row stays for a record that is
    // gone (one merged between the page's own emptying and its inquiry).
    virtual void ClearDevices(PageKind page) = 0;
    virtual void SetStatusText(int pane, const std::string& text) = 0;
    // The forwards of an answer to the active page: the posted one with the
    // device index, and the sent acknowledgement with its text.
    virtual void PostAnswer(bool acknowledgement, int index) = 0;
    virtual void SendAcknowledgement(int index, const std::string& text) = 0;
    // A camera table reply of the target controller was handled (sent to the
    // active page as UWM_WAIT_RESPONSE 0).
    virtual void TableReplyHandled() = 0;
};

}  // namespace korvo
