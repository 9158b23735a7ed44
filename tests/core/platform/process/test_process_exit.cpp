// Ending the process on a fatal failure: at once, with its code, standard
// output flushed; through a handler when one is installed (tests).
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/process/ProcessExit.h"

namespace platform {
namespace {

TEST(ProcessExit, EndsAtOnceWithItsCode)
{
    for (int code : {1, 3, 7}) {
        SCOPED_TRACE(code);
        EXPECT_EXIT(
            {
                std::fprintf(stderr, "ending with %d", code);
                EndProcessNow(code);
            },
            ::testing::ExitedWithCode(code), "ending with");
    }
    // Without a handler ExitProcess ends the same way.
    EXPECT_EXIT(ExitProcess(5), ::testing::ExitedWithCode(5), "");
}

TEST(ProcessExit, AHandlerSeesTheCodeInstead)
{
    std::vector<int> codes;
    const auto previous = SetExitHandler([&](int code) { codes.push_back(code); });
    ExitProcess(4);
    ExitProcess(2);
    SetExitHandler(previous);
    EXPECT_EQ(codes, (std::vector<int>{4, 2}));
}

}  // namespace
}  // namespace platform
