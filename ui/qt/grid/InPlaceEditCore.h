// What the two in-place editors of the grid share: the cell being edited,
// the initial text, the cancel flag and the one report of the edit's end.
#pragma once

#include <functional>
#include <string>

#include "ui/qt/grid/GridOwner.h"

class QWidget;

namespace korvo {

struct InPlaceEditSetup {
    int row = -1;
    int column = -1;
    std::string initialText;  // the cell's bytes
    QWidget* grid = nullptr;  // takes the focus back when the edit ends
    std::function<void(const EndEditRecord&)> onEnd;
};

class InPlaceEditCore {
public:
    explicit InPlaceEditCore(InPlaceEditSetup setup) : m_setup(std::move(setup)) {}

    int Row() const { return m_setup.row; }
    int Column() const { return m_setup.column; }
    const std::string& InitialText() const { return m_setup.initialText; }
    bool Cancelled() const { return m_cancelled; }
    void SetCancelled() { m_cancelled = true; }
    QWidget* Grid() const { return m_setup.grid; }
    bool Ended() const { return m_ended; }

    // The outcome of an edit that ends with the editor showing current:
    // the initial text and 200 when cancelled or unchanged, else current
    // and 300.
    EndEditRecord Outcome(const std::string& current)
    {
        EndEditRecord record;
        record.row = m_setup.row;
        record.column = m_setup.column;
        if (m_cancelled) {
            record.text = m_setup.initialText;
        } else if (current != m_setup.initialText) {
            record.text = current;
        } else {
            record.text = m_setup.initialText;
            m_cancelled = true;
        }
        record.result = m_cancelled ? kEditUnchanged : kEditChanged;
        return record;
    }

    // Reports the end once; later calls do nothing.
    void End(const std::string& current)
    {
        if (m_ended) {
            return;
        }
        m_ended = true;
        const EndEditRecord record = Outcome(current);
        if (m_setup.onEnd) {
            m_setup.onEnd(record);
        }
    }

    // The edit ends without a report (its grid goes away).
    void Abandon() { m_ended = true; }

private:
    InPlaceEditSetup m_setup;
    bool m_cancelled = false;
    bool m_ended = false;
};

}  // namespace korvo
