// The steps korvoctl's commands share: where they write, the discovery with
// its progress, and the exit after Ctrl+C.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

#include "tools/korvoctl/CommandOutcome.h"
#include "tools/korvoctl/CtlOptions.h"
#include "tools/korvoctl/CtlProgress.h"
#include "tools/korvoctl/CtlStation.h"

namespace korvo::ctl {

// What a command writes to: the result on `out`, messages on `err`, and
// the progress of the run.
struct Io {
    std::ostream& out;
    std::ostream& err;
    CProgress& progress;
};

// "1 camera", "2 cameras".
std::string Plural(std::size_t n, const char* one, const char* many);
// A span for the operator: "2 s", "2.5 s".
std::string Seconds(std::chrono::milliseconds span);

// One discovery with its progress: "listening 2 s for replies…". False,
// with the reason on err, when the inquiry could not be sent.
bool DiscoverWithProgress(CCtlStation& station, std::chrono::milliseconds listen, const char* command, Io& io);

// Opens the station (on the chosen card) and runs one discovery; false, with
// the reason on err, when the inquiry could not be sent.
bool OpenAndDiscover(CCtlStation& station, const Options& options, std::chrono::milliseconds listen,
                     const char* command, Io& io);

// Ends the wait and tells the command was interrupted: the Interrupted outcome.
CommandOutcome InterruptedExit(Io& io, const char* command);

// How a command ends on a device's answer to what it sent: Done when
// acknowledged, else Refused, NoAnswer, Network (not sent) or NotVerified
// (two different answers).
CommandOutcome OutcomeOfAnswer(AnswerKind kind);

}  // namespace korvo::ctl
