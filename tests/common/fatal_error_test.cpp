#include <gtest/gtest.h>

#include "common/fatal_error.h"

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
    EXPECT_STREQ(error.what(), "Error in \"lvl\\2\\lvl.rec\", section [main], key \"Areas\": \"x\" is not a number");
    EXPECT_EQ(error.key(), "Areas");
}

}  // namespace
}  // namespace kelvane
