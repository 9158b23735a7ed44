#include "tools/korvoctl/CtlSteps.h"

#include "platform/process/Terminal.h"
#include "tools/korvoctl/CtlFormat.h"

namespace korvo::ctl {

using std::chrono::milliseconds;

std::string Plural(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Seconds(milliseconds span)
{
    // Tenths are cut, not rounded: 2570 ms gives 2 and 570 / 100 = 5, so "2.5 s".
    const auto ms = span.count();
    if (ms % 1000 == 0) {
        return std::to_string(ms / 1000) + " s";
    }
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

bool DiscoverWithProgress(CCtlStation& station, milliseconds listen, const char* command, Io& io)
{
    CProgressListener listener(io.progress);
    station.SetListener(&listener);
    io.progress.BeginWait("listening " + Seconds(listen) + " for replies\xE2\x80\xA6");
    const bool sent = station.Discover(listen);
    io.progress.EndWait();
    // The listener lives on this stack frame, so it is detached before either return.
    station.SetListener(nullptr);
    if (!sent) {
        io.err << "korvoctl " << command << ": the network inquiry could not be sent\n";
        return false;
    }
    // An interrupted discovery still returns true, only without the summary line; callers have to
    // ask Interrupted() themselves.
    if (!platform::Interrupted()) {
        io.progress.Line(Plural(station.Cameras().size(), "camera", "cameras") + " and " +
                         Plural(station.Controllers().size(), "controller", "controllers") + " answered");
    }
    return true;
}

// Opens the station (on the chosen card) and runs one discovery; false, with
// the reason on err, when the inquiry could not be sent.
bool OpenAndDiscover(CCtlStation& station, const Options& options, milliseconds listen, const char* command, Io& io)
{
    station.SetInterface(InterfaceChoice(options));
    station.Open();
    return DiscoverWithProgress(station, listen, command, io);
}

CommandOutcome InterruptedExit(Io& io, const char* command)
{
    io.progress.EndWait();
    io.err << "korvoctl " << command << ": interrupted\n";
    return CommandOutcome::Interrupted;
}

CommandOutcome OutcomeOfAnswer(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::Acknowledged:
        return CommandOutcome::Done;
    case AnswerKind::Refused:
        return CommandOutcome::Refused;
    case AnswerKind::NotSent:
        return CommandOutcome::Network;
    case AnswerKind::Conflicting:
        return CommandOutcome::NotVerified;
    case AnswerKind::None:
        break;
    }
    return CommandOutcome::NoAnswer;
}

}  // namespace korvo::ctl
