#pragma once
// Number conversions shared by every reader: the regional decimal separator, rounding and
// checked integer parsing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

// The user's decimal separator, read once from the locale on first use ('.' or ',').
char DecimalSeparator();
// Overrides the separator (tests; a game that wants a fixed format).
void SetDecimalSeparator(char separator);

// Round to nearest, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);
// RoundHalfEven into an integer; nullopt when the result does not fit.
std::optional<int64_t> RoundToInt64(double value);
std::optional<int32_t> RoundToInt32(double value);
// RoundHalfEven into an int, clamped to the int range, for pixel positions and sizes (a value
// beyond the range is off every screen anyway); NaN gives 0.
int RoundedInt(double value);

// A decimal float (surrounding blanks allowed); its separator may be a full stop or a comma,
// whatever the regional one is, so data reads the same everywhere. Nullopt when the text is not
// such a number.
std::optional<double> ParseDecimal(std::string_view text);
// A decimal integer with an optional sign and nothing around it; nullopt when malformed or out
// of range.
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);

} // namespace kelvane
