// Every test program starts here: fatal errors and failed assertions throw instead of ending
// the process, so each fatal path can be tested.

#include "common/fatal_error.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests never open windows on a display or make sound, whoever runs them.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    kelvane::SetFatalErrorHandler([](const std::string& text) { throw kelvane::FatalError(text); });
    kelvane::SetAssertHandler([](const char* expression, const char* file, int line) {
        throw std::logic_error(std::string("assertion failed: ") + expression + " at " + file + ":" +
                               std::to_string(line));
    });
    return RUN_ALL_TESTS();
}
