// What the two in-place editors of the grid share: the cell being edited,
// the initial text, the cancel flag, the keys that end the edit and the one
// report of the edit's end.
#pragma once

#include <QEvent>
#include <QKeyEvent>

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

    // Enter, Return and Escape belong to the editor, never to a shortcut or
    // a default button of the window around it: true for the shortcut
    // check of such a key, which the editor then accepts.
    static bool IsEndKeyOverride(const QEvent& event)
    {
        return event.type() == QEvent::ShortcutOverride && IsEndKey(static_cast<const QKeyEvent&>(event).key());
    }

    // True when the key ends the edit; Escape cancels it first.
    bool TakeEndKey(int key)
    {
        if (!IsEndKey(key)) {
            return false;
        }
        if (key == Qt::Key_Escape) {
            m_cancelled = true;
        }
        return true;
    }

private:
    static bool IsEndKey(int key)
    {
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    }

    InPlaceEditSetup m_setup;
    bool m_cancelled = false;
    bool m_ended = false;
};

}  // namespace korvo
