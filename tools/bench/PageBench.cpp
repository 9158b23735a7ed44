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

#include "mainwindow/MessageArgs.h"
#include "model/DottedAddress.h"
#include "pages/CameraListDlg.h"
#include "platform/DirectMessageTarget.h"

namespace {

using Clock = std::chrono::steady_clock;
using korvo::CDeviceListDlg;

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
    void SetPage(const CDeviceListDlg* page) { m_page = page; }

    platform::LResult HandleMessage(unsigned message, platform::WParam wParam, platform::LParam lParam) override
    {
        if (message == korvo::UWM_GET_ROW_STATUS && m_page != nullptr) {
            const auto [row, out] = korvo::Decode<korvo::msg::GetRowStatus>(wParam, lParam);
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
    const CDeviceListDlg* m_page = nullptr;
};

struct Steps {
    double fill = 0;
    double sort = 0;
    double paint = 0;
    double Total() const { return fill + sort + paint; }
};

double Microseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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
        Steps steps;
        const auto t0 = Clock::now();
        m_page.Grid()->clear();
        for (const korvo::DeviceRecord& record : cameras) {
            korvo::Send<korvo::msg::NetworkInfo>(m_page.Target(), record, korvo::DeviceRowUpdate::Append);
        }
        const auto t1 = Clock::now();
        m_page.Grid()->ResetSortDirections();
        m_page.Grid()->SortByColumn(CDeviceListDlg::kColIp);
        m_page.ShowSortArrow(CDeviceListDlg::kColIp);
        const auto t2 = Clock::now();
        m_page.Grid()->viewport()->repaint();
        const auto t3 = Clock::now();
        steps.fill = Microseconds(t0, t1);
        steps.sort = Microseconds(t1, t2);
        steps.paint = Microseconds(t2, t3);
        return steps;
    }

    bool Sorted() const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < m_page.RowCount(); ++row) {
            texts.push_back(m_page.CellText(row, CDeviceListDlg::kColIp));
        }
        return m_page.RowCount() == kRows && IpAscending(texts);
    }

private:
    MainWindowDouble m_window;
    platform::DirectMessageTarget m_target;
    korvo::CCameraListDlg m_page;
};

class BareRun {
public:
    BareRun()
    {
        m_tree.resize(940, 580);
        m_tree.setColumnCount(8);
        m_tree.setRootIsDecorated(false);
        m_tree.setUniformRowHeights(true);
        m_tree.setSelectionBehavior(QAbstractItemView::SelectRows);
        for (int c = 0; c < 8; ++c) {
            m_tree.setColumnWidth(c, c == 0 ? 25 : 110);
        }
        m_tree.show();
    }

    Steps Run(const std::vector<korvo::DeviceRecord>& cameras)
    {
        Steps steps;
        const auto t0 = Clock::now();
        m_tree.clear();
        for (const korvo::DeviceRecord& record : cameras) {
            auto* item = new QTreeWidgetItem();
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setData(0, Qt::UserRole, record.index);
            item->setCheckState(0, Qt::Unchecked);
            const std::string texts[] = {record.name, record.mac, korvo::AddressText(record.ip),
                                         korvo::AddressText(record.mask), korvo::AddressText(record.gateway),
                                         record.version, std::string()};
            for (int c = 0; c < 7; ++c) {
                const std::string& t = texts[c];
                item->setText(c + 1, QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())));
            }
            m_tree.addTopLevelItem(item);
        }
        const auto t1 = Clock::now();
        m_tree.sortItems(3, Qt::AscendingOrder);
        const auto t2 = Clock::now();
        m_tree.viewport()->repaint();
        const auto t3 = Clock::now();
        steps.fill = Microseconds(t0, t1);
        steps.sort = Microseconds(t1, t2);
        steps.paint = Microseconds(t2, t3);
        return steps;
    }

private:
    QTreeWidget m_tree;
};

void Report(const char* name, const std::vector<Steps>& runs)
{
    std::vector<double> fill, sort, paint, total;
    for (const Steps& s : runs) {
        fill.push_back(s.fill);
        sort.push_back(s.sort);
        paint.push_back(s.paint);
        total.push_back(s.Total());
    }
    std::printf("%-30s fill %8.1f us  sort %7.1f us  paint %8.1f us  total %8.1f us\n", name, Median(fill),
                Median(sort), Median(paint), Median(total));
}

double MedianTotal(const std::vector<Steps>& runs)
{
    std::vector<double> values;
    for (const Steps& s : runs) {
        values.push_back(s.Total());
    }
    return Median(values);
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "-platform") == 0 && i + 1 < argc) {
            ++i;  // Qt's own option
        } else {
            std::fprintf(stderr, "usage: page_bench [--rounds R]\n");
            return 2;
        }
    }
    if (rounds < 1) {
        std::fprintf(stderr, "page_bench: --rounds must be at least 1\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::vector<korvo::DeviceRecord> cameras = MakeCameras();
    PageRun page(cameras);
    BareRun bare;
    QApplication::processEvents();

    for (int i = 0; i < 10; ++i) {  // warm-up
        page.Run(cameras);
        bare.Run(cameras);
    }
    std::vector<Steps> pageRuns;
    std::vector<Steps> bareRuns;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            pageRuns.push_back(page.Run(cameras));
            bareRuns.push_back(bare.Run(cameras));
        } else {
            bareRuns.push_back(bare.Run(cameras));
            pageRuns.push_back(page.Run(cameras));
        }
        if (!page.Sorted()) {
            std::fprintf(stderr, "page_bench: the page's IP address sort is out of order\n");
            return 1;
        }
    }
    std::printf("Camera page: 112 camera rows, %d rounds (medians)\n", rounds);
    Report("CCameraListDlg (grid + page)", pageRuns);
    Report("bare QTreeWidget", bareRuns);
    std::printf("ratio page / bare: total %.2f (goal: <= 1.5)\n", MedianTotal(pageRuns) / MedianTotal(bareRuns));
    return 0;
}
