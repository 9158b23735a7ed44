// The base of a window test whose every box and dialog is answered by a
// script: English texts and the scripted dialogs (TestDialogs) installed
// before each test function and removed after it.
#pragma once

#include <QObject>

#include "tests/support/MainWindowTestSupport.h"

namespace korvotest {

class DialogScriptTest : public QObject {
    Q_OBJECT

protected:
    TestDialogs m_dialogs;

private Q_SLOTS:
    void init();
    void cleanup();
};

}  // namespace korvotest
