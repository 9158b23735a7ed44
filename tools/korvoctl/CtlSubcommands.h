// korvoctl's commands, each in its own file (CmdName.cpp): the parsed
// options in, how the command ended out (ExitCodeFor makes it the exit code).
#pragma once

#include "tools/korvoctl/CommandOutcome.h"
#include "tools/korvoctl/CtlOptions.h"
#include "tools/korvoctl/CtlSteps.h"

namespace korvo::ctl {

CommandOutcome RunDiscover(const Options& options, Io& io);
CommandOutcome RunDiff(const Options& options, Io& io);
CommandOutcome RunApply(const Options& options, Io& io);
CommandOutcome RunTableRead(const Options& options, Io& io);
CommandOutcome RunTableWrite(const Options& options, Io& io);
CommandOutcome RunCheck(const Options& options, Io& io);
CommandOutcome RunReplace(const Options& options, Io& io);
CommandOutcome RunReport(const Options& options, Io& io);
CommandOutcome RunSiteNew(const Options& options, Io& io);
CommandOutcome RunSiteShow(const Options& options, Io& io);
CommandOutcome RunUndo(const Options& options, Io& io);
CommandOutcome RunCommission(const Options& options, Io& io);

}  // namespace korvo::ctl
