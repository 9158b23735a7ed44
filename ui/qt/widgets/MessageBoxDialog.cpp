/*
 * Builds a message box with an icon, one fixed text and an OK button. The constructor does
 * everything: it loads the texts from the string table, stacks the message row above the button
 * row and sizes the window from its font. OK ends the dialog through accept().
 */
#include "ui/qt/widgets/MessageBoxDialog.h"

#include "ui/qt/widgets/AppIcon.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/widgets/DialogUnits.h"
#include "texts/StringTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvo {

namespace {
}  // namespace

MessageBoxDialog::MessageBoxDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    SetControlName(this, ControlId::LanguageMessageBox);
    setWindowTitle(QString::fromUtf8(LoadText(TextId::InformationCaption)));
    setWindowIcon(AppIcon());

    auto* icon = new QLabel(this);
    SetControlName(icon, ControlId::MessageIcon);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_text = new QLabel(this);
    SetControlName(m_text, ControlId::MessageText);
    m_text->setTextFormat(Qt::PlainText);
    // Lets a long translation break into several lines instead of widening the window.
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setText(QString::fromUtf8(LoadText(TextId::LanguageChanged)));

    m_ok = new QPushButton(QString::fromUtf8(LoadText(TextId::OkButton)), this);
    SetControlName(m_ok, ControlId::MessageOkButton);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_text, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    // The dialog sets no font of its own, so the size follows the inherited one. At 6 by 13 pixels
    // per character, 247 by 65 units give 1484 / 4 = 371 by 849 / 8 = 106 pixels.
    const QSize size = DialogUnitsToPixels(font(), 247, 65);
    setMinimumSize(size);
    resize(size);
}

}  // namespace korvo
