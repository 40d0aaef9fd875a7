#include "common/key_value.h"

#include "common/fatal_error.h"
#include "common/numbers.h"
#include "common/strings.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelvane {

namespace {

// Lines [begin, end) of a section's body.
struct Body {
    size_t begin = 0;
    size_t end = 0;
};

bool IsHeaderOf(std::string_view line, std::string_view section)
{
    return line.size() >= section.size() + 2 && line.front() == '[' &&
           line.substr(1, section.size()) == section && line[section.size() + 1] == ']';
}

bool IsSectionEnd(std::string_view line)
{
    return !line.empty() && line.front() == '[' && line.back() == ']';
}

bool IsKeyLine(std::string_view line, std::string_view key)
{
    return line.size() > key.size() && line[key.size()] == '=' && line.starts_with(key);
}

// Index of the last header of the section, if the list has one.
std::optional<size_t> FindLastHeader(const StringList& INI, std::string_view section)
{
    for (size_t i = INI.size(); i-- > 0;) {
        if (IsHeaderOf(INI[i], section))
            return i;
    }
    return std::nullopt;
}

Body BodyAfter(const StringList& INI, size_t header)
{
    Body body{header + 1, header + 1};
    while (body.end < INI.size() && !IsSectionEnd(INI[body.end]))
        ++body.end;
    return body;
}

std::optional<Body> FindBody(const StringList& INI, std::string_view section)
{
    const std::optional<size_t> header = FindLastHeader(INI, section);
    if (!header)
        return std::nullopt;
    return BodyAfter(INI, *header);
}

std::optional<size_t> FindLastKeyLine(const StringList& INI, Body body, std::string_view key)
{
    for (size_t i = body.end; i-- > body.begin;) {
        if (IsKeyLine(INI[i], key))
            return i;
    }
    return std::nullopt;
}

// Per thread: a loader on another thread has its own scopes.
thread_local const ConfigIndexScope* innermostScope = nullptr;

} // namespace

// Every header a line is ("[a]b]" heads both "a" and "a]b"), the end of every body, and, for
// long bodies, every key a line is ("a=b=c" holds both "a" and "a=b"), the last of each
// winning: exactly what the scans above find.
class ConfigIndexScope::Index {
public:
    explicit Index(const StringList& list) : list_(list), size_(list.size()), nextEnd_(list.size() + 1)
    {
        nextEnd_[list.size()] = list.size();
        for (size_t i = list.size(); i-- > 0;)
            nextEnd_[i] = IsSectionEnd(list[i]) ? i : nextEnd_[i + 1];
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string_view line = list[i];
            if (line.empty() || line.front() != '[')
                continue;
            for (size_t close = line.find(']', 1); close != std::string_view::npos;
                 close = line.find(']', close + 1))
                headers_[line.substr(1, close - 1)] = i;
        }
    }

    bool Serves(const StringList& list) const { return &list == &list_ && list.size() == size_; }

    std::optional<Body> FindBody(std::string_view section) const
    {
        const auto header = headers_.find(section);
        if (header == headers_.end())
            return std::nullopt;
        return Body{header->second + 1, nextEnd_[header->second + 1]};
    }

    std::optional<size_t> FindLastKeyLine(Body body, std::string_view key) const
    {
        // Short bodies are scanned; an index of their keys would cost more than it saves.
        constexpr size_t kScanned = 16;
        if (body.end - body.begin <= kScanned)
            return kelvane::FindLastKeyLine(list_, body, key);
        auto& [built, keys] = keys_[body.begin];
        if (!built) {
            built = true;
            for (size_t i = body.begin; i < body.end; ++i) {
                const std::string_view line = list_[i];
                for (size_t equals = line.find('='); equals != std::string_view::npos;
                     equals = line.find('=', equals + 1))
                    keys[line.substr(0, equals)] = i;
            }
        }
        const auto found = keys.find(key);
        if (found == keys.end())
            return std::nullopt;
        return found->second;
    }

private:
    const StringList& list_;
    size_t size_;
    // For each line, the first section end at or after it (the list's size when none).
    std::vector<size_t> nextEnd_;
    std::unordered_map<std::string_view, size_t> headers_;
    // Made on first use, per body (by its first line).
    mutable std::unordered_map<size_t, std::pair<bool, std::unordered_map<std::string_view, size_t>>> keys_;
};

ConfigIndexScope::ConfigIndexScope(const StringList& List)
    : index_(std::make_unique<Index>(List)), outer_(innermostScope)
{
    innermostScope = this;
}

ConfigIndexScope::~ConfigIndexScope()
{
    KELVANE_ASSERT(innermostScope == this);
    innermostScope = outer_;
}

namespace {

const ConfigIndexScope::Index* IndexFor(const StringList& INI)
{
    for (const ConfigIndexScope* scope = innermostScope; scope; scope = scope->Outer()) {
        if (scope->Indexed().Serves(INI))
            return &scope->Indexed();
    }
    return nullptr;
}

std::string_view ValueView(const StringList& INI, std::string_view section, std::string_view key)
{
    if (const ConfigIndexScope::Index* index = IndexFor(INI)) {
        const std::optional<Body> body = index->FindBody(section);
        if (!body)
            return {};
        const std::optional<size_t> line = index->FindLastKeyLine(*body, key);
        if (!line)
            return {};
        return std::string_view(INI[*line]).substr(key.size() + 1);
    }
    const std::optional<Body> body = FindBody(INI, section);
    if (!body)
        return {};
    const std::optional<size_t> line = FindLastKeyLine(INI, *body, key);
    if (!line)
        return {};
    return std::string_view(INI[*line]).substr(key.size() + 1);
}

} // namespace

std::string getConfigValue(const StringList& INI, std::string_view MenuName, std::string_view ValueName)
{
    return std::string(ValueView(INI, MenuName, ValueName));
}

size_t getConfigLine(const StringList& INI, std::string_view MenuName, std::string_view ValueName)
{
    const std::optional<size_t> header = FindLastHeader(INI, MenuName);
    if (!header)
        return 0;
    if (!ValueName.empty()) {
        if (const std::optional<size_t> line = FindLastKeyLine(INI, BodyAfter(INI, *header), ValueName))
            return *line + 1;
    }
    return *header + 1;
}

namespace {

std::string KeyLine(std::string_view key, std::string_view value)
{
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append("=").append(value);
    return line;
}

// The scans, for lists without a write index.
void WriteByScanning(StringList& INI, std::string_view MenuName, std::string_view ValueName, std::string line)
{
    std::optional<size_t> header = FindLastHeader(INI, MenuName);
    if (!header) {
        INI.emplace_back();
        header = INI.size();
        INI.push_back("[" + std::string(MenuName) + "]");
        INI.emplace_back();
    }
    const Body body = BodyAfter(INI, *header);
    if (const std::optional<size_t> existing = FindLastKeyLine(INI, body, ValueName)) {
        INI[*existing] = std::move(line);
        return;
    }
    // In front of the body's last line, so the empty line that closes a section stays last.
    const size_t position = body.begin == body.end ? body.begin : body.end - 1;
    INI.insert(INI.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
}

// Calls visit(prefix) for every key a line is ("a=b=c" is both "a" and "a=b").
template <class Visit> void ForEachKeyOf(std::string_view line, Visit visit)
{
    for (size_t equals = line.find('='); equals != std::string_view::npos;
         equals = line.find('=', equals + 1))
        visit(line.substr(0, equals));
}

thread_local const ConfigWriteScope* innermostWriteScope = nullptr;

} // namespace

// The last header of every section name, and for the section last written its body's end and
// the last line of every key in it: what the scans above find, kept up to date as lines are
// written. A line that could head a section (it starts with "[") changes what the scans see in
// ways not worth following: the index is dropped then and made again on the next write.
class ConfigWriteScope::Index {
public:
    explicit Index(StringList& list) : list_(list) {}

    bool Serves(const StringList& list) const { return &list == &list_; }

    void Write(std::string_view section, std::string_view key, std::string line)
    {
        if (line.starts_with('[')) {
            WriteByScanning(list_, section, key, std::move(line));
            built_ = false;
            return;
        }
        if (!built_)
            Build();
        if (!current_ || current_->name != section)
            Select(section);
        Current& current = *current_;
        if (const auto existing = current.keys.find(key); existing != current.keys.end()) {
            std::string& old = list_[existing->second];
            const bool simple = old.find('=') == old.rfind('=') && line.find('=') == line.rfind('=');
            old = std::move(line);
            // A line of several keys leaves or brings keys other than this one.
            if (!simple)
                current_.reset();
            return;
        }
        const size_t position = current.begin == current.end ? current.begin : current.end - 1;
        // The body's last line moves one down; if it holds keys, their last line moves with it.
        if (position < current.end) {
            ForEachKeyOf(list_[position], [&](std::string_view name) {
                if (const auto at = current.keys.find(name);
                    at != current.keys.end() && at->second == position)
                    at->second = position + 1;
            });
        }
        list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
        ++current.end;
        ForEachKeyOf(list_[position], [&](std::string_view name) {
            const auto at = current.keys.find(name);
            if (at == current.keys.end())
                current.keys.emplace(std::string(name), position);
            else if (at->second < position)
                at->second = position;
        });
        // Sections further down moved one line down.
        if (position <= lastHeader_) {
            for (auto& [name, header] : headers_) {
                if (header >= position)
                    ++header;
            }
            ++lastHeader_;
        }
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Names = std::unordered_map<std::string, size_t, Hash, std::equal_to<>>;

    struct Current {
        // Declared, not implied: clang cannot use the implied one of a nested class with member
        // initialisers from inside the enclosing class.
        Current() {}
        std::string name;
        size_t begin = 0; // the body, [begin, end)
        size_t end = 0;
        Names keys; // the last line of each key in the body
    };

    void AddHeader(size_t i)
    {
        const std::string_view line = list_[i];
        if (line.empty() || line.front() != '[')
            return;
        for (size_t close = line.find(']', 1); close != std::string_view::npos;
             close = line.find(']', close + 1))
            headers_.insert_or_assign(std::string(line.substr(1, close - 1)), i);
        lastHeader_ = i;
    }

    void Build()
    {
        headers_.clear();
        lastHeader_ = 0;
        current_.reset();
        for (size_t i = 0; i < list_.size(); ++i)
            AddHeader(i);
        built_ = true;
    }

    void Select(std::string_view section)
    {
        auto header = headers_.find(section);
        if (header == headers_.end()) {
            list_.emplace_back();
            list_.push_back("[" + std::string(section) + "]");
            list_.emplace_back();
            AddHeader(list_.size() - 2);
            header = headers_.find(section);
        }
        current_.emplace();
        Current& current = *current_;
        current.name = std::string(section);
        const Body body = BodyAfter(list_, header->second);
        current.begin = body.begin;
        current.end = body.end;
        for (size_t i = body.begin; i < body.end; ++i)
            ForEachKeyOf(list_[i],
                         [&](std::string_view name) { current.keys.insert_or_assign(std::string(name), i); });
    }

    StringList& list_;
    bool built_ = false;
    Names headers_;
    size_t lastHeader_ = 0;
    std::optional<Current> current_;
};

ConfigWriteScope::ConfigWriteScope(StringList& List)
    : index_(std::make_unique<Index>(List)), outer_(innermostWriteScope)
{
    innermostWriteScope = this;
}

ConfigWriteScope::~ConfigWriteScope()
{
    KELVANE_ASSERT(innermostWriteScope == this);
    innermostWriteScope = outer_;
}

void writeConfigValue(StringList& INI, std::string_view MenuName, std::string_view ValueName,
                      std::string_view Value)
{
    for (const ConfigWriteScope* scope = innermostWriteScope; scope; scope = scope->Outer()) {
        if (scope->Indexed().Serves(INI)) {
            scope->Indexed().Write(MenuName, ValueName, KeyLine(ValueName, Value));
            return;
        }
    }
    WriteByScanning(INI, MenuName, ValueName, KeyLine(ValueName, Value));
}

StringList getConfigSection(const StringList& INI, std::string_view MenuName)
{
    StringList keys;
    const ConfigIndexScope::Index* index = IndexFor(INI);
    const std::optional<Body> body = index ? index->FindBody(MenuName) : FindBody(INI, MenuName);
    if (!body)
        return keys;
    for (size_t i = body->begin; i < body->end; ++i) {
        const std::string& line = INI[i];
        const size_t equals = line.rfind('=');
        if (equals != std::string::npos && equals > 0)
            keys.push_back(line.substr(0, equals));
    }
    return keys;
}

bool getConfigBool(const StringList& INI, std::string_view MenuName, std::string_view ValueName)
{
    return ValueView(INI, MenuName, ValueName) == "1";
}

int32_t getConfigInt(const StringList& INI, std::string_view MenuName, std::string_view ValueName)
{
    const std::optional<double> value = ParseDecimal(ValueView(INI, MenuName, ValueName));
    if (!value)
        return 0;
    // A value beyond the 32-bit range is as unusable as one that is not a number.
    return RoundToInt32(*value).value_or(0);
}

int32_t RequiredConfigInt(const StringList& INI, std::string_view MenuName, std::string_view ValueName,
                          std::string_view Source)
{
    const std::string_view value = ValueView(INI, MenuName, ValueName);
    const auto fail = [&](const std::string& problem) {
        return LoadError(std::string(Source), std::string(MenuName), std::string(ValueName), problem);
    };
    if (value.empty())
        throw fail("the required whole number is missing");
    const std::optional<int32_t> number = ParseInt32(value);
    if (!number)
        throw fail(Quoted(value) + " is not a whole number");
    return *number;
}

double getConfigFloat(const StringList& INI, std::string_view MenuName, std::string_view ValueName)
{
    return ParseDecimal(ValueView(INI, MenuName, ValueName)).value_or(0.0);
}

void writeConfigBool(StringList& INI, std::string_view MenuName, std::string_view ValueName, bool Value)
{
    writeConfigValue(INI, MenuName, ValueName, Value ? "1" : "0");
}

void writeConfigInt(StringList& INI, std::string_view MenuName, std::string_view ValueName, int64_t Value)
{
    writeConfigValue(INI, MenuName, ValueName, std::to_string(Value));
}

void writeConfigFloat(StringList& INI, std::string_view MenuName, std::string_view ValueName, double Value)
{
    writeConfigValue(INI, MenuName, ValueName, FormatConfigFloat(Value));
}

std::string FormatConfigFloat(double Value)
{
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value < 0 ? "-INF" : "INF";
    // Truncation to 64 bits is only defined inside that range; beyond it every double is a whole
    // number anyway and goes to the general form below.
    if (std::fabs(Value) < 9.2e18) {
        const auto truncated = static_cast<int64_t>(Value);
        if (std::fabs(Value - static_cast<double>(truncated)) < 0.00001)
            return std::to_string(truncated);
    }
    // to_chars, unlike printf, ignores the process locale (which a Qt program changes).
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);

    // The general form writes its exponent without padding or plus sign ("1.5E20", "1.2E-5").
    if (const size_t exponent = text.find('e'); exponent != std::string::npos) {
        size_t digits = exponent + 1;
        const bool negative = text[digits] == '-';
        if (text[digits] == '+' || text[digits] == '-')
            ++digits;
        while (digits + 1 < text.size() && text[digits] == '0')
            ++digits;
        text = text.substr(0, exponent) + (negative ? "E-" : "E") + text.substr(digits);
    }
    if (const size_t point = text.find('.'); point != std::string::npos)
        text[point] = DecimalSeparator();
    return text;
}

void writeConfigExactFloat(StringList& INI, std::string_view MenuName, std::string_view ValueName,
                           double Value)
{
    if (!std::isfinite(Value)) {
        writeConfigFloat(INI, MenuName, ValueName, Value);
        return;
    }
    // Without a precision, to_chars writes the shortest text that reads back as this double.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    std::string text(buffer, result.ptr);
    if (const size_t point = text.find('.'); point != std::string::npos)
        text[point] = DecimalSeparator();
    writeConfigValue(INI, MenuName, ValueName, text);
}

} // namespace kelvane
