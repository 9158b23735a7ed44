// What a command-line program needs to know of its terminal, and Ctrl+C.
// Qt-free; POSIX and Windows.
//
// Threads: IsTerminal and TerminalColumns may be called from any thread.
// CatchInterrupt installs a handler for the whole process (call it once,
// from the main thread, before the work starts); Interrupted is safe from
// any thread and only reads a flag the handler sets.
#pragma once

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

// From now on Ctrl+C (SIGINT, or the console's Ctrl+C event on Windows)
// sets the interrupted flag instead of ending the process.
void CatchInterrupt();
bool Interrupted();
// Sets or clears the flag as Ctrl+C would (tests).
void SetInterruptedForTesting(bool interrupted);

}  // namespace platform
