/*
 * Runs the edit box that stands in for a grid cell until the edit ends. The constructor takes the
 * start text from the core; Enter, Escape or lost focus lead to Finish, which hands the text back
 * through End. Abandon closes the box without handing over text.
 */
#include "grid/GenericInPlaceEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QValidator>

namespace korvo {

namespace {

// Cells hold bytes of the single-byte code page: a character beyond it
// cannot be stored and is refused when typed or pasted.
class SingleByteValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (const QChar c : input) {
            // Latin-1 ends at 0xFF, so toLatin1 in Finish can store each accepted character in one
            // byte.
            if (c.unicode() > 0xFF) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

bool IsEndKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

CGenericInPlaceEdit::CGenericInPlaceEdit(QWidget* parent, InPlaceEditSetup setup, int maxBytes)
    : QLineEdit(parent), m_core(std::move(setup)), m_maxBytes(maxBytes)
{
    setObjectName(QString::number(kControlId));
    setFrame(true);
    setValidator(new SingleByteValidator(this));
    if (m_maxBytes > 0) {
        setMaxLength(m_maxBytes);
    }
    const std::string& initial = m_core.InitialText();
    setText(QString::fromLatin1(initial.data(), static_cast<qsizetype>(initial.size())));
}

bool CGenericInPlaceEdit::event(QEvent* event)
{
    // Enter and Escape belong to the box, never to a shortcut or a default
    // button of the window around it.
    if (event->type() == QEvent::ShortcutOverride && IsEndKey(static_cast<QKeyEvent*>(event)->key())) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CGenericInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Set before Finish, so that the core knows of the cancel when End runs.
        m_core.SetCancelled();
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // Moving the focus can run focusOutEvent, and so Finish, at once; the call below then
        // returns at its Ended check. It still ends the edit when there is no grid.
        ReturnFocus();
        Finish();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CGenericInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A popup such as the box's own context menu borrows the focus, so the edit goes on.
    if (event->reason() != Qt::PopupFocusReason) {
        Finish();
    }
}

void CGenericInPlaceEdit::ReturnFocus()
{
    if (QWidget* grid = m_core.Grid()) {
        grid->setFocus(Qt::OtherFocusReason);
    }
}

void CGenericInPlaceEdit::Finish()
{
    if (m_core.Ended()) {
        return;
    }
    QByteArray current = text().toLatin1();
    if (m_maxBytes > 0 && current.size() > m_maxBytes) {
        current.truncate(m_maxBytes);
    }
    // If the box is destroyed while End runs, self turns null and no member is touched afterwards.
    QPointer<CGenericInPlaceEdit> self(this);
    m_core.End(current.toStdString());
    if (self) {
        hide();
        // Deferred, because Finish can run inside this box's own event handler.
        deleteLater();
    }
}

void CGenericInPlaceEdit::Abandon()
{
    m_core.Abandon();
    hide();
    deleteLater();
}

}  // namespace korvo
