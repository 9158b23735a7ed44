/*
 * Fills a drop-down with the offered choices, preselects one and turns the operator's actions into
 * reports. A pick goes straight to the pick handler, while the closing list, an end key or a loss
 * of focus leads to Finish, which hands the current text to the shared edit core. Several of these
 * can happen for one edit; the core's ended flag lets only the first report.
 */
#include "ui/qt/grid/InPlaceComboBox.h"

#include <QFocusEvent>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

#include "validation/Validator.h"
#include "ui/qt/controls/ControlNames.h"

namespace korvo {

namespace {

// Each byte becomes the character of the same value, so toLatin1 later gives the same bytes back
// and an untouched text compares as unchanged.
QString Latin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The bytes a zero-terminated 18-byte field holds.
std::string FieldText(const std::string& text)
{
    // Without a zero byte find returns npos and substr takes the whole text.
    std::string field = text.substr(0, text.find('\0'));
    if (field.size() > InPlaceComboBox::kMaxChoiceTextBytes) {
        field.resize(InPlaceComboBox::kMaxChoiceTextBytes);
    }
    return field;
}

}  // namespace

// Looks only at the choices that are offered, so the result is also a valid index into
// m_choiceTexts. Text and MAC address must both match, which tells choices with the same text
// apart.
int InPlaceComboBox::FindPreselection(const std::vector<CameraChoiceItem>& choices, const std::string& cellText,
                                            const std::string& rowMacAddress)
{
    const Validator judge;
    const std::size_t count = std::min<std::size_t>(choices.size(), kMaxChoices);
    for (std::size_t i = 0; i < count; ++i) {
        if (FieldText(choices[i].text) == cellText &&
            judge.IsSameMacAddress(FieldText(choices[i].mac), rowMacAddress) != 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

InPlaceComboBox::InPlaceComboBox(QWidget* parent, InPlaceEditSetup setup,
                                             const std::vector<CameraChoiceItem>& choices,
                                             const std::string& rowMacAddress, PickHandler onPick)
    : QComboBox(parent), m_core(std::move(setup)), m_onPick(std::move(onPick))
{
    SetControlName(this, ControlId::GridComboBox);
    setEditable(false);
    setFrame(true);
    setInsertPolicy(QComboBox::NoInsert);

    const std::size_t count = std::min<std::size_t>(choices.size(), kMaxChoices);
    m_choiceTexts.reserve(count);
    m_choiceData.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_choiceTexts.push_back(FieldText(choices[i].text));
        m_choiceData.push_back(choices[i].number);
        addItem(Latin1(m_choiceTexts.back()), QVariant(choices[i].number));
    }

    const int found = FindPreselection(choices, m_core.InitialText(), rowMacAddress);
    if (found >= 0) {
        setPlaceholderText(Latin1(m_choiceTexts[static_cast<std::size_t>(found)]));
        setCurrentIndex(findData(QVariant(m_choiceData[static_cast<std::size_t>(found)])));
    } else {
        // The extra item shifts the others by one: item 1 is then m_choiceTexts[0]. Left selected,
        // it gives the initial text back and the edit ends as unchanged.
        insertItem(0, Latin1(m_core.InitialText()), QVariant(std::int32_t{0}));
        setCurrentIndex(0);
    }
    // The activated signal comes from the operator's choice only, so setting the index in code
    // reports no pick.
    connect(this, &QComboBox::activated, this, &InPlaceComboBox::OnActivated);
}

void InPlaceComboBox::OnActivated(int index)
{
    if (index < 0 || m_core.Ended() || !m_onPick) {
        return;
    }
    PickRecord record;
    record.value = itemData(index).toInt();
    record.text = itemText(index).toLatin1().toStdString();
    m_onPick(record);
}

void InPlaceComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The pick of the closing list is reported after this returns; the edit
    // ends after that.
    if (!m_core.Ended()) {
        QMetaObject::invokeMethod(this, &InPlaceComboBox::EndAfterListClosed, Qt::QueuedConnection);
    }
}

// Moving the focus may already run Finish through focusOutEvent; the second call then returns at
// once.
void InPlaceComboBox::EndAfterListClosed()
{
    ReturnFocus();
    Finish();
}

// Accepting the shortcut check makes Qt deliver the key to keyPressEvent instead of triggering a
// shortcut.
bool InPlaceComboBox::event(QEvent* event)
{
    if (InPlaceEditCore::IsEndKeyOverride(*event)) {
        event->accept();
        return true;
    }
    return QComboBox::event(event);
}

void InPlaceComboBox::keyPressEvent(QKeyEvent* event)
{
    // TakeEndKey must come before ReturnFocus: it sets the cancel flag for Escape, and the loss of
    // focus may end the edit right there.
    if (!m_core.TakeEndKey(event->key())) {
        QComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
    ReturnFocus();
    Finish();
}

void InPlaceComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the box's own list is no end of the edit, also where the list
    // takes the window activation with it.
    const bool ownList = view() != nullptr && view()->isVisible();
    if (event->reason() != Qt::PopupFocusReason && !ownList) {
        Finish();
    }
}

void InPlaceComboBox::ReturnFocus()
{
    if (QWidget* grid = m_core.Grid()) {
        grid->setFocus(Qt::OtherFocusReason);
    }
}

void InPlaceComboBox::Finish()
{
    if (m_core.Ended()) {
        return;
    }
    // Without a selected item the box shows nothing to take over.
    const std::string current =
        currentIndex() >= 0 ? currentText().toLatin1().toStdString() : m_core.InitialText();
    // The report runs the grid's and the owner's code, which may delete this box, so it is touched
    // afterwards only if it still exists. deleteLater is used because Finish runs inside the box's
    // own event handlers.
    QPointer<InPlaceComboBox> self(this);
    m_core.End(current);
    if (self) {
        hide();
        deleteLater();
    }
}

// The edit is marked as ended before hiding, since hiding can take the focus away and so call
// Finish.
void InPlaceComboBox::Abandon()
{
    m_core.Abandon();
    hide();
    deleteLater();
}

}  // namespace korvo
