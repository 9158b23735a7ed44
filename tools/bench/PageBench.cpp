// Timing tool for the Camera page (not a test). In one run it fills the
// Camera page's grid with 112 camera rows as the main window does (one
// UWM_NETWORK_INFO per camera), sorts them by IP address as a header click
// does (the grid's sort and the page's arrow) and paints them, and does the
// same with a bare QTreeWidget (plain items, its own text sort), alternating
// the two. Reports the median time of each step and the ratio page / bare.
//
//   page_bench [--rounds R]     (default 200; run with QT_QPA_PLATFORM=offscreen)
//
// Exit status 0 on success, 1 when the page's sort came out in the wrong
// order, 2 for bad arguments.
#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "messages/MessageDispatch.h"
#include "model/DottedAddress.h"
#include "ui/qt/pages/CameraListPage.h"
#include "platform/thread/DirectMessageTarget.h"
#include "tools/bench/StepBench.h"

namespace {

using namespace korvobench;
using korvo::DeviceListPage;

constexpr int kRows = 112;

std::vector<korvo::DeviceRecord> MakeCameras()
{
    std::vector<korvo::DeviceRecord> cameras;
    std::mt19937 random(52380);
    std::vector<int> last(kRows);
    for (int i = 0; i < kRows; ++i) {
        last[static_cast<std::size_t>(i)] = i + 2;
    }
    std::shuffle(last.begin(), last.end(), random);
    for (int i = 0; i < kRows; ++i) {
        korvo::DeviceRecord record;
        record.index = i;
        char mac[32];
        std::snprintf(mac, sizeof mac, "00-1B-2C-3D-%02X-%02X", i / 256, i % 256);
        record.mac = mac;
        record.name = "CAM" + std::to_string(i);
        record.ip = korvo::AddressFromText("192.168." + std::to_string(i % 3) + "." +
                                           std::to_string(last[static_cast<std::size_t>(i)]));
        record.mask = korvo::AddressFromText("255.255.255.0");
        record.gateway = korvo::AddressFromText("192.168.0.1");
        record.version = "2.10";
        // Every fifth camera conflicts, every seventh is read-only: rows
        // with colours and status texts.
        record.state = static_cast<korvo::DeviceStatus>(i % 5 == 0 ? 1 : 0);
        record.writable = i % 7 != 0;
        cameras.push_back(record);
    }
    return cameras;
}

// The main window as far as the page asks it during fill, sort and paint:
// the row status, from the records the rows stand for.
class MainWindowDouble : public platform::MessageHandler {
public:
    explicit MainWindowDouble(const std::vector<korvo::DeviceRecord>& cameras) : m_cameras(cameras) {}
    void SetPage(const DeviceListPage* page) { m_page = page; }

    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        const auto rowStatus = korvo::DecodeIf<korvo::msg::GetRowStatus>(message, wParam, lParam);
        if (rowStatus && m_page != nullptr) {
            const auto [row, out] = *rowStatus;
            const int index = m_page->ItemDataOfRow(row);
            if (out != nullptr && index >= 0 && index < static_cast<int>(m_cameras.size())) {
                const korvo::DeviceRecord& record = m_cameras[static_cast<std::size_t>(index)];
                *out = record.writable ? static_cast<int>(record.state) : 2;
            }
        }
        return 0;
    }

private:
    const std::vector<korvo::DeviceRecord>& m_cameras;
    const DeviceListPage* m_page = nullptr;
};

bool IpAscending(const std::vector<std::string>& texts)
{
    for (std::size_t i = 1; i < texts.size(); ++i) {
        if (korvo::AddressFromText(texts[i - 1]) > korvo::AddressFromText(texts[i])) {
            return false;
        }
    }
    return true;
}

class PageRun {
public:
    explicit PageRun(const std::vector<korvo::DeviceRecord>& cameras)
        : m_window(cameras), m_target(&m_window), m_page(&m_target, nullptr)
    {
        m_window.SetPage(&m_page);
        m_page.resize(980, 640);
        m_page.show();
    }

    Steps Run(const std::vector<korvo::DeviceRecord>& cameras)
    {
        const auto t0 = Clock::now();
        m_page.Grid()->clear();
        for (const korvo::DeviceRecord& record : cameras) {
            korvo::Send<korvo::msg::NetworkInfo>(m_page.Target(), record, korvo::DeviceRowUpdate::Append);
        }
        const auto t1 = Clock::now();
        m_page.Grid()->ResetSortDirections();
        m_page.Grid()->SortByColumn(DeviceListPage::kColIp);
        m_page.ShowSortArrow(DeviceListPage::kColIp);
        const auto t2 = Clock::now();
        m_page.Grid()->viewport()->repaint();
        return StepsBetween(t0, t1, t2, Clock::now());
    }

    bool Sorted() const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < m_page.RowCount(); ++row) {
            texts.push_back(m_page.CellText(row, DeviceListPage::kColIp));
        }
        return m_page.RowCount() == kRows && IpAscending(texts);
    }

private:
    MainWindowDouble m_window;
    platform::DirectMessageTarget m_target;
    korvo::CameraListPage m_page;
};

// The bare tree fills from the texts the page shows; turning each record
// into texts is part of its round, as it is of the page's.
class BareRun {
public:
    BareRun() : m_tree(940, 580, 8, 3) {}

    Steps Run(const std::vector<korvo::DeviceRecord>& cameras)
    {
        const auto t0 = Clock::now();
        std::vector<std::vector<std::string>> rows;
        rows.reserve(cameras.size());
        for (const korvo::DeviceRecord& record : cameras) {
            rows.push_back({record.name, record.mac, korvo::AddressText(record.ip), korvo::AddressText(record.mask),
                            korvo::AddressText(record.gateway), record.version, std::string()});
        }
        const double texts = Microseconds(t0, Clock::now());
        Steps steps = m_tree.Run(rows);
        steps.fill += texts;
        return steps;
    }

private:
    BareTree m_tree;
};

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 200;
    if (const int status = ParseRounds(argc, argv, "page_bench", rounds); status != 0) {
        return status;
    }
    QApplication app(argc, argv);
    const std::vector<korvo::DeviceRecord> cameras = MakeCameras();
    PageRun page(cameras);
    BareRun bare;
    QApplication::processEvents();

    std::vector<Steps> pageRuns;
    std::vector<Steps> bareRuns;
    if (!RunAlternating(page, bare, cameras, 10, rounds, pageRuns, bareRuns, [&] { return page.Sorted(); })) {
        std::fprintf(stderr, "page_bench: the page's IP address sort is out of order\n");
        return 1;
    }
    std::printf("Camera page: 112 camera rows, %d rounds (medians)\n", rounds);
    Report("CameraListPage (grid + page)", pageRuns);
    Report("bare QTreeWidget", bareRuns);
    std::printf("ratio page / bare: total %.2f (goal: <= 1.5)\n", MedianTotal(pageRuns) / MedianTotal(bareRuns));
    return 0;
}
