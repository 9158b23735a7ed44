// What a command-line program needs to know of its terminal, and Ctrl+C.
// Qt-free; POSIX and Windows.
//
// Threads: IsTerminal and TerminalColumns may be called from any thread.
// CatchInterrupt installs a handler for the whole process (call it once,
// from the main thread, before the work starts); Interrupted is safe from
// any thread and only reads a flag the handler sets.
#pragma once

#include <csignal>
#include <string>
#include <vector>

namespace platform {

enum class StandardStream { Output, Error };

// The program's arguments after its name, as UTF-8. On Windows from the
// wide command line (GetCommandLineW), so that a path or a card's name in
// any script reaches the program whole, also where the ANSI code page is
// not UTF-8 (before Windows 10 1903); elsewhere argv as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// True when the stream is a terminal (not a file or a pipe). On Windows: a
// console (GetConsoleMode answers), not merely a character device, which
// NUL is too.
bool IsTerminal(StandardStream stream);

// True when the stream is a terminal that acts on escape sequences, so that
// a line may be redrawn in place: on Windows a console whose virtual
// terminal processing is on (PrepareConsoleOutput turns it on where the
// console allows; an older console shows them as "←[K" and gets plain lines).
bool TerminalTakesEscapes(StandardStream stream);

// Windows, for the program's run: a console shows the UTF-8 text written to
// it (its output code page is set to UTF-8; otherwise "…" shows as "ΓÇª")
// and acts on escape sequences where it can. RestoreConsoleOutput gives the
// console its code page and modes back; it runs at exit too. Elsewhere both
// do nothing. Call PrepareConsoleOutput once, from the main thread, first.
void PrepareConsoleOutput();
void RestoreConsoleOutput();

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
// so the work in hand ends and its report is written complete. On Windows
// Ctrl+Break counts as Ctrl+C, and closing the console window (or logging
// off) as SIGHUP: the process then has the few seconds Windows grants to
// write its report before it is ended.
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
