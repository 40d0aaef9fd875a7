/*
 * Turns input scripts into ScriptCommand values and plays them against a ScriptTarget.
 * LoadInputScript reads the file whole and hands it to ParseInputScript, which numbers every line,
 * skips blanks and "#" comments, and parses each remaining line with ParseLine; ParseLine looks
 * the first word up in kCommands and checks the arguments through a LineParser bound to that line.
 * ParseInputScript also requires the head commands (start, seed, step) to come first and each at
 * most once, which lets ReadScriptHead read them by stopping at the first other command.
 * ResolveScriptFiles then makes file arguments absolute. RunInputScript feeds the commands to the
 * target through a ScriptInput, which carries the held modifiers, mouse buttons and pointer
 * position from one event to the next.
 */
#include "game/shell/input_script.h"

#include "common/numbers.h"
#include "common/strings.h"
#include "common/utf8.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kelvane {

namespace {

// Pairs the spelling used in a script with its kind; ParseLine compares the spelling without
// regard to case.
struct CommandName {
    std::string_view name;
    ScriptCommand::Kind kind;
};

// A new command needs an entry here, a case in ParseLine's switch and a case in RunInputScript's
// switch. The lookup loop does not stop at its first match, so if a spelling appeared twice, the
// later entry would win.
constexpr CommandName kCommands[] = {
    {"frames", ScriptCommand::Kind::Frames},
    {"wait", ScriptCommand::Kind::Wait},
    {"down", ScriptCommand::Kind::Down},
    {"up", ScriptCommand::Kind::Up},
    {"press", ScriptCommand::Kind::Press},
    {"type", ScriptCommand::Kind::Type},
    {"move", ScriptCommand::Kind::Move},
    {"mousedown", ScriptCommand::Kind::MouseDown},
    {"mouseup", ScriptCommand::Kind::MouseUp},
    {"click", ScriptCommand::Kind::Click},
    {"wheel", ScriptCommand::Kind::Wheel},
    {"pad", ScriptCommand::Kind::Pad},
    {"stick", ScriptCommand::Kind::Stick},
    {"shot", ScriptCommand::Kind::Shot},
    {"record", ScriptCommand::Kind::Record},
    {"sound", ScriptCommand::Kind::Sound},
    {"state", ScriptCommand::Kind::State},
    {"close", ScriptCommand::Kind::Close},
    {"copy", ScriptCommand::Kind::Copy},
    // Playtests.
    {"start", ScriptCommand::Kind::Start},
    {"seed", ScriptCommand::Kind::Seed},
    {"step", ScriptCommand::Kind::Step},
    {"char", ScriptCommand::Kind::Char},
    {"expect", ScriptCommand::Kind::Expect},
    {"stop-on-failure", ScriptCommand::Kind::StopOnFailure},
    {"speech", ScriptCommand::Kind::Speech},
};

// The character a "char" argument names.
std::optional<std::string> NamedCharacter(const std::string& word)
{
    // These names are compared without regard to case and are tried before the single-character
    // rule, so "return" and "RETURN" both give a carriage return.
    constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"Return", "\r"}, {"Backspace", "\b"}, {"Tab", "\t"}, {"Escape", "\x1b"}, {"Space", " "}};
    for (const auto& [name, character] : kNames)
        if (EqualsIgnoreCase(name, word))
            return std::string(character);
    // Any other word must be exactly one UTF-8 sequence. For "ab", the first sequence is 1 byte
    // but the word is 2, so it is rejected. An empty word gives length 0 and is rejected too.
    size_t length = 0;
    if (!word.empty())
        length = utf8::DecodeAt(word, 0).length;
    if (length == 0 || length != word.size())
        return std::nullopt;
    return word;
}

// Splits on runs of whitespace, so "move  3   4" gives three words. Empty or all-blank text gives
// an empty vector, which is why ParseLine must only get non-empty trimmed lines.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::istringstream stream{std::string(text)};
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

// Holds the script name and line so that every check can throw a ScriptError pointing at that
// line. The name is held by reference, so the parser must not outlive the string it was built
// from.
class LineParser {
public:
    LineParser(const std::string& scriptName, int line) : scriptName_(scriptName), line_(line) {}

    [[noreturn]] void Fail(const std::string& problem) const
    {
        throw ScriptError(scriptName_, line_, problem);
    }

    // The command word is always words[0], so the count excludes it. For "move 10": given is 1 and
    // least is 2, so the message is "\"move\" takes 2 arguments, not 1". For "click 5" it reads
    // "takes 2 to 3 arguments, not 1".
    void ExpectArguments(const std::vector<std::string>& words, size_t least, size_t most) const
    {
        size_t given = words.size() - 1;
        if (given < least || given > most)
            Fail("\"" + words[0] + "\" takes " +
                 (least == most ? std::to_string(least)
                                : std::to_string(least) + " to " + std::to_string(most)) +
                 " argument" + (most == 1 ? "" : "s") + ", not " + std::to_string(given));
    }

    int Integer(const std::string& word) const
    {
        auto value = ParseInt32(word);
        if (!value)
            Fail("\"" + word + "\" is not a whole number");
        return *value;
    }

    // strtod must consume the whole word, so "1.5s" fails. The explicit empty check is needed
    // because strtod leaves end at the terminator for "". "inf", "nan" and negatives fail, while
    // "0" passes; Step rejects 0 on its own.
    double Seconds(const std::string& word) const
    {
        // Scripts are written the same everywhere: a full stop is the decimal point.
        char* end = nullptr;
        double value = std::strtod(word.c_str(), &end);
        if (word.empty() || *end != '\0' || !std::isfinite(value) || value < 0)
            Fail("\"" + word + "\" is not a number of seconds");
        return value;
    }

    // A stick position: -1 .. 1, a full stop as the decimal point.
    double Deflection(const std::string& word) const
    {
        char* end = nullptr;
        double value = std::strtod(word.c_str(), &end);
        if (word.empty() || *end != '\0' || !std::isfinite(value) || value < -1 || value > 1)
            Fail("\"" + word + "\" is not a stick position from -1 to 1");
        return value;
    }

    PadButton PadButtonNamed(const std::string& word) const
    {
        auto button = PadButtonFromName(word);
        if (!button)
            Fail("unknown controller button \"" + word +
                 "\" (A, B, X, Y, Back, Start, LB, RB, LeftStick, RightStick, Up, Down, Left, Right)");
        return *button;
    }

    int Key(const std::string& word) const
    {
        auto code = KeyCodeFromName(word);
        if (!code)
            Fail("unknown key \"" + word + "\"");
        return *code;
    }

    // The button is optional: when the line has no word at index, the button is Left. The three
    // names are compared without regard to case. Fail never returns, so no value is needed after
    // it.
    MouseButton Button(const std::vector<std::string>& words, size_t index) const
    {
        if (words.size() <= index)
            return MouseButton::Left;
        const std::string& word = words[index];
        if (EqualsIgnoreCase(word, "left"))
            return MouseButton::Left;
        if (EqualsIgnoreCase(word, "right"))
            return MouseButton::Right;
        if (EqualsIgnoreCase(word, "middle"))
            return MouseButton::Middle;
        Fail("unknown mouse button \"" + word + "\" (left, right or middle)");
    }

private:
    const std::string& scriptName_;
    int line_;
};

// Expects raw to be trimmed and non-empty, as ParseInputScript provides, because words[0] is read
// without a check. Every failure throws a ScriptError for lineNumber.
ScriptCommand ParseLine(std::string_view raw, const std::string& scriptName, int lineNumber)
{
    LineParser parser(scriptName, lineNumber);
    std::vector<std::string> words = Words(raw);
    ScriptCommand command;
    command.line = lineNumber;

    const CommandName* found = nullptr;
    for (const CommandName& candidate : kCommands)
        if (EqualsIgnoreCase(candidate.name, words[0]))
            found = &candidate;
    if (!found)
        parser.Fail("unknown command \"" + words[0] + "\"");
    command.kind = found->kind;

    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
    case Kind::Frames:
        parser.ExpectArguments(words, 1, 1);
        command.count = parser.Integer(words[1]);
        // Zero frames is allowed and runs nothing.
        if (command.count < 0)
            parser.Fail("the number of frames cannot be negative");
        break;
    case Kind::Wait:
        parser.ExpectArguments(words, 1, 1);
        command.seconds = parser.Seconds(words[1]);
        break;
    case Kind::Down:
    case Kind::Up:
    case Kind::Press:
        parser.ExpectArguments(words, 1, 1);
        command.key = parser.Key(words[1]);
        break;
    // The Type case slices raw itself instead of joining words, so blanks survive. "type  a b"
    // leaves "  a b", and removing one separator gives " a b". A bare "type" gives empty text and
    // types nothing.
    case Kind::Type: {
        // The text is the rest of the line after one separating blank, blanks inside kept.
        std::string_view rest = Trim(raw).substr(words[0].size());
        if (!rest.empty())
            rest.remove_prefix(1);
        command.text = std::string(rest);
        break;
    }
    case Kind::Move:
        parser.ExpectArguments(words, 2, 2);
        command.x = parser.Integer(words[1]);
        command.y = parser.Integer(words[2]);
        break;
    case Kind::MouseDown:
    case Kind::MouseUp:
    case Kind::Click:
        parser.ExpectArguments(words, 2, 3);
        command.x = parser.Integer(words[1]);
        command.y = parser.Integer(words[2]);
        command.button = parser.Button(words, 3);
        break;
    case Kind::Wheel:
        parser.ExpectArguments(words, 1, 1);
        command.wheelDelta = parser.Integer(words[1]);
        break;
    case Kind::Pad:
        parser.ExpectArguments(words, 1, 2);
        command.padButton = parser.PadButtonNamed(words[1]);
        // The optional third word keeps one half of the press: "down" clears padUp so only the
        // down is sent, and "up" clears padDown.
        if (words.size() == 3) {
            if (EqualsIgnoreCase(words[2], "down"))
                command.padUp = false;
            else if (EqualsIgnoreCase(words[2], "up"))
                command.padDown = false;
            else
                parser.Fail("\"" + words[2] + "\" is neither down nor up");
        }
        break;
    case Kind::Stick:
        parser.ExpectArguments(words, 2, 2);
        command.stickX = parser.Deflection(words[1]);
        command.stickY = parser.Deflection(words[2]);
        break;
    case Kind::Shot:
    case Kind::State:
    case Kind::Sound:
    case Kind::Speech:
        // The file is a single word, so a file name containing blanks cannot be given here.
        parser.ExpectArguments(words, 1, 1);
        command.text = words[1];
        break;
    case Kind::Copy:
        parser.ExpectArguments(words, 2, 2);
        command.text = words[1];
        command.target = words[2];
        break;
    case Kind::Close:
    case Kind::Record:
    case Kind::StopOnFailure:
        parser.ExpectArguments(words, 0, 0);
        break;
    case Kind::Start:
        parser.ExpectArguments(words, 1, 3);
        command.count = parser.Integer(words[1]);
        if (command.count < 1)
            parser.Fail("there is no level " + words[1] + "; levels count from 1");
        if (words.size() > 2)
            command.text = words[2];
        if (words.size() > 3)
            command.target = words[3];
        break;
    case Kind::Seed: {
        parser.ExpectArguments(words, 1, 1);
        // Parsed as 64-bit so that the whole unsigned 32-bit range is accepted. The value is
        // stored in the int count by way of uint32_t, and ReadScriptHead casts it back. 4294967295
        // is held as -1 and is read back as 4294967295.
        auto seed = ParseInt64(words[1]);
        if (!seed || *seed < 0 || *seed > 0xFFFFFFFFLL)
            parser.Fail("\"" + words[1] + "\" is not a seed (a whole number from 0 to 4294967295)");
        command.count = static_cast<int>(static_cast<uint32_t>(*seed));
        break;
    }
    case Kind::Step:
        parser.ExpectArguments(words, 1, 1);
        command.seconds = parser.Seconds(words[1]);
        // Seconds has already rejected negatives and non-finite values; this also rules out 0, a
        // frame time that would never advance a wait.
        if (!(command.seconds > 0))
            parser.Fail("the frame time must be more than 0 seconds");
        break;
    case Kind::Char: {
        parser.ExpectArguments(words, 1, 1);
        auto character = NamedCharacter(words[1]);
        if (!character)
            parser.Fail("\"" + words[1] +
                        "\" is not one character (nor Return, Backspace, Tab, Escape or Space)");
        command.text = *character;
        break;
    }
    case Kind::Expect: {
        // The expectation parser gets the raw rest of the line, not the split words, so spacing
        // inside a text argument is kept. Its problem text becomes the error for this line.
        ParsedExpectation parsed = ParseExpectation(Trim(raw).substr(words[0].size()));
        if (!parsed.expectation)
            parser.Fail(parsed.problem);
        command.expectation = std::move(*parsed.expectation);
        break;
    }
    }
    return command;
}

// The controller a script plays with; the window system numbers real ones from 0 up.
constexpr int kScriptPad = -1;

// Keeps the modifier keys and mouse buttons the script holds, for the shift state of events.
class ScriptInput {
public:
    // Keeps a reference to the target, so it must not outlive it. The shift state starts with
    // nothing held, and the position starts at 0, 0.
    explicit ScriptInput(ScriptTarget& target) : target_(target) {}

    // The modifier flag changes before the event is built. A Shift down therefore already reports
    // Shift held, and a Shift up reports it released. Other keys leave the flags as they are.
    void Key(InputEventType type, int key)
    {
        bool down = type == InputEventType::KeyDown;
        if (key == key::Shift)
            shift_.shift = down;
        else if (key == key::Ctrl)
            shift_.ctrl = down;
        else if (key == key::Alt)
            shift_.alt = down;
        InputEvent event{.type = type, .key = key, .shift = shift_};
        target_.Inject(event);
    }

    void Character(const std::string& character)
    {
        InputEvent event{.type = InputEventType::Character, .shift = shift_, .text = character};
        target_.Inject(event);
    }

    // The position is remembered for Wheel. A down or up sets its button flag before the event is
    // built, so a mousedown reports its own button as held. A move keeps the flags unchanged.
    void Mouse(InputEventType type, int x, int y, MouseButton button = MouseButton::Left)
    {
        x_ = x;
        y_ = y;
        if (type == InputEventType::MouseDown || type == InputEventType::MouseUp)
            ButtonFlag(button) = type == InputEventType::MouseDown;
        InputEvent event{.type = type, .shift = shift_, .button = button, .x = x, .y = y};
        target_.Inject(event);
    }

    // Controller events carry no shift state, and always use the script's controller number.
    void Pad(InputEventType type, PadButton button)
    {
        target_.Inject(InputEvent{.type = type, .pad = kScriptPad, .padButton = button});
    }

    void Stick(double x, double y)
    {
        target_.Inject(
            InputEvent{.type = InputEventType::PadStick, .pad = kScriptPad, .stickX = x, .stickY = y});
    }

    // The wheel goes to the last position of any mouse command, or to 0, 0 if none has come yet.
    void Wheel(int delta)
    {
        InputEvent event{
            .type = InputEventType::MouseWheel, .shift = shift_, .x = x_, .y = y_, .wheelDelta = delta};
        target_.Inject(event);
    }

private:
    // Left, and any value not listed, map to the left flag.
    bool& ButtonFlag(MouseButton button)
    {
        switch (button) {
        case MouseButton::Right:
            return shift_.right;
        case MouseButton::Middle:
            return shift_.middle;
        case MouseButton::Left:
            break;
        }
        return shift_.left;
    }

    ScriptTarget& target_;
    ShiftState shift_;
    int x_ = 0;
    int y_ = 0;
};

// The virtual key a typed character comes from, as a keyboard would report it.
int KeyOfCharacter(char32_t character)
{
    if (character >= 'a' && character <= 'z')
        return key::A + static_cast<int>(character - 'a');
    if (character >= 'A' && character <= 'Z')
        return key::A + static_cast<int>(character - 'A');
    if (character >= '0' && character <= '9')
        return key::Digit0 + static_cast<int>(character - '0');
    if (character == ' ')
        return key::Space;
    return 0;
}

} // namespace

// lineNumber counts every line, including blanks and comments, so errors match the line an editor
// shows. Dropping a trailing carriage return lets files with Windows line ends parse.
std::vector<ScriptCommand> ParseInputScript(const std::string& text, const std::string& scriptName)
{
    std::vector<ScriptCommand> commands;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string_view content = Trim(line);
        if (content.empty() || content.front() == '#')
            continue;
        commands.push_back(ParseLine(content, scriptName, lineNumber));
        // The head sets up the game before it starts, so nothing may have played before it.
        const ScriptCommand::Kind kind = commands.back().kind;
        const bool head = kind == ScriptCommand::Kind::Start || kind == ScriptCommand::Kind::Seed ||
                          kind == ScriptCommand::Kind::Step;
        if (head) {
            for (const ScriptCommand& earlier : commands)
                if (&earlier != &commands.back() && earlier.kind == kind)
                    throw ScriptError(scriptName, lineNumber,
                                      "\"" + Words(content)[0] + "\" is given twice, first on line " +
                                          std::to_string(earlier.line));
            for (const ScriptCommand& earlier : commands)
                if (earlier.kind != ScriptCommand::Kind::Start && earlier.kind != ScriptCommand::Kind::Seed &&
                    earlier.kind != ScriptCommand::Kind::Step)
                    throw ScriptError(scriptName, lineNumber,
                                      "\"" + Words(content)[0] +
                                          "\" belongs at the head of the script, "
                                          "before line " +
                                          std::to_string(earlier.line) + " plays");
        }
    }
    return commands;
}

// Empty names and absolute paths are left unchanged. Only the text and target fields of the listed
// kinds are touched.
void ResolveScriptFiles(std::vector<ScriptCommand>& commands, const std::filesystem::path& base)
{
    auto resolve = [&](std::string& name) {
        if (!name.empty() && std::filesystem::path(name).is_relative())
            name = (base / name).string();
    };
    for (ScriptCommand& command : commands) {
        using Kind = ScriptCommand::Kind;
        if (command.kind == Kind::Shot || command.kind == Kind::State || command.kind == Kind::Sound ||
            command.kind == Kind::Copy)
            resolve(command.text);
        if (command.kind == Kind::Copy)
            resolve(command.target);
    }
}

// Stops at the first command that is not a head command. ParseInputScript already puts those first
// and forbids repeats, so this finds them all. Any field without a command stays empty.
ScriptHead ReadScriptHead(const std::vector<ScriptCommand>& commands)
{
    ScriptHead head;
    for (const ScriptCommand& command : commands) {
        if (command.kind == ScriptCommand::Kind::Start)
            head.start = command;
        else if (command.kind == ScriptCommand::Kind::Seed)
            head.seed = static_cast<uint32_t>(command.count);
        else if (command.kind == ScriptCommand::Kind::Step)
            head.step = command.seconds;
        else
            break;
    }
    return head;
}

std::vector<ScriptCommand> LoadInputScript(const std::filesystem::path& file)
{
    // Read in binary so the bytes reach the parser unchanged; the parser strips the carriage
    // returns itself. A read failure uses the one-message constructor, so Line stays 0.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ScriptError("Script \"" + file.string() + "\" cannot be read.");
    std::ostringstream content;
    content << in.rdbuf();
    return ParseInputScript(content.str(), file.string());
}

// Parse errors surface before this runs. Here, a failing file write or copy throws a ScriptError
// and ends the run, while failed expectations are collected and returned.
std::vector<std::string> RunInputScript(const std::vector<ScriptCommand>& commands, ScriptTarget& target,
                                        const std::string& scriptName)
{
    using Kind = ScriptCommand::Kind;
    ScriptInput input(target);
    auto fail = [&](const ScriptCommand& command, const std::string& problem) {
        throw ScriptError(scriptName, command.line, problem);
    };
    std::vector<std::string> failures;
    bool stopOnFailure = false;

    for (const ScriptCommand& command : commands) {
        // A level can close the game during any command, so openness is checked before each one,
        // and the failures so far are returned.
        if (!target.IsOpen())
            return failures;
        std::string error;
        switch (command.kind) {
        case Kind::Frames:
            for (int frame = 0; frame < command.count && target.IsOpen(); ++frame)
                target.RunFrame();
            break;
        case Kind::Wait: {
            // Counts game time as RunFrame reports it, not as frames. "wait 0" runs no frame. A
            // step of 0 or less while the game is open throws rather than looping forever.
            double elapsed = 0;
            // A tiny tolerance keeps "wait 1" at 60 frames of 1/60 s despite rounding.
            while (elapsed + 1e-9 < command.seconds && target.IsOpen()) {
                double step = target.RunFrame();
                // A frame that closed the game (a stop signal) ends the wait, it is no fault.
                if (step <= 0 && target.IsOpen())
                    fail(command, "the game does not advance its clock");
                elapsed += step;
            }
            break;
        }
        case Kind::Down:
            input.Key(InputEventType::KeyDown, command.key);
            break;
        case Kind::Up:
            input.Key(InputEventType::KeyUp, command.key);
            break;
        // Exactly one frame runs between the down and the up.
        case Kind::Press:
            input.Key(InputEventType::KeyDown, command.key);
            target.RunFrame();
            input.Key(InputEventType::KeyUp, command.key);
            break;
        // Each UTF-8 sequence is sent as a key down, its character, and a key up. For "Hi!", 'H'
        // sends key A+7 down, "H", then up; '!' has no key, so only the character is sent. A
        // sequence the decoder marks invalid gets no key events.
        case Kind::Type:
            for (size_t pos = 0; pos < command.text.size();) {
                utf8::Decoded decoded = utf8::DecodeAt(command.text, pos);
                std::string character = command.text.substr(pos, decoded.length);
                pos += decoded.length;
                int code = decoded.valid ? KeyOfCharacter(decoded.codePoint) : 0;
                if (code)
                    input.Key(InputEventType::KeyDown, code);
                input.Character(character);
                if (code)
                    input.Key(InputEventType::KeyUp, code);
            }
            break;
        case Kind::Move:
            input.Mouse(InputEventType::MouseMove, command.x, command.y);
            break;
        case Kind::MouseDown:
            input.Mouse(InputEventType::MouseDown, command.x, command.y, command.button);
            break;
        case Kind::MouseUp:
            input.Mouse(InputEventType::MouseUp, command.x, command.y, command.button);
            break;
        case Kind::Click:
            input.Mouse(InputEventType::MouseDown, command.x, command.y, command.button);
            target.RunFrame();
            input.Mouse(InputEventType::MouseUp, command.x, command.y, command.button);
            break;
        case Kind::Wheel:
            input.Wheel(command.wheelDelta);
            break;
        // A whole press runs one frame between its halves; a single half sends only that event,
        // and no frame.
        case Kind::Pad:
            if (command.padDown)
                input.Pad(InputEventType::PadButtonDown, command.padButton);
            if (command.padDown && command.padUp)
                target.RunFrame();
            if (command.padUp)
                input.Pad(InputEventType::PadButtonUp, command.padButton);
            break;
        case Kind::Stick:
            input.Stick(command.stickX, command.stickY);
            break;
        case Kind::Shot:
            if (!target.Screenshot(command.text, error))
                fail(command, error);
            break;
        case Kind::State:
            if (!target.WriteState(command.text, error))
                fail(command, error);
            break;
        case Kind::Record:
            target.StartRecording();
            break;
        case Kind::Sound:
            if (!target.WriteSound(command.text, error))
                fail(command, error);
            break;
        case Kind::Speech:
            if (!target.WriteSpeech(command.text, error))
                fail(command, error);
            break;
        case Kind::Copy: {
            // The error_code overload reports failure without throwing, and its message is added
            // to the ScriptError. An existing target is replaced.
            std::error_code failure;
            std::filesystem::copy_file(command.text, command.target,
                                       std::filesystem::copy_options::overwrite_existing, failure);
            if (failure)
                fail(command, "\"" + command.text + "\" cannot be copied to \"" + command.target +
                                  "\": " + failure.message());
            break;
        }
        // Returns at once, so any commands after "close" are never run.
        case Kind::Close:
            target.Close();
            return failures;
        case Kind::Start:
        case Kind::Seed:
        case Kind::Step:
            // The head was read before the game started.
            break;
        case Kind::Char:
            input.Character(command.text);
            break;
        case Kind::StopOnFailure:
            stopOnFailure = true;
            break;
        case Kind::Expect:
            // The game is inspected anew at each expect. A failure is kept as "SCRIPTNAME:LINE:
            // ...". The run goes on unless stop-on-failure came earlier, in which case the game is
            // closed and the failures are returned.
            if (std::string failure = CheckExpectation(command.expectation, target.Inspect());
                !failure.empty()) {
                failures.push_back(scriptName + ":" + std::to_string(command.line) + ": " + failure);
                if (stopOnFailure) {
                    target.Close();
                    return failures;
                }
            }
            break;
        }
    }
    // The implied close. It is skipped when a level already closed the game, so Close is not
    // called again.
    if (target.IsOpen())
        target.Close();
    return failures;
}

} // namespace kelvane
