#include "ui/qt/widgets/HeldOpenDialog.h"

#include <QCloseEvent>
#include <QWidget>

namespace korvo {

HeldOpenDialog::HeldOpenDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
}

void HeldOpenDialog::accept() {}

void HeldOpenDialog::reject() {}

void HeldOpenDialog::closeEvent(QCloseEvent* event)
{
    if (MayClose()) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

bool HeldOpenDialog::MayClose() const
{
    return false;
}

}  // namespace korvo
