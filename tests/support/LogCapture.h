// Captures the diagnostic log entries of every thread while it exists: it
// registers itself as the log's only listener and clears the listeners when
// it goes.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "files/DiagLog.h"

namespace korvotest {

struct LogEntry {
    int category = 0;
    std::string text;
    std::string unit;
    bool operator==(const LogEntry&) const = default;
};

// A listener that appends every entry to a list of the caller's (one
// thread at a time).
class CollectingListener : public CRLog::Listener {
public:
    explicit CollectingListener(std::vector<LogEntry>* sink) : m_sink(sink) {}
    void Log(int category, const std::string& text, const char* unit, int) override
    {
        m_sink->push_back({category, text, unit != nullptr ? unit : ""});
    }

private:
    std::vector<LogEntry>* m_sink;
};

// Diagnostic log entries of every thread.
class LogCapture {
public:
    LogCapture() { CRLog::AddListener(std::make_unique<Listener>(this)); }
    ~LogCapture() { CRLog::ClearListeners(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_entries;
    }
    std::size_t Count(const std::string& text, int category = -1) const
    {
        std::size_t n = 0;
        for (const LogEntry& e : Entries()) {
            if (e.text == text && (category < 0 || e.category == category)) {
                ++n;
            }
        }
        return n;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries.clear();
    }

private:
    class Listener : public CRLog::Listener {
    public:
        explicit Listener(LogCapture* owner) : m_owner(owner) {}
        void Log(int category, const std::string& text, const char* unit, int) override
        {
            std::lock_guard<std::mutex> guard(m_owner->m_mutex);
            m_owner->m_entries.push_back({category, text, unit != nullptr ? unit : ""});
        }

    private:
        LogCapture* m_owner;
    };

    mutable std::mutex m_mutex;
    std::vector<LogEntry> m_entries;
};

}  // namespace korvotest
