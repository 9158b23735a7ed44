// The signals that interrupt a run, each with the exit status it gives
// (128 plus the signal's number).
#pragma once

#include <csignal>
#include <vector>

namespace korvotest {

struct SignalExit {
    int signal;
    int status;
};

inline std::vector<SignalExit> InterruptSignalCases()
{
    return {{SIGINT, 130}, {SIGTERM, 143}
#ifdef SIGHUP
            , {SIGHUP, 129}
#endif
    };
}

}  // namespace korvotest
