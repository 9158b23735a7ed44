// How a test program says that it could not run (a fixture that cannot
// start on this machine: no private network namespace, no root rights, a
// program instance in the way). Outside CI that is a skip: the program exits
// with kSkipExitCode, which CTest reports as skipped (SKIP_RETURN_CODE).
// In CI (the environment variable CI set and not "false" or "0") it is a
// failure: a run that tested nothing must not go green.
#pragma once

#include <string>

namespace korvotest {

inline constexpr int kSkipExitCode = 77;
inline constexpr int kFailedExitCode = 1;

// True when the environment variable CI is set and not "false" or "0".
bool InContinuousIntegration();

// Prints "<program>: could not run: <why>" (with "in CI" and failed there)
// to stderr and returns the exit status to end the program with.
[[nodiscard]] int CouldNotRunExitStatus(const std::string& program, const std::string& why);

// Keeps the first reason a test function gave for not being able to run, for
// the program's main to turn into its exit status after the test run.
void RecordCouldNotRun(const std::string& why);
// Empty when nothing was recorded.
std::string RecordedCouldNotRun();

}  // namespace korvotest
