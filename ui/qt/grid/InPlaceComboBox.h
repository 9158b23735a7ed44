// The drop-down list the grid lays over a cell of a choice column while the
// operator picks a value. It offers at most 112 choices; a choice can be
// picked, not typed. Each pick is reported at once; the edit itself ends
// when the list closes, on Enter or Escape (which cancels), or when the box
// loses the focus, with exactly one report to the grid; the box then closes
// itself.
#pragma once

#include <QComboBox>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/qt/grid/InPlaceEditCore.h"
#include "messages/MessageArgs.h"

namespace korvo {

class InPlaceComboBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kMaxChoices = 112;
    // A choice's text and MAC address are zero-terminated 18-byte fields.
    static constexpr std::size_t kMaxChoiceTextBytes = 17;

    using PickHandler = std::function<void(const PickRecord&)>;

    // Offers the first at most 112 choices and preselects: the choice that
    // FindPreselection names, or else the cell's own text as a new first
    // item with item data 0.
    InPlaceComboBox(QWidget* parent, InPlaceEditSetup setup, const std::vector<CameraChoiceItem>& choices,
                          const std::string& rowMacAddress, PickHandler onPick);

    // The first choice whose text equals the cell's text (byte for byte) and
    // whose MAC address is the row's (letter case ignored, neither empty);
    // -1 when there is none.
    static int FindPreselection(const std::vector<CameraChoiceItem>& choices, const std::string& cellText,
                                const std::string& rowMacAddress);

    int Row() const { return m_core.Row(); }
    int Column() const { return m_core.Column(); }
    const std::string& InitialText() const { return m_core.InitialText(); }
    bool Cancelled() const { return m_core.Cancelled(); }
    // The offered choices, in order (the cell's own text is not one of them).
    const std::vector<std::string>& ChoiceTexts() const { return m_choiceTexts; }
    const std::vector<std::int32_t>& ChoiceData() const { return m_choiceData; }

    // Ends the edit as a loss of focus does (reports once, then closes).
    void Finish();
    // Closes without reporting.
    void Abandon();

    void hidePopup() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnActivated(int index);
    void EndAfterListClosed();
    void ReturnFocus();

    InPlaceEditCore m_core;
    PickHandler m_onPick;
    std::vector<std::string> m_choiceTexts;
    std::vector<std::int32_t> m_choiceData;
};

}  // namespace korvo
