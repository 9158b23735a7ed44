// Entry point of the end-to-end window test programs: they run only inside
// the tool namespace that scripts/netns.sh made for the run (never in the
// host's network); started anywhere else they could not run (skipped, or
// failed in CI; tests/support/CouldNotRun.h).
#pragma once

#include <string>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/WindowTestMain.h"

#define KORVO_E2E_WINDOW_TEST_MAIN(TestObject)                                \
    int main(int argc, char** argv)                                           \
    {                                                                         \
        std::string korvoWhy_;                                                \
        if (!korvotest::InToolNamespace(korvoWhy_)) {                         \
            return korvotest::CouldNotRunExitStatus(argv[0], korvoWhy_);      \
        }                                                                     \
        return korvotest::RunQtTest<TestObject>(argc, argv);                  \
    }
