// korvoctl's exit code for every way a command can end: the numbers scripts
// test (the man page's EXIT STATUS), from the one function that decides them.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/process/Terminal.h"
#include "tests/korvoctl/InterruptSignals.h"
#include "tools/korvoctl/CommandOutcome.h"
#include "tools/korvoctl/CtlStation.h"
#include "tools/korvoctl/CtlSteps.h"

namespace korvo::ctl {
namespace {

TEST(CommandOutcome, ExitCodeForEveryOutcome)
{
    struct Case {
        CommandOutcome outcome;
        int exitCode;
        const char* what;
    } cases[] = {
        {CommandOutcome::Done, 0, "done and verified"},
        {CommandOutcome::Differences, 1, "diff: differences found"},
        {CommandOutcome::SiteErrors, 1, "check: an error found"},
        {CommandOutcome::Refused, 1, "a device refused"},
        {CommandOutcome::NoAnswer, 1, "a device did not answer"},
        {CommandOutcome::NotVerified, 1, "not verified"},
        {CommandOutcome::ReportNotWritten, 1, "the report could not be written"},
        {CommandOutcome::BadInput, 2, "bad command line or input"},
        {CommandOutcome::Network, 3, "a request could not be sent"},
        {CommandOutcome::DeviceNotFound, 3, "no device for a row or the controller"},
    };
    platform::SetInterruptedForTesting(false);
    for (const Case& c : cases) {
        EXPECT_EQ(ExitCodeFor(c.outcome), c.exitCode) << c.what;
    }
}

TEST(CommandOutcome, InterruptedExitsWith128PlusTheSignal)
{
    for (const korvotest::SignalExit& c : korvotest::InterruptSignalCases()) {
        platform::SetInterruptedForTesting(true, c.signal);
        EXPECT_EQ(ExitCodeFor(CommandOutcome::Interrupted), c.status) << c.signal;
        // The other outcomes keep their codes whatever signal came.
        EXPECT_EQ(ExitCodeFor(CommandOutcome::Done), 0) << c.signal;
        EXPECT_EQ(ExitCodeFor(CommandOutcome::Network), 3) << c.signal;
    }
    platform::SetInterruptedForTesting(false);
}

TEST(CommandOutcome, AnAnswerToWhatWasSent)
{
    struct Case {
        AnswerKind answer;
        CommandOutcome outcome;
        int exitCode;
    } cases[] = {
        {AnswerKind::Acknowledged, CommandOutcome::Done, 0},
        {AnswerKind::Refused, CommandOutcome::Refused, 1},
        {AnswerKind::None, CommandOutcome::NoAnswer, 1},
        {AnswerKind::Conflicting, CommandOutcome::NotVerified, 1},
        {AnswerKind::NotSent, CommandOutcome::Network, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutcomeOfAnswer(c.answer), c.outcome) << static_cast<int>(c.answer);
        EXPECT_EQ(ExitCodeFor(OutcomeOfAnswer(c.answer)), c.exitCode) << static_cast<int>(c.answer);
    }
}

}  // namespace
}  // namespace korvo::ctl
