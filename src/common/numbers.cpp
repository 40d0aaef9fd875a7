#include "common/numbers.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <langinfo.h>
#include <limits>
#include <locale.h>

namespace kelvane {

namespace {

// A private locale object is queried, so the process-wide locale (and with it every printf
// and strtod of the libraries) stays "C".
char SeparatorOfUserLocale()
{
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    const char separator = (radix && radix[0] == ',') ? ',' : '.';
    freelocale(user);
    return separator;
}

std::atomic<char>& StoredSeparator()
{
    static std::atomic<char> separator{SeparatorOfUserLocale()};
    return separator;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

template <typename Int> std::optional<Int> ParseInteger(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // from_chars takes a minus but not a plus sign.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-')
            return std::nullopt;
    }
    Int value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

template <typename Int> std::optional<Int> RoundToInteger(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = RoundHalfEven(value);
    // Both limits are powers of two (or their negation), so the comparisons are exact.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double beyondHighest = -lowest;
    if (rounded < lowest || rounded >= beyondHighest)
        return std::nullopt;
    return static_cast<Int>(rounded);
}

} // namespace

char DecimalSeparator()
{
    return StoredSeparator().load(std::memory_order_relaxed);
}

void SetDecimalSeparator(char separator)
{
    StoredSeparator().store(separator, std::memory_order_relaxed);
}

double RoundHalfEven(double value)
{
    return std::nearbyint(value);
}

std::optional<int64_t> RoundToInt64(double value)
{
    return RoundToInteger<int64_t>(value);
}

std::optional<int32_t> RoundToInt32(double value)
{
    return RoundToInteger<int32_t>(value);
}

int RoundedInt(double value)
{
    if (std::isnan(value))
        return 0;
    return RoundToInteger<int>(value).value_or(value < 0 ? std::numeric_limits<int>::min()
                                                         : std::numeric_limits<int>::max());
}

std::optional<double> ParseDecimal(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);

    // Checked here and rewritten with a full stop, because from_chars knows only the C format and
    // would also accept forms the user's separator rules out ("inf", "0x1p3", a full stop on a
    // system that writes commas).
    const char separator = DecimalSeparator();
    std::string normalized;
    normalized.reserve(text.size());
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    size_t digits = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos, ++digits)
        normalized += text[pos];
    // Either mark is taken as the separator: a game's data must mean the same on every machine,
    // and authors write "0.5" whatever their own system writes.
    if (pos < text.size() && (text[pos] == separator || text[pos] == '.' || text[pos] == ',')) {
        normalized += '.';
        for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos, ++digits)
            normalized += text[pos];
    }
    if (digits == 0)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        normalized += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            normalized += text[pos++];
        size_t exponentDigits = 0;
        for (; pos < text.size() && IsDigit(text[pos]); ++pos, ++exponentDigits)
            normalized += text[pos];
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;

    double value = 0;
    const auto [end, error] =
        std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    if (error != std::errc() || end != normalized.data() + normalized.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int64_t> ParseInt64(std::string_view text)
{
    return ParseInteger<int64_t>(text);
}

std::optional<int32_t> ParseInt32(std::string_view text)
{
    return ParseInteger<int32_t>(text);
}

} // namespace kelvane
