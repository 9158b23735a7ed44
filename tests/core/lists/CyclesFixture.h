// The stand-ins of the cycles' tests (tests/core/lists/test_inquiry_cycles.cpp
// and the tests of its parts beside it): a recording window in place of the
// main window, reply records, and a fixture holding a store, the reply
// queue lock and the cycles.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lists/InquiryCycles.h"
#include "model/DottedAddress.h"

namespace korvo {
namespace cyclestest {

struct Shown {
    PageKind page;
    int index;
    DeviceRowUpdate how;
    DeviceStatus state;
};

struct Forward {
    bool posted;  // false: the sent acknowledgement with its text
    bool acknowledgement;
    int index;
    std::string text;
};

class RecordingWindow : public CycleWindow {
public:
    PageKind ShownPage() const override { return active; }
    int TargetControllerIndex() const override { return target; }
    void ShowDevice(PageKind page, const DeviceRecord& record, DeviceRowUpdate how) override
    {
        shown.push_back({page, record.index, how, record.state});
        if (how == DeviceRowUpdate::Append) {
            rows[page].push_back(record.index);
        }
    }
    void ClearDevices(PageKind page) override { rows[page].clear(); }
    void SetStatusText(int pane, const std::string& text) override { panes[pane] = text; }
    void PostAnswer(bool acknowledgement, int index) override { forwards.push_back({true, acknowledgement, index, {}}); }
    void SendAcknowledgement(int index, const std::string& text) override
    {
        forwards.push_back({false, true, index, text});
    }
    void TableReplyHandled() override { ++tableReleases; }

    PageKind active = PageKind::Camera;
    int target = 0;
    std::vector<Shown> shown;
    // The rows a list page holds: the store index each row stands for.
    std::map<PageKind, std::vector<int>> rows;
    std::string panes[3];
    std::vector<Forward> forwards;
    int tableReleases = 0;
};

inline std::string Mac(int i, int kind = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, "02-%02X-00-00-00-%02X", kind, i);
    return text;
}

inline DeviceRecord Reply(const std::string& mac, const std::string& ip, const std::string& model = "IPCARD")
{
    DeviceRecord r;
    r.pending = 1;
    r.mac = mac;
    r.ip = AddressFromText(ip);
    r.mask = {255, 255, 255, 0};
    r.model = model;
    r.name = "n";
    r.version = "9.87";
    r.writable = 1;
    return r;
}

class Cycles : public ::testing::Test {
protected:
    void Queue(const std::vector<DeviceRecord>& replies)
    {
        for (const DeviceRecord& r : replies) {
            std::lock_guard<platform::SemaphoreLock> guard(lock);
            store.AppendToReplyQueue(r);
        }
        cycles.MergeReplies();
    }
    DeviceRecord Camera(int index) const
    {
        DeviceRecord r;
        r.state = static_cast<DeviceStatus>(-99);
        store.FindCamera(index, r);
        return r;
    }
    DeviceRecord Controller(int index) const
    {
        DeviceRecord r;
        r.state = static_cast<DeviceStatus>(-99);
        store.FindController(index, r);
        return r;
    }

    DeviceStore store;
    platform::SemaphoreLock lock;
    RecordingWindow window;
    InquiryCycles cycles{store, lock, window};
};

}  // namespace cyclestest
}  // namespace korvo
