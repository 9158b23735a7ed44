// One verifying read of camera tables: every page each controller sends
// while the read is open, for every controller that answered the discovery
// (not only the five the data store keeps a table for). Every controller
// answers every page, so one round of the four page requests reads them
// all. The read is complete only when every controller involved sent every
// page; a second, different page for the same controller and page makes
// the read conflicting, whichever came first. A read is verification only
// when it is complete and holds no conflict, so it listens its full window
// instead of stopping at the first complete set of pages.
// Pages arrive on the analysis thread (ReplyAnalysis); the reader is on
// another, so every member takes the read's lock.
// Tested in: tests/core/protocol/test_table_page_read.cpp.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"

namespace korvo {

constexpr int kTablePages = 4;
constexpr int kTablePageRows = 28;

// A controller that sent two different pages for one page number.
struct TablePageConflict {
    std::string controllerMac;  // as the page named it
    int page = 0;               // 1 to 4
};

struct TablePageReadResult {
    // Each controller whose four pages all arrived: its 112 rows (row n-1 is
    // camera number n, tableIndex n-1), by the MAC address as opened.
    std::map<std::string, std::vector<CameraTableEntry>> tables;
    // The controllers (as opened) whose table did not arrive whole, and the
    // pages each lacks.
    std::map<std::string, std::vector<int>> missingPages;
    std::vector<TablePageConflict> conflicts;

    bool Complete() const { return missingPages.empty(); }
    // Complete and without conflict: what a verification may take.
    bool Verified() const { return Complete() && conflicts.empty(); }
};

class TablePageRead {
public:
    // Opens a read of these controllers' tables (MAC addresses, any letter
    // case); what an earlier read received is forgotten.
    void Open(const std::vector<std::string>& controllerMacs);
    // Ends the read: pages that still arrive are not taken.
    void Close();
    bool IsOpen() const;
    // True while the read is open for this controller (any letter case).
    bool Expects(const std::string& controllerMac) const;

    // A sound page (1 to 4) of a controller's table: the 28 rows of camera
    // numbers 28(page-1)+1 to 28 page. A controller the read was not opened
    // for, or a page outside 1 to 4, is not taken (false).
    bool TakePage(const std::string& controllerMac, int page, const std::array<CameraTableEntry, kTablePageRows>& rows);

    // True once every controller sent every page (whether or not one also
    // sent a conflicting page).
    bool AllPagesArrived() const;
    TablePageReadResult Result() const;

private:
    struct Pages {
        std::string mac;  // as opened
        std::array<bool, kTablePages> arrived{};
        std::array<std::array<CameraTableEntry, kTablePageRows>, kTablePages> rows{};
        std::array<bool, kTablePages> conflicting{};
    };
    mutable std::mutex m_mutex;
    bool m_open = false;
    std::map<std::string, Pages> m_pages;  // by MAC address in lower case
    std::vector<TablePageConflict> m_conflicts;
};

// The reasons a read is not verification, in English words, one each:
// "the camera table of CTL01 02-4B-56-01-00-01 did not arrive (page 2
// missing)", "CTL01 02-4B-56-01-00-01 sent two different pages 3 of its
// camera table". label gives the words for a controller's MAC address
// (the caller shows device bytes its own way).
std::vector<std::string> TablePageReadProblems(const TablePageReadResult& result,
                                               const std::function<std::string(const std::string&)>& label);

}  // namespace korvo
