#include "common/stop_signals.h"

#include <csignal>
#include <unistd.h>

namespace kelvane {

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal)
{
    if (gStopSignal != 0)
        ::_exit(128 + signal);
    gStopSignal = signal;
}

} // namespace

void InstallStopSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Not SA_RESTART: a blocking wait returns, so the game gets to its next look at the note.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

int StopSignal()
{
    return gStopSignal;
}

const char* StopSignalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a stop signal";
    }
}

} // namespace kelvane
