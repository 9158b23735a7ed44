#include "lists/InquiryCycles.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "texts/StringTable.h"
#include "files/DiagLog.h"
#include "lists/DeviceLists.h"
#include "model/DottedAddress.h"

namespace korvo {

namespace {

std::string Formatted(TextId textId, int value)
{
    // snprintf cuts longer texts to 255 characters plus the terminator. The loaded text has to
    // hold exactly one conversion for an int; the compiler can't check a format that is only known
    // at run time, hence the silenced warning.
    char text[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, LoadText(textId).c_str(), value);
#pragma GCC diagnostic pop
    return text;
}

}  // namespace

InquiryCycles::InquiryCycles(DeviceStore& store, platform::SemaphoreLock& replyQueueLock, CycleWindow& window)
    : m_store(store),
      m_replyQueueLock(replyQueueLock),
      m_window(window),
      m_conflicts(store, window),
      m_answers(store, window),
      m_tables(store, window),
      m_pages(store, window)
{
}

// ---- network inquiry ----

void InquiryCycles::StartStartupInquiry()
{
    // m_acceptAllKinds is left alone here. It starts out true, so replies of both kinds are merged
    // whichever page is shown, until a page inquiry narrows that.
    m_controllerChoiceStale = true;
    m_store.ClearCameras();
    m_store.ClearControllers();
    // Held to the end of the function, so that whoever takes the same lock finds the queue and the
    // directory either both as before or both reset.
    std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
    m_store.ClearReplyQueue();
    m_store.FilterDirectory(DirectoryFilter::All);
}

// The page test comes before the first change, so a false return leaves lists, flags and queue as
// they were. Only the shown page's list is emptied; the other kind keeps its records.
bool InquiryCycles::StartPageInquiry()
{
    const PageKind active = Active();
    if (active != PageKind::Camera && active != PageKind::Controller) {
        return false;
    }
    const bool cameraPage = active == PageKind::Camera;
    // From here on MergeReplies appends only devices of the page being shown. Replies of the other
    // kind are still taken off the pending state, but not listed.
    m_acceptAllKinds = false;
    m_controllerChoiceStale = true;
    if (cameraPage) {
        m_store.ClearCameras();
    } else {
        m_store.ClearControllers();
    }
    // Rows merged since the page emptied itself stand for records that are
    // gone now; the new replies list those devices again.
    m_window.ClearDevices(active);
    std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
    m_store.ClearReplyQueue();
    m_store.FilterDirectory(cameraPage ? DirectoryFilter::Cameras : DirectoryFilter::All);
    return true;
}

// Unlike a page inquiry it doesn't depend on the page being shown, and it empties both lists
// together with both pages' rows, so no row is left pointing at a record that is gone.
void InquiryCycles::StartSiteInquiry()
{
    m_acceptAllKinds = true;
    m_controllerChoiceStale = true;
    m_store.ClearCameras();
    m_store.ClearControllers();
    m_window.ClearDevices(PageKind::Camera);
    m_window.ClearDevices(PageKind::Controller);
    std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
    m_store.ClearReplyQueue();
    m_store.FilterDirectory(DirectoryFilter::All);
}

void InquiryCycles::MergeReplies()
{
    std::vector<DeviceRecord> queue;
    {
        std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
        m_store.CopyReplyQueue(queue);
    }
    for (const DeviceRecord& reply : queue) {
        if (reply.pending == 0) {
            continue;
        }
        const DeviceKind kind = KindOfModel(reply.model);
        if (kind != DeviceKind::Other) {
            const ListAccess& list = ListOf(kind);
            const bool pageActive = Active() == list.page;
            const std::size_t before = (m_store.*list.count)();
            if ((pageActive || m_acceptAllKinds) && !(m_store.*list.has)(reply) && before <= kDeviceListMax - 1) {
                (m_store.*list.append)(reply);
                const std::size_t n = before + 1;
                if (n <= list.shown) {
                    DeviceRecord added;
                    (m_store.*list.find)(static_cast<int>(n - 1), added);
                    CheckAddressConflict(added);
                    (m_store.*list.find)(static_cast<int>(n - 1), added);  // with the state the check gave it
                    if (pageActive) {
                        m_window.ShowDevice(list.page, added, DeviceRowUpdate::Append);
                    }
                    std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
                    m_store.AddToDirectory(added);
                } else if (pageActive) {
                    m_window.SetStatusText(2, Formatted(list.overflowText, static_cast<int>(n)));
                }
            } else if ((m_store.*list.has)(reply)) {
                if (reply.state == kStatusAnsweredTwice) {
                    MarkAnsweredTwice(kind, reply.mac);
                }
                // A listed device heard again (through another card): the
                // settings for it leave through that card as well.
                std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
                m_store.AddDirectoryCards(reply);
            }
        }
        std::lock_guard<platform::SemaphoreLock> guard(m_replyQueueLock);
        m_store.ClearPendingFlag(reply.index);
    }
    m_window.SetStatusText(0, std::to_string(m_store.CameraCount()));
    m_window.SetStatusText(1, std::to_string(m_store.ControllerCount()));
}

// Changes a copy of the list and writes back only the state of matching records. Records already
// marked are skipped, so repeated replies don't renew the row again and again. A record past the
// shown limit is marked in the store but has no row to renew.
void InquiryCycles::MarkAnsweredTwice(DeviceKind kind, const std::string& mac)
{
    const ListAccess& list = ListOf(kind);
    std::vector<DeviceRecord> listed;
    (m_store.*list.copy)(listed);
    for (DeviceRecord& record : listed) {
        if (IsSameMacAddress(record.mac, mac) != kJudgeSameMacAddress || record.state == kStatusAnsweredTwice) {
            continue;
        }
        record.state = kStatusAnsweredTwice;
        (m_store.*list.update)(record, UpdateMode::State);
        if (Active() == list.page && static_cast<std::size_t>(record.index) < list.shown) {
            m_window.ShowDevice(list.page, record, DeviceRowUpdate::RenewMessage);
        }
    }
}

}  // namespace korvo
