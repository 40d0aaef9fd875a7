// Every test program starts here: fatal errors and failed assertions throw instead of ending
// the process, so each fatal path can be tested.

#include <gtest/gtest.h>

#include "common/fatal_error.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    kelvane::SetFatalErrorHandler([](const std::string& text) { throw kelvane::FatalError(text); });
    kelvane::SetAssertHandler([](const char* expression, const char* file, int line) {
        throw std::logic_error(std::string("assertion failed: ") + expression + " at " + file + ":" +
                               std::to_string(line));
    });
    return RUN_ALL_TESTS();
}
