// A copy of the reply queue as it stood when it was taken
// (DeviceStore::CopyReplyQueue). Copies share one list of records that never
// changes: the store writes to a list of its own once a copy of the one it
// holds is out, so taking a copy copies no record. Reply analysis takes one
// for every network information reply.
//
// Threads: a copy is taken and let go under the reply queue lock (the store
// looks at how many copies share its list before it writes); reading the
// records needs no lock.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "model/DeviceRecord.h"

namespace korvo {

class ReplyQueueCopy {
public:
    ReplyQueueCopy() = default;
    explicit ReplyQueueCopy(std::shared_ptr<const std::vector<DeviceRecord>> records) : m_records(std::move(records))
    {
    }

    bool empty() const { return size() == 0; }
    std::size_t size() const { return m_records ? m_records->size() : 0; }
    const DeviceRecord* begin() const { return m_records ? m_records->data() : nullptr; }
    const DeviceRecord* end() const { return begin() + size(); }
    const DeviceRecord& operator[](std::size_t i) const { return (*m_records)[i]; }
    // Whether this copy shares a list with the store (or with other copies).
    bool Shares() const { return m_records != nullptr; }
    // Lets the list go: empty afterwards.
    void clear() { m_records.reset(); }

private:
    std::shared_ptr<const std::vector<DeviceRecord>> m_records;
};

}  // namespace korvo
