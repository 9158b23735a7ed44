// Runs korvoctl's command line in the test process: the exit code, and what
// it wrote to standard output and standard error.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tools/korvoctl/CtlCommands.h"

namespace korvo::ctl {

inline int RunCtl(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    std::ostringstream o, e;
    const int code = RunKorvoctl(args, o, e);
    out = o.str();
    err = e.str();
    return code;
}

}  // namespace korvo::ctl
