#include "protocol/ReceiveBacklog.h"

#include <utility>

namespace korvo {

CReceiveBacklog::CReceiveBacklog(std::size_t maxDatagrams, std::size_t maxBytes)
    : m_maxDatagrams(maxDatagrams == 0 ? 1 : maxDatagrams), m_maxBytes(maxBytes)
{
}

bool CReceiveBacklog::Push(std::string&& text, unsigned card)
{
    const std::size_t held = m_heldDatagrams.load();
    const std::size_t bytes = m_heldBytes.load();
    // A datagram larger than the whole byte bound still gets in alone.
    const bool full = held >= m_maxDatagrams || (held > 0 && bytes + text.size() > m_maxBytes);
    if (full) {
        ++m_burstDropped;
        m_droppedTotal.fetch_add(1);
        return false;
    }
    std::size_t report = 0;
    if (m_burstDropped > 0 && held <= m_maxDatagrams - m_maxDatagrams / 4 &&
        bytes <= m_maxBytes - m_maxBytes / 4) {
        report = m_burstDropped;
        m_burstDropped = 0;
    }
    const std::size_t nowHeld = m_heldDatagrams.fetch_add(1) + 1;
    if (nowHeld > m_peakHeld.load(std::memory_order_relaxed))
        m_peakHeld.store(nowHeld, std::memory_order_relaxed);
    m_heldBytes.fetch_add(text.size());
    bool wake;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_closed) {
            m_heldDatagrams.fetch_sub(1);
            m_heldBytes.fetch_sub(text.size());
            return false;
        }
        m_items.push_back(Item{std::move(text), report, true, card});
        wake = m_takerWaiting;
    }
    if (wake)
        m_ready.notify_one();
    return true;
}

bool CReceiveBacklog::Take(std::vector<Item>& out)
{
    out.clear();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_takerWaiting = true;
    m_ready.wait(lock, [this] { return !m_items.empty() || m_closed; });
    m_takerWaiting = false;
    if (m_items.empty())
        return false;
    out.swap(m_items);
    return true;
}

void CReceiveBacklog::Done(const Item& item)
{
    if (!item.hasText)
        return;
    // Subtracts the text's current size, so the caller must leave the text unmoved and unchanged
    // until Done.
    m_heldBytes.fetch_sub(item.text.size());
    m_heldDatagrams.fetch_sub(1);
}

void CReceiveBacklog::Close()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_closed)
            return;
        if (m_burstDropped > 0) {
            m_items.push_back(Item{std::string(), m_burstDropped, false, 0});
            m_burstDropped = 0;
        }
        m_closed = true;
    }
    m_ready.notify_all();
}

void CReceiveBacklog::Reset()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_items.clear();
    m_closed = false;
    m_takerWaiting = false;
    m_burstDropped = 0;
    m_heldDatagrams = 0;
    m_heldBytes = 0;
    m_droppedTotal = 0;
    m_peakHeld = 0;
}

void CReceiveBacklog::SetBounds(std::size_t maxDatagrams, std::size_t maxBytes)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_maxDatagrams = maxDatagrams == 0 ? 1 : maxDatagrams;
    m_maxBytes = maxBytes;
}

}  // namespace korvo
