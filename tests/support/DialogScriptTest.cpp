#include "tests/support/DialogScriptTest.h"

namespace korvotest {

void DialogScriptTest::init()
{
    m_dialogs.Install();
}

void DialogScriptTest::cleanup()
{
    m_dialogs.Remove();
}

}  // namespace korvotest
