/*
 * Turns a reason for not running into a message and an exit status, and separately holds one such
 * reason, under a mutex, until it is read back.
 */
#include "tests/support/CouldNotRun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace korvotest {

namespace {

std::mutex g_mutex;
std::string g_recorded;

std::string BaseName(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    // "build/tests/net" gives "net"; a path that ends in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool InContinuousIntegration()
{
    const char* ci = std::getenv("CI");
    // The match is exact, so "False" or "no" still counts as CI.
    return ci != nullptr && *ci != '\0' && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

int CouldNotRunExitStatus(const std::string& program, const std::string& why)
{
    if (InContinuousIntegration()) {
        std::fprintf(stderr, "%s: could not run in CI (a failure there): %s\n", BaseName(program).c_str(), why.c_str());
        return kFailedExitCode;
    }
    std::fprintf(stderr, "%s: could not run (skipped): %s\n", BaseName(program).c_str(), why.c_str());
    return kSkipExitCode;
}

void RecordCouldNotRun(const std::string& why)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_recorded.empty()) {
        // An empty g_recorded means nothing was recorded, so an empty reason needs a text of its
        // own to count as the first.
        g_recorded = why.empty() ? std::string("no reason given") : why;
    }
}

std::string RecordedCouldNotRun()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    // The copy is made before the lock is released.
    return g_recorded;
}

}  // namespace korvotest
