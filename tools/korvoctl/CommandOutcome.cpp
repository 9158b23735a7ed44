#include "tools/korvoctl/CommandOutcome.h"

#include "platform/process/Terminal.h"

namespace korvo::ctl {

int ExitCodeFor(CommandOutcome outcome)
{
    switch (outcome) {
    case CommandOutcome::Done:
        return kExitOk;
    case CommandOutcome::Differences:
    case CommandOutcome::SiteErrors:
    case CommandOutcome::Refused:
    case CommandOutcome::NoAnswer:
    case CommandOutcome::NotVerified:
    case CommandOutcome::ReportNotWritten:
        return kExitIncomplete;
    case CommandOutcome::BadInput:
        return kExitBadInput;
    case CommandOutcome::Network:
    case CommandOutcome::DeviceNotFound:
        return kExitNetwork;
    case CommandOutcome::Interrupted:
        return platform::InterruptExitStatus();
    }
    return kExitBadInput;
}

}  // namespace korvo::ctl
