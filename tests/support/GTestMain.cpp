// The entry point of the GoogleTest programs. A test that calls GTEST_SKIP
// could not run on this machine: the program lists every such test with its
// reason, and ends as skipped when nothing else ran, or as failed in CI
// (tests/support/CouldNotRun.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/CouldNotRun.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (unit.skipped_test_count() == 0) {
        return status;
    }
    std::string reasons;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            const ::testing::TestResult& result = *info.result();
            if (!result.Skipped()) {
                continue;
            }
            std::string message;
            for (int p = 0; p < result.total_part_count(); ++p) {
                if (result.GetTestPartResult(p).skipped() && result.GetTestPartResult(p).message() != nullptr) {
                    message = result.GetTestPartResult(p).message();
                }
            }
            if (!reasons.empty()) {
                reasons += "; ";
            }
            reasons += std::string(suite.name()) + "." + info.name() + (message.empty() ? "" : ": " + message);
        }
    }
    if (status != 0) {
        std::fprintf(stderr, "skipped as well: %s\n", reasons.c_str());
        return status;
    }
    const int notRun = korvotest::CouldNotRunExitStatus(argv[0], reasons);
    // Outside CI a program of which some tests ran is a pass that names its
    // skips; only a program that ran nothing is reported as skipped.
    if (notRun == korvotest::kSkipExitCode && unit.successful_test_count() > 0) {
        return 0;
    }
    return notRun;
}
