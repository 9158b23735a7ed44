// korvoctl's commands, each in its own file (CmdName.cpp): the parsed
// options in, the exit code out.
#pragma once

#include "tools/korvoctl/CtlOptions.h"
#include "tools/korvoctl/CtlSteps.h"

namespace korvo::ctl {

int RunDiscover(const Options& options, Io& io);
int RunDiff(const Options& options, Io& io);
int RunApply(const Options& options, Io& io);
int RunTableRead(const Options& options, Io& io);
int RunTableWrite(const Options& options, Io& io);
int RunCheck(const Options& options, Io& io);
int RunReplace(const Options& options, Io& io);
int RunReport(const Options& options, Io& io);
int RunSiteNew(const Options& options, Io& io);
int RunSiteShow(const Options& options, Io& io);
int RunUndo(const Options& options, Io& io);

}  // namespace korvo::ctl
