// Timing tool for the editable grid (not a test). In one run it fills the
// grid with 112 camera rows, sorts them by IP address and paints them, and
// does the same with a bare QTreeWidget (its own text sort, plain items),
// alternating the two, and reports the median time of each step and the
// ratio grid / bare.
//
//   grid_bench [--rounds R]     (default 300; run with QT_QPA_PLATFORM=offscreen)
//
// Exit status 0 on success, 1 when a sort came out in the wrong order, 2 for
// bad arguments.
#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ui/qt/grid/EditableGrid.h"
#include "tools/bench/StepBench.h"

namespace {

using namespace korvobench;

constexpr int kRows = 112;
constexpr int kColumns = 8;
constexpr int kIpColumn = 3;

// Each camera row's texts, columns 1 to 7.
using Rows = std::vector<std::vector<std::string>>;

Rows MakeCameras()
{
    Rows cameras;
    std::mt19937 random(52380);
    std::vector<int> last(kRows);
    for (int i = 0; i < kRows; ++i) {
        last[static_cast<std::size_t>(i)] = i + 2;
    }
    std::shuffle(last.begin(), last.end(), random);
    for (int i = 0; i < kRows; ++i) {
        char mac[32];
        std::snprintf(mac, sizeof mac, "00-1B-2C-3D-%02X-%02X", i / 256, i % 256);
        cameras.push_back({"CAM" + std::to_string(i), mac,
                           "192.168." + std::to_string(i % 3) + "." + std::to_string(last[static_cast<std::size_t>(i)]),
                           "255.255.255.0", "192.168.0.1", "2.10", ""});
    }
    return cameras;
}

bool IpAscending(const std::function<QString(int)>& textOfRow)
{
    auto key = [](const QString& text) {
        const QStringList parts = text.split(QLatin1Char('.'));
        long long value = 0;
        for (const QString& part : parts) {
            value = value * 256 + part.toInt();
        }
        return value;
    };
    for (int row = 1; row < kRows; ++row) {
        if (key(textOfRow(row - 1)) > key(textOfRow(row))) {
            return false;
        }
    }
    return true;
}

class GridRun {
public:
    GridRun()
    {
        m_grid.resize(900, 600);
        for (int c = 0; c < kColumns; ++c) {
            m_grid.InsertGridColumn(c, QStringLiteral("Column"), c == 0 ? 25 : 110);
            if (c > 0) {
                m_grid.AddSortColumn(c);
            }
        }
        m_grid.SetSortKind(kIpColumn, korvo::SortKind::IpAddress);
        // Row colours asked at every repaint, as the pages do.
        m_grid.SetRowColourSource([](int row) -> std::optional<korvo::EditableGrid::RowColours> {
            if (row % 5 == 0) {
                return korvo::EditableGrid::RowColours{QColor(255, 100, 100), QColor()};
            }
            return std::nullopt;
        });
        m_grid.show();
    }

    Steps Run(const Rows& cameras)
    {
        const auto t0 = Clock::now();
        m_grid.clear();
        for (int i = 0; i < kRows; ++i) {
            m_grid.AppendRow(i, cameras[static_cast<std::size_t>(i)]);
        }
        const auto t1 = Clock::now();
        m_grid.ResetSortDirections();
        m_grid.SortByColumn(kIpColumn);
        const auto t2 = Clock::now();
        m_grid.viewport()->repaint();
        return StepsBetween(t0, t1, t2, Clock::now());
    }

    bool Sorted() const
    {
        return IpAscending([this](int row) { return m_grid.topLevelItem(row)->text(kIpColumn); });
    }

private:
    korvo::EditableGrid m_grid;
};

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 300;
    if (const int status = ParseRounds(argc, argv, "grid_bench", rounds); status != 0) {
        return status;
    }
    QApplication app(argc, argv);
    const Rows cameras = MakeCameras();
    GridRun grid;
    BareTree bare(900, 600, kColumns, kIpColumn);
    QApplication::processEvents();

    std::vector<Steps> gridRuns;
    std::vector<Steps> bareRuns;
    if (!RunAlternating(grid, bare, cameras, 20, rounds, gridRuns, bareRuns, [&] { return grid.Sorted(); })) {
        std::fprintf(stderr, "grid_bench: the grid's IP address sort is out of order\n");
        return 1;
    }

    std::printf("112 camera rows, 8 columns, %d rounds (medians)\n", rounds);
    Report("EditableGrid (IP sort kind)", gridRuns);
    Report("bare QTreeWidget (text sort)", bareRuns);
    const double ratioSort = MedianOf(gridRuns, [](const Steps& s) { return s.sort; }) /
                             MedianOf(bareRuns, [](const Steps& s) { return s.sort; });
    std::printf("ratio grid / bare: total %.2f (best runs %.2f), sort alone %.2f (goal: total <= 1.5)\n",
                MedianTotal(gridRuns) / MedianTotal(bareRuns), BestTotal(gridRuns) / BestTotal(bareRuns), ratioSort);
    return 0;
}
