// What a command-line program needs to know of its terminal, and Ctrl+C.
// Qt-free; POSIX and Windows.
//
// Threads: IsTerminal and TerminalColumns may be called from any thread.
// CatchInterrupt installs a handler for the whole process (call it once,
// from the main thread, before the work starts); Interrupted is safe from
// any thread and only reads a flag the handler sets.
#pragma once

#include <csignal>

namespace platform {

enum class StandardStream { Output, Error };

// True when the stream is a terminal (not a file or a pipe).
bool IsTerminal(StandardStream stream);

// The terminal's width in columns; 0 when the stream is no terminal or the
// width cannot be told. A COLUMNS variable of the environment wins.
int TerminalColumns(StandardStream stream);

// Standard input, output and error carry bytes as they are, the same on every
// system (scripts compare them line by line). On Windows they would
// otherwise turn each "\n" written into "\r\n" (CR CR LF after a line that
// ends in CR LF already) and drop the CR of what is read; elsewhere they do
// so already. Call before the first read or write.
void UseBinaryStandardStreams();

// From now on Ctrl+C (SIGINT, or the console's Ctrl+C event on Windows),
// SIGTERM (a service stop, `timeout`, a cancelled CI job) and SIGHUP (the
// terminal closed) set the interrupted flag instead of ending the process,
// so the work in hand ends and its report is written complete.
void CatchInterrupt();
bool Interrupted();
// The signal that interrupted (SIGINT, SIGTERM, SIGHUP); 0 when none did.
int InterruptSignal();
// The exit status a shell expects of a process that ended on that signal:
// 128 + its number (130 for Ctrl+C, 143 for SIGTERM, 129 for SIGHUP).
int InterruptExitStatus();
// Sets or clears the flag as Ctrl+C would (tests); `signal` is the one told.
void SetInterruptedForTesting(bool interrupted, int signal = SIGINT);

}  // namespace platform
