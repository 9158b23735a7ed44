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

#include "grid/CfgCameraTourList.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 112;
constexpr int kColumns = 8;
constexpr int kIpColumn = 3;

struct Camera {
    std::vector<std::string> texts;  // columns 1 to 7
};

std::vector<Camera> MakeCameras()
{
    std::vector<Camera> cameras;
    std::mt19937 random(52380);
    std::vector<int> last(kRows);
    for (int i = 0; i < kRows; ++i) {
        last[static_cast<std::size_t>(i)] = i + 2;
    }
    std::shuffle(last.begin(), last.end(), random);
    for (int i = 0; i < kRows; ++i) {
        char mac[32];
        std::snprintf(mac, sizeof mac, "00-1B-2C-3D-%02X-%02X", i / 256, i % 256);
        cameras.push_back({{"CAM" + std::to_string(i), mac,
                            "192.168." + std::to_string(i % 3) + "." + std::to_string(last[static_cast<std::size_t>(i)]),
                            "255.255.255.0", "192.168.0.1", "2.10", ""}});
    }
    return cameras;
}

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
        m_grid.SetRowColourSource([](int row) -> std::optional<korvo::CCfgCameraTourList::RowColours> {
            if (row % 5 == 0) {
                return korvo::CCfgCameraTourList::RowColours{QColor(255, 100, 100), QColor()};
            }
            return std::nullopt;
        });
        m_grid.show();
    }

    Steps Run(const std::vector<Camera>& cameras)
    {
        Steps steps;
        const auto t0 = Clock::now();
        m_grid.clear();
        for (int i = 0; i < kRows; ++i) {
            m_grid.AppendRow(i, cameras[static_cast<std::size_t>(i)].texts);
        }
        const auto t1 = Clock::now();
        m_grid.ResetSortDirections();
        m_grid.SortByColumn(kIpColumn);
        const auto t2 = Clock::now();
        m_grid.viewport()->repaint();
        const auto t3 = Clock::now();
        steps.fill = Microseconds(t0, t1);
        steps.sort = Microseconds(t1, t2);
        steps.paint = Microseconds(t2, t3);
        return steps;
    }

    bool Sorted() const
    {
        return IpAscending([this](int row) { return m_grid.topLevelItem(row)->text(kIpColumn); });
    }

private:
    korvo::CCfgCameraTourList m_grid;
};

class BareRun {
public:
    BareRun()
    {
        m_tree.resize(900, 600);
        m_tree.setColumnCount(kColumns);
        m_tree.setRootIsDecorated(false);
        m_tree.setUniformRowHeights(true);
        m_tree.setSelectionBehavior(QAbstractItemView::SelectRows);
        for (int c = 0; c < kColumns; ++c) {
            m_tree.setColumnWidth(c, c == 0 ? 25 : 110);
        }
        m_tree.show();
    }

    Steps Run(const std::vector<Camera>& cameras)
    {
        Steps steps;
        const auto t0 = Clock::now();
        m_tree.clear();
        for (int i = 0; i < kRows; ++i) {
            auto* item = new QTreeWidgetItem();
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setData(0, Qt::UserRole, i);
            item->setCheckState(0, Qt::Unchecked);
            const std::vector<std::string>& texts = cameras[static_cast<std::size_t>(i)].texts;
            for (std::size_t c = 0; c < texts.size(); ++c) {
                item->setText(static_cast<int>(c) + 1,
                              QString::fromLatin1(texts[c].data(), static_cast<qsizetype>(texts[c].size())));
            }
            m_tree.addTopLevelItem(item);
        }
        const auto t1 = Clock::now();
        m_tree.sortItems(kIpColumn, Qt::AscendingOrder);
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
    std::printf("%-34s fill %7.1f us  sort %6.1f us  paint %8.1f us  total %8.1f us (best %8.1f us)\n", name,
                Median(fill), Median(sort), Median(paint), Median(total), *std::min_element(total.begin(), total.end()));
}

double MedianOf(const std::vector<Steps>& runs, double (*pick)(const Steps&))
{
    std::vector<double> values;
    for (const Steps& s : runs) {
        values.push_back(pick(s));
    }
    return Median(values);
}

double MinOf(const std::vector<Steps>& runs)
{
    double best = runs.front().Total();
    for (const Steps& s : runs) {
        best = std::min(best, s.Total());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 300;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "-platform") == 0 && i + 1 < argc) {
            ++i;  // Qt's own option
        } else {
            std::fprintf(stderr, "usage: grid_bench [--rounds R]\n");
            return 2;
        }
    }
    if (rounds < 1) {
        std::fprintf(stderr, "grid_bench: --rounds must be at least 1\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::vector<Camera> cameras = MakeCameras();
    GridRun grid;
    BareRun bare;
    QApplication::processEvents();

    for (int i = 0; i < 20; ++i) {  // warm-up
        grid.Run(cameras);
        bare.Run(cameras);
    }
    std::vector<Steps> gridRuns;
    std::vector<Steps> bareRuns;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            gridRuns.push_back(grid.Run(cameras));
            bareRuns.push_back(bare.Run(cameras));
        } else {
            bareRuns.push_back(bare.Run(cameras));
            gridRuns.push_back(grid.Run(cameras));
        }
        if (!grid.Sorted()) {
            std::fprintf(stderr, "grid_bench: the grid's IP address sort is out of order\n");
            return 1;
        }
    }

    std::printf("112 camera rows, 8 columns, %d rounds (medians)\n", rounds);
    Report("CCfgCameraTourList (IP sort kind)", gridRuns);
    Report("bare QTreeWidget (text sort)", bareRuns);
    const double ratioTotal = MedianOf(gridRuns, [](const Steps& s) { return s.Total(); }) /
                              MedianOf(bareRuns, [](const Steps& s) { return s.Total(); });
    const double ratioSort = MedianOf(gridRuns, [](const Steps& s) { return s.sort; }) /
                             MedianOf(bareRuns, [](const Steps& s) { return s.sort; });
    const double ratioBest = MinOf(gridRuns) / MinOf(bareRuns);
    std::printf("ratio grid / bare: total %.2f (best runs %.2f), sort alone %.2f (goal: total <= 1.5)\n", ratioTotal,
                ratioBest, ratioSort);
    return 0;
}
