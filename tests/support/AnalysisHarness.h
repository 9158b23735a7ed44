// Test owner for reply analysis: a message target that records every sent
// and posted message in one sequence, answers the reply queue request from a
// data store, keeps copies of acknowledgement and refusal arguments, and
// checks that no message arrives while the reply queue lock is held. Also a
// diagnostic log listener that keeps the lines.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "files/DiagLog.h"
#include "tests/support/LogCapture.h"
#include "messages/MessageDispatch.h"
#include "store/DeviceStore.h"
#include "platform/thread/MessageTransport.h"
#include "platform/thread/Sync.h"
#include "protocol/ReplyAnalysis.h"

namespace korvotest {
using namespace korvo;

struct Delivered {
    unsigned message = 0;
    bool posted = false;
    platform::WParam wParam = 0;
    platform::LParam lParam = 0;
};

struct Answer {
    unsigned message = 0;
    DeviceDirectoryEntry entry;
    std::string text;
};

class RecordingOwner : public platform::MessageTarget {
public:
    RecordingOwner(DeviceStore* store, platform::SemaphoreLock* lock) : m_store(store), m_lock(lock) {}

    bool Post(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        Note(message);
        log.push_back({message, true, wParam, lParam});
        return true;
    }

    platform::LResult Send(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        Note(message);
        log.push_back({message, false, wParam, lParam});
        if (const auto queue = DecodeIf<msg::GetReplyQueue>(message, wParam, lParam)) {
            ReplyQueueCopy* out = *queue;
            queueWasEmpty = queueWasEmpty && out->empty();
            std::lock_guard<platform::SemaphoreLock> guard(*m_lock);
            m_store->CopyReplyQueue(*out);
        } else if (const auto ack = DecodeIf<msg::Ack>(message, wParam, lParam)) {
            answers.push_back({message, *ack->w, *ack->l});
        } else if (const auto nak = DecodeIf<msg::Nak>(message, wParam, lParam)) {
            answers.push_back({message, *nak->w, *nak->l});
        }
        return 0;
    }

    std::vector<unsigned> Messages() const
    {
        std::vector<unsigned> ids;
        for (const Delivered& d : log)
            ids.push_back(d.message);
        return ids;
    }

    std::vector<Delivered> log;
    std::vector<Answer> answers;
    bool lockHeldDuringMessage = false;
    bool queueWasEmpty = true;

private:
    void Note(unsigned)
    {
        if (m_lock->TryLock())
            m_lock->Unlock();
        else
            lockHeldDuringMessage = true;
    }

    DeviceStore* m_store;
    platform::SemaphoreLock* m_lock;
};

using LogLine = korvotest::LogEntry;
using CapturingListener = korvotest::CollectingListener;

// Everything one analysis needs, wired together.
struct Harness {
    Harness() : owner(&store, &lock), analysis(&owner, &store, &lock, &tables)
    {
        CRLog::ClearListeners();
        CRLog::AddListener(std::make_unique<CapturingListener>(&lines));
    }
    ~Harness() { CRLog::ClearListeners(); }

    void AddDirectoryDevice(int index, const std::string& model, const std::string& mac)
    {
        DeviceRecord record;
        record.index = index;
        record.model = model;
        record.mac = mac;
        store.AddToDirectory(record);
    }

    DeviceStore store;
    platform::SemaphoreLock lock;
    std::array<ReceptionTable, kTableControllers> tables{};
    RecordingOwner owner;
    ReplyAnalysis analysis;
    std::vector<LogLine> lines;
};

}  // namespace korvotest
