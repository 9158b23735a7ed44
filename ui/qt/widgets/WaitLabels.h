// The two lines of a wait window, centred plain text: the message and the
// progress below it (the wait window of a send, the tables' wait window).
#pragma once

#include <QLabel>
#include <QString>

#include "ui/qt/controls/ControlNames.h"

namespace korvo {

struct WaitLabels {
    QLabel* message;
    QLabel* progress;
};

inline WaitLabels MakeWaitLabels(QWidget* dialog, const QString& message = QString())
{
    auto* label = new QLabel(message, dialog);
    SetControlName(label, ControlId::WaitMessage);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    auto* progress = new QLabel(dialog);
    SetControlName(progress, ControlId::WaitProgress);
    progress->setTextFormat(Qt::PlainText);
    progress->setAlignment(Qt::AlignCenter);
    return {label, progress};
}

}  // namespace korvo
