/*
 * Table-driven checks of the number helpers: strict 32- and 64-bit integer parsing, decimal
 * parsing that reads either separator under any regional setting, and half-to-even rounding to
 * double and to three integer widths. Each row runs under SCOPED_TRACE so a failure names its
 * input. The integer tests cross-check the 64-bit reader against the 32-bit one and pin where the
 * checked conversions give nullopt while RoundedInt clamps.
 */
#include "common/numbers.h"
#include "support/test_support.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace kelvane {
namespace {

// Only an optional sign followed by ASCII digits is accepted, and leading zeros are allowed, as
// "007" reading 7 shows; blanks, fractions, exponents, hex prefixes and digits of other scripts
// all give nullopt.
TEST(Numbers, ParseInt32TakesASignedDecimalWithNothingAround)
{
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", std::nullopt},  // one beyond the range
        {"-2147483649", std::nullopt}, // one below it
        {"99999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"12abc", std::nullopt},
        {"١٢", std::nullopt}, // digits of another script
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // The range rows pin both ends exactly: 2147483647 and -2147483648 parse, while one step
        // past either gives nullopt rather than a wrapped value.
        EXPECT_EQ(ParseInt32(c.text), c.value);
        // The 64-bit reader agrees wherever the value fits 32 bits.
        if (c.value) {
            EXPECT_EQ(ParseInt64(c.text), static_cast<int64_t>(*c.value));
        }
    }
    // 9223372036854775808 is one above the int64 maximum of 9223372036854775807, so the 64-bit
    // reader refuses it just as the 32-bit one refuses 2147483648.
    EXPECT_EQ(ParseInt64("99999999999"), 99999999999);
    EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
}

// Data means the same on every machine: either mark is the separator, whatever the region's.
TEST(Numbers, ParseDecimalReadsEitherSeparator)
{
    const struct {
        char separator;
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {'.', "1.5", 1.5},
        {',', "1,5", 1.5},
        {'.', "1,5", 1.5},
        {',', "1.5", 1.5},
        {',', "1,5.2", std::nullopt},
        {'.', "  -0.25\t", -0.25}, // blanks around are allowed
        {'.', "+3", 3.0},
        {'.', ".5", 0.5},
        {'.', "5.", 5.0},
        {'.', "1.5e3", 1500.0},
        {',', "-1,25E-5", -1.25e-5},
        {'.', "2e+2", 200.0},
        {'.', "", std::nullopt},
        {'.', " ", std::nullopt},
        {'.', ".", std::nullopt},
        {'.', "-", std::nullopt},
        {'.', "1e", std::nullopt},
        {'.', "1e+", std::nullopt},
        {'.', "1 5", std::nullopt},
        {'.', "1.5.2", std::nullopt},
        {'.', "inf", std::nullopt},
        {'.', "nan", std::nullopt},
        {'.', "0x1p3", std::nullopt},
        {'.', "1e999", std::nullopt}, // beyond a double
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" with '" + c.separator + "'");
        // Each iteration sets the region's separator to the row's mark, but no expected value
        // depends on it: "1,5" and "1.5" read 1.5 under either, while a text holding both marks,
        // like "1,5.2", is refused.
        testing::DecimalSeparatorScope separator(c.separator);
        EXPECT_EQ(ParseDecimal(c.text), c.value);
    }
}

TEST(Numbers, RoundingTakesHalvesToTheEvenNeighbour)
{
    const struct {
        double value;
        double rounded;
    } cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},      {-0.5, -0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded);
        // All four functions must agree wherever the rounded value fits every integer width.
        EXPECT_EQ(RoundToInt64(c.value), static_cast<int64_t>(c.rounded));
        EXPECT_EQ(RoundToInt32(c.value), static_cast<int32_t>(c.rounded));
        EXPECT_EQ(RoundedInt(c.value), static_cast<int>(c.rounded));
    }
}

TEST(Numbers, RoundingToIntegersRefusesOrClampsWhatDoesNotFit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The checked result is nullopt once the rounded value leaves int32, and on NaN; the clamped
    // one saturates at the int limits and maps NaN to 0. 2147483647.5 has the even neighbour 2^31,
    // one past int32's maximum, while -2147483648.5 rounds to -2147483648, which still fits.
    const struct {
        double value;
        std::optional<int32_t> checked; // RoundToInt32
        int clamped;                    // RoundedInt
    } cases[] = {
        {2147483647.4, 2147483647, 2147483647},
        {2147483647.5, std::nullopt, 2147483647}, // rounds up to 2^31
        {-2147483648.5, std::numeric_limits<int32_t>::min(), std::numeric_limits<int>::min()},
        {-2147483649.0, std::nullopt, std::numeric_limits<int>::min()},
        {1e300, std::nullopt, std::numeric_limits<int>::max()},
        {infinity, std::nullopt, std::numeric_limits<int>::max()},
        {-infinity, std::nullopt, std::numeric_limits<int>::min()},
        {nan, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RoundToInt32(c.value), c.checked);
        EXPECT_EQ(RoundedInt(c.value), c.clamped);
    }
    // Near 1e15 doubles are spaced 0.125 apart, so 1e15 + 0.5 is an exact half and goes down to
    // the even 1e15.
    EXPECT_EQ(RoundHalfEven(1e15 + 0.5), 1e15);
    EXPECT_EQ(RoundToInt64(1e15 + 0.5), 1000000000000000);
    // The 2^31 that int32 refuses fits int64; 9.3e18 lies past the int64 maximum of about 9.22e18.
    EXPECT_EQ(RoundToInt64(2147483647.5), 2147483648);
    EXPECT_EQ(RoundToInt64(9.3e18), std::nullopt);
    EXPECT_EQ(RoundToInt64(nan), std::nullopt);
}

} // namespace
} // namespace kelvane
