/*
 * Carries one cell edit from the first text to the report. Key presses and focus changes both lead
 * to Finish, which takes the text, cuts it to the byte limit and passes it to m_core. m_core
 * remembers whether the edit has ended, so the paths may overlap and still report once.
 */
#include "ui/qt/grid/InPlaceLineEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QToolTip>

#include "texts/StringTable.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/grid/CellTextBytes.h"

namespace korvo {

InPlaceLineEdit::InPlaceLineEdit(QWidget* parent, InPlaceEditSetup setup, int maxBytes, CellContent content)
    : QLineEdit(parent), m_core(std::move(setup)), m_maxBytes(maxBytes), m_content(content)
{
    SetControlName(this, ControlId::GridLineEdit);
    setFrame(true);
    const std::string& initial = m_core.InitialText();
    const QString text = QString::fromLatin1(initial.data(), static_cast<qsizetype>(initial.size()));
    setValidator(new InPlaceEditValidator(m_content, m_maxBytes, text,
                                           [this](TextId textId) { ShowRefusal(textId); }, this));
    setText(text);
}

bool InPlaceLineEdit::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key to keyPressEvent instead of using it for a
    // shortcut.
    if (InPlaceEditCore::IsEndKeyOverride(*event)) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void InPlaceLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (!m_core.TakeEndKey(event->key())) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    // Moving the focus normally runs focusOutEvent and so Finish already. The call below covers a
    // missing grid or a box without focus, and otherwise returns at once.
    ReturnFocus();
    Finish();
}

void InPlaceLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A popup, such as the box's context menu, takes the focus only for a while, so the edit goes
    // on.
    if (event->reason() != Qt::PopupFocusReason) {
        Finish();
    }
}

void InPlaceLineEdit::ReturnFocus()
{
    if (QWidget* grid = m_core.Grid()) {
        grid->setFocus(Qt::OtherFocusReason);
    }
}

void InPlaceLineEdit::ShowRefusal(TextId textId)
{
    const QString reason = QString::fromUtf8(LoadText(textId));
    setToolTip(reason);
    QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, this);
}

void InPlaceLineEdit::Finish()
{
    if (m_core.Ended()) {
        return;
    }
    const QByteArray current = CellBytes(m_maxBytes > 0 ? CellTextWithin(text(), m_maxBytes) : text());
    // The report runs outside code that may delete this box; the pointer is then null and the box
    // is not touched again.
    QPointer<InPlaceLineEdit> self(this);
    m_core.End(current.toStdString());
    if (self) {
        hide();
        deleteLater();
    }
}

void InPlaceLineEdit::Abandon()
{
    m_core.Abandon();
    hide();
    deleteLater();
}

}  // namespace korvo
