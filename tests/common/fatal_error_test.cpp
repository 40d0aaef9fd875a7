#include "common/fatal_error.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace kelvane {
namespace {

TEST(FatalError, ReachesTheInstalledHandlerWithItsText)
{
    EXPECT_THROW(
        {
            try {
                ShowFatalError("Die Datei lvl.rec fehlt.");
            } catch (const FatalError& error) {
                EXPECT_STREQ(error.what(), "Die Datei lvl.rec fehlt.");
                throw;
            }
        },
        FatalError);
}

TEST(FatalError, LoadErrorNamesFileSectionAndKey)
{
    LoadError error("lvl\\2\\lvl.rec", "main", "Areas", "\"x\" is not a number");
    EXPECT_STREQ(error.what(),
                 "Error in \"lvl\\2\\lvl.rec\", section [main], key \"Areas\": \"x\" is not a number");
    EXPECT_EQ(error.key(), "Areas");
}

// What a failing KELVANE_ASSERT handed to the handler.
struct AssertReport {
    std::string expression;
    std::string file;
    int line = 0;
};

// Installs a handler that records the report and throws it, so the test goes on after the
// assert; restores the previous handler at the end of the scope.
class RecordingAssertHandler {
public:
    RecordingAssertHandler()
        : previous_(SetAssertHandler([](const char* expression, const char* file, int line) {
              throw AssertReport{expression, file, line};
          }))
    {
    }
    ~RecordingAssertHandler() { SetAssertHandler(previous_); }

private:
    AssertHandler previous_;
};

TEST(AssertHandler, AFailingAssertReachesTheInstalledHandlerWithWhatAndWhere)
{
    RecordingAssertHandler recording;
    const int count = 3;
    KELVANE_ASSERT(count == 3);
    const int failingLine = __LINE__ + 2;
    try {
        KELVANE_ASSERT(count > 5);
        ADD_FAILURE() << "the failing assert went on";
    } catch (const AssertReport& report) {
        EXPECT_EQ(report.expression, "count > 5");
        EXPECT_EQ(report.file, __FILE__);
        EXPECT_EQ(report.line, failingLine);
    }
}

TEST(AssertHandlerDeathTest, TheProgramEndsWhenTheHandlerReturns)
{
    // A handler that only reports must not let the broken code run on.
    EXPECT_DEATH(
        {
            SetAssertHandler([](const char* expression, const char*, int) {
                std::fprintf(stderr, "reported: %s\n", expression);
            });
            KELVANE_ASSERT(1 + 1 == 3);
            std::fprintf(stderr, "ran on\n");
        },
        "reported: 1 \\+ 1 == 3\n$");
    EXPECT_DEATH(
        {
            SetAssertHandler(nullptr);
            KELVANE_ASSERT(false);
            std::fprintf(stderr, "ran on\n");
        },
        "^$");
}

} // namespace
} // namespace kelvane
