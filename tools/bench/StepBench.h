// What the grid and page timing tools share: the three timed steps of one
// round (fill, sort, paint), their medians, the command line, and the
// alternating rounds of the subject and the bare QTreeWidget it is compared
// with, so that neither profits from running second.
#pragma once

#include <QString>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace korvobench {

using Clock = std::chrono::steady_clock;

struct Steps {
    double fill = 0;
    double sort = 0;
    double paint = 0;
    double Total() const { return fill + sort + paint; }
};

inline double Microseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// The steps between four time points.
inline Steps StepsBetween(Clock::time_point t0, Clock::time_point t1, Clock::time_point t2, Clock::time_point t3)
{
    return Steps{Microseconds(t0, t1), Microseconds(t1, t2), Microseconds(t2, t3)};
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Pick>
double MedianOf(const std::vector<Steps>& runs, Pick pick)
{
    std::vector<double> values;
    for (const Steps& s : runs) {
        values.push_back(pick(s));
    }
    return Median(values);
}

inline double MedianTotal(const std::vector<Steps>& runs)
{
    return MedianOf(runs, [](const Steps& s) { return s.Total(); });
}

inline double BestTotal(const std::vector<Steps>& runs)
{
    double best = runs.front().Total();
    for (const Steps& s : runs) {
        best = std::min(best, s.Total());
    }
    return best;
}

// One line: the median of each step and of the total, and the best total.
inline void Report(const char* name, const std::vector<Steps>& runs)
{
    std::printf("%-34s fill %7.1f us  sort %6.1f us  paint %8.1f us  total %8.1f us (best %8.1f us)\n", name,
                MedianOf(runs, [](const Steps& s) { return s.fill; }),
                MedianOf(runs, [](const Steps& s) { return s.sort; }),
                MedianOf(runs, [](const Steps& s) { return s.paint; }), MedianTotal(runs), BestTotal(runs));
}

// "--rounds R" (Qt's "-platform NAME" passes). Returns 0 with rounds set,
// or 2 after telling what is wrong.
inline int ParseRounds(int argc, char** argv, const char* program, int& rounds)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "-platform") == 0 && i + 1 < argc) {
            ++i;  // Qt's own option
        } else {
            std::fprintf(stderr, "usage: %s [--rounds R]\n", program);
            return 2;
        }
    }
    if (rounds < 1) {
        std::fprintf(stderr, "%s: --rounds must be at least 1\n", program);
        return 2;
    }
    return 0;
}

// The comparison: a bare QTreeWidget of the same size with a check box
// column and plain text items, its own text sort by the IP address column,
// no colours. Each row's texts are columns 1 onwards.
class BareTree {
public:
    BareTree(int width, int height, int columns, int sortColumn) : m_sortColumn(sortColumn)
    {
        m_tree.resize(width, height);
        m_tree.setColumnCount(columns);
        m_tree.setRootIsDecorated(false);
        m_tree.setUniformRowHeights(true);
        m_tree.setSelectionBehavior(QAbstractItemView::SelectRows);
        for (int c = 0; c < columns; ++c) {
            m_tree.setColumnWidth(c, c == 0 ? 25 : 110);
        }
        m_tree.show();
    }

    Steps Run(const std::vector<std::vector<std::string>>& rows)
    {
        const auto t0 = Clock::now();
        m_tree.clear();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto* item = new QTreeWidgetItem();
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setData(0, Qt::UserRole, static_cast<int>(i));
            item->setCheckState(0, Qt::Unchecked);
            const std::vector<std::string>& texts = rows[i];
            for (std::size_t c = 0; c < texts.size(); ++c) {
                item->setText(static_cast<int>(c) + 1,
                              QString::fromLatin1(texts[c].data(), static_cast<qsizetype>(texts[c].size())));
            }
            m_tree.addTopLevelItem(item);
        }
        const auto t1 = Clock::now();
        m_tree.sortItems(m_sortColumn, Qt::AscendingOrder);
        const auto t2 = Clock::now();
        m_tree.viewport()->repaint();
        return StepsBetween(t0, t1, t2, Clock::now());
    }

private:
    QTreeWidget m_tree;
    int m_sortColumn;
};

// Warms both up, then runs `rounds` rounds of each, the first one of a pair
// alternating. After each round `check` must hold (a sort in the right
// order); false as soon as it does not.
template <class Subject, class Bare, class Input, class Check>
bool RunAlternating(Subject& subject, Bare& bare, const Input& input, int warmUp, int rounds,
                    std::vector<Steps>& subjectRuns, std::vector<Steps>& bareRuns, Check check)
{
    for (int i = 0; i < warmUp; ++i) {
        subject.Run(input);
        bare.Run(input);
    }
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            subjectRuns.push_back(subject.Run(input));
            bareRuns.push_back(bare.Run(input));
        } else {
            bareRuns.push_back(bare.Run(input));
            subjectRuns.push_back(subject.Run(input));
        }
        if (!check()) {
            return false;
        }
    }
    return true;
}

}  // namespace korvobench
