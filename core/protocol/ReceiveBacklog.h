// The datagrams taken off the socket but not yet logged and analysed.
//
// The receive thread only takes datagrams off the socket and appends their
// texts here; the analysis thread takes them out in arrival order, logs and
// analyses them. So a slow log file or a busy owner window delays the
// analysis, never the socket: the kernel drops nothing that the receive
// thread could have taken.
//
// The backlog is bounded by a number of datagrams and a number of bytes
// (counted from the moment a datagram is appended until the analysis thread
// reports it handled). A datagram that finds the backlog full is dropped and
// counted. The drops of one overflow burst are reported once: the burst ends
// when the backlog has room for a quarter of its bound again, and the next
// datagram taken carries the number dropped before it, so the report keeps
// its place in the arrival order. Closing reports a burst still open.
//
// Threads: Push and Close belong to the receiving side, Take and Done to the
// one analysing side; the counters may be read from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace korvo {

class CReceiveBacklog {
public:
    // Datagrams the backlog holds at most.
    static constexpr std::size_t kMaxDatagrams = 16384;
    // Bytes of datagram text the backlog holds at most.
    static constexpr std::size_t kMaxBytes = 64u * 1024u * 1024u;

    struct Item {
        std::string text;
        // Datagrams dropped for a full backlog just before this one (the
        // end of an overflow burst); 0 almost always.
        std::size_t droppedBefore = 0;
        // False for the report of a burst still open when the backlog was
        // closed: no datagram, only droppedBefore.
        bool hasText = true;
        // The card the datagram came in on (model/DeviceCards.h CardIndex).
        unsigned card = 0;
    };

    explicit CReceiveBacklog(std::size_t maxDatagrams = kMaxDatagrams, std::size_t maxBytes = kMaxBytes);
    CReceiveBacklog(const CReceiveBacklog&) = delete;
    CReceiveBacklog& operator=(const CReceiveBacklog&) = delete;

    // Appends a datagram's text and the card it came in on. False when the
    // backlog is full: the datagram is dropped and counted. Also false after
    // Close.
    bool Push(std::string&& text, unsigned card = 0);

    // Waits until items are waiting or the backlog is closed, then moves
    // every waiting item, oldest first, into out (which is emptied first).
    // False when the backlog is closed and nothing is left.
    bool Take(std::vector<Item>& out);
    // The analysis side has handled one item taken with Take: its datagram
    // leaves the backlog's bound.
    void Done(const Item& item);

    // No more datagrams; Take hands out what is left, then returns false.
    void Close();
    // Empties the backlog and opens it again (a new receive thread).
    void Reset();
    // Other bounds (tests); only while no thread uses the backlog.
    void SetBounds(std::size_t maxDatagrams, std::size_t maxBytes);

    // Datagrams appended and not yet Done.
    std::size_t Held() const { return m_heldDatagrams.load(); }
    // Every datagram dropped since construction or Reset.
    std::size_t DroppedTotal() const { return m_droppedTotal.load(); }
    std::size_t MaxDatagrams() const { return m_maxDatagrams; }
    // The most datagrams held at once since construction or Reset.
    std::size_t PeakHeld() const { return m_peakHeld.load(); }

private:
    std::size_t m_maxDatagrams;
    std::size_t m_maxBytes;

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<Item> m_items;  // appended, not yet taken
    bool m_closed = false;
    bool m_takerWaiting = false;

    // Receiving side only (and Reset while no thread runs).
    std::size_t m_burstDropped = 0;

    std::atomic<std::size_t> m_heldDatagrams{0};
    std::atomic<std::size_t> m_heldBytes{0};
    std::atomic<std::size_t> m_droppedTotal{0};
    std::atomic<std::size_t> m_peakHeld{0};  // written by the receiving side only
};

}  // namespace korvo
