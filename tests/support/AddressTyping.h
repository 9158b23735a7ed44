// Typing into an address field the way a user does: a click into the first
// part, all of it selected, then each key to the field that has the focus.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QtTest>

#include "ui/qt/widgets/IpAddressEdit.h"

namespace korvotest {

inline void TypeIntoAddress(korvo::IpAddressEdit* edit, const QString& keys)
{
    QLineEdit* first = edit->Field(0);
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : keys) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClicks(target != nullptr ? target : first, QString(c));
    }
}

}  // namespace korvotest
