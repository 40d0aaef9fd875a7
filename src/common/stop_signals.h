#pragma once
// SIGTERM, SIGINT and SIGHUP (the terminal the game was started from closed) ask the game to stop
// as a window close does: the handler only notes the signal, and the frame loop, the script
// runner and the sleeper look at the note. A second signal ends the process at once, without
// saving, for a game that no longer reaches a frame.

namespace kelvane {

void InstallStopSignalHandlers();
// The signal that asked the game to stop; 0 when none has.
int StopSignal();
// "SIGTERM", "SIGINT", "SIGHUP" or "a stop signal".
const char* StopSignalName(int signal);

} // namespace kelvane
