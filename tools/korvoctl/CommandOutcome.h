// How a korvoctl command ended, and the one function that turns that ending
// into the program's exit code. Every command returns a CommandOutcome;
// RunKorvoctl alone calls ExitCodeFor.
#pragma once

namespace korvo::ctl {

// The exit codes, one meaning each in every command (the man page's EXIT
// STATUS; scripts test them).
enum ExitCode : int {
    kExitOk = 0,            // done and verified; diff: no differences
    kExitIncomplete = 1,    // a device refused, did not answer or did not verify; diff: differences found
    kExitBadInput = 2,      // bad command line or input (files, report path, log folder); nothing was sent
    kExitNetwork = 3,       // a request could not be sent, or no device was found for a row or a controller
    kExitInterrupted = 130, // Ctrl+C (128 + SIGINT, as shells report it); SIGTERM 143, SIGHUP 129
};

enum class CommandOutcome {
    Done,              // done (and verified, where something was sent); help and version shown
    Differences,       // diff: the two sides differ
    SiteErrors,        // check: the site has a finding of an error
    Refused,           // a device refused a request
    NoAnswer,          // a device did not answer a request; a camera table did not arrive whole
    NotVerified,       // what was sent is not what the devices report (or they answered twice, differently)
    ReportNotWritten,  // the run ended, but its report file could not be written
    BadInput,          // bad command line or input, or a request the site refuses; nothing was sent
    Network,           // a request could not be sent; the socket failed
    DeviceNotFound,    // no device answered for a row, for the controller or the camera named
    Interrupted,       // Ctrl+C, SIGTERM or SIGHUP ended the wait
};

// The exit code of a command that ended so. Interrupted gives 128 + the
// signal that interrupted (platform::InterruptExitStatus: 130 for Ctrl+C,
// 143 for SIGTERM, 129 for SIGHUP).
int ExitCodeFor(CommandOutcome outcome);

}  // namespace korvo::ctl
