/*
 * Converts a text adventure document to and from named entries of config lines (sections of
 * key=value pairs) and stores them in an archive. The writer emits "main" (counts and the [Var]
 * section), "it" (welcome text), "ia" (initial actions), "e<i>" per common error message, and per
 * keyword "ke<i>" (wrong-syntax lines) and "k<i>" (syntaxes, parameter entries, condition sets).
 * KeywordSections builds the section names inside a keyword entry, so the writer, the reader and
 * StoredPlace agree on them. DocumentReader reads the entries in a fixed order through a
 * caller-supplied function and throws LoadError at the first missing entry or bad count. Saving
 * first runs StorageChecker, which refuses text this line format could not read back, and
 * LoadTextAdventure turns a LoadError into a status and a message.
 */
#include "textadventure/format/kta_file.h"

#include "common/archive.h"
#include "common/fatal_error.h"
#include "common/strings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace kelvane {

namespace {

std::string Number(size_t value)
{
    return std::to_string(value);
}

// Section names of a keyword entry, built the one way both writer and reader use.
struct KeywordSections {
    static std::string Syntax(size_t s) { return Number(s); }
    // Syntax 1, parameter entry 2 is section "1-2". Its else actions are "1-2-e0"…, its condition
    // sets "1-2-c0"…, set 0's conditions section "1-2-c0-c" and that set's actions "1-2-c0-a0"….
    static std::string Entry(size_t s, size_t p) { return Number(s) + "-" + Number(p); }
    static std::string ElseAction(const std::string& entry, size_t e) { return entry + "-e" + Number(e); }
    static std::string ConditionSet(const std::string& entry, size_t c) { return entry + "-c" + Number(c); }
    static std::string Conditions(const std::string& set) { return set + "-c"; }
    static std::string Action(const std::string& set, size_t a) { return set + "-a" + Number(a); }
};

// ---- writing -----------------------------------------------------------------------------

void WriteAction(StringList& list, const std::string& section, const TTAAction& action)
{
    // Typ is stored as the enum's integer value; EntryReader::Action casts it back.
    writeConfigValue(list, section, "Typ", std::to_string(static_cast<int32_t>(action.Typ)));
    writeConfigValue(list, section, "Par0", action.Par[0]);
    writeConfigValue(list, section, "Par1", action.Par[1]);
}

void WriteParameterEntry(StringList& list, const std::string& entry, const TTAParameters& parameters)
{
    // The alternatives are keyed only by position ("a0", "a1", …) after their count, so the reader
    // relies on Alts to know how many to fetch.
    writeConfigValue(list, entry, "Alts", Number(parameters.Alternatives.size()));
    for (size_t j = 0; j < parameters.Alternatives.size(); ++j)
        writeConfigValue(list, entry, "a" + Number(j), parameters.Alternatives[j]);
    writeConfigValue(list, entry, "Elses", Number(parameters.ElseActions.size()));
    for (size_t e = 0; e < parameters.ElseActions.size(); ++e)
        WriteAction(list, KeywordSections::ElseAction(entry, e), parameters.ElseActions[e]);
    // "Cons" comes after the else-action sections were appended, so it lands at the end of the
    // entry's own section, behind its trailing empty line.
    writeConfigValue(list, entry, "Cons", Number(parameters.Conditions.size()));
    // Each set's own section carries its counts. Its conditions go into the separate "-c" section
    // keyed by variable name, so two conditions on one name cannot both be stored; StorageChecker
    // refuses that case before saving.
    for (size_t c = 0; c < parameters.Conditions.size(); ++c) {
        const TTAConditionSet& set = parameters.Conditions[c];
        const std::string section = KeywordSections::ConditionSet(entry, c);
        writeConfigValue(list, section, "Cons", Number(set.Conditions.size()));
        writeConfigValue(list, section, "Actions", Number(set.Actions.size()));
        for (const TTAValue& condition : set.Conditions)
            writeConfigValue(list, KeywordSections::Conditions(section), condition.Name, condition.Value);
        for (size_t a = 0; a < set.Actions.size(); ++a)
            WriteAction(list, KeywordSections::Action(section, a), set.Actions[a]);
    }
}

// ---- places --------------------------------------------------------------------------------

KtaStoredPlace KeywordPlace(const KtaPlace& place)
{
    // Fields a part does not use hold -1. They are cast here too, but only the casts the selected
    // case reads matter.
    const std::string entry = "k" + Number(static_cast<size_t>(place.keyword));
    const auto syntax = static_cast<size_t>(place.syntax);
    const auto parameters = static_cast<size_t>(place.entry);
    const auto item = static_cast<size_t>(place.item);
    switch (place.part) {
    case KtaPlace::Part::Syntax:
        return {entry, KeywordSections::Syntax(syntax), "Desc"};
    case KtaPlace::Part::ConditionSet:
        // A condition set's finding points at its whole conditions section, so the key is left
        // empty.
        return {entry,
                KeywordSections::Conditions(KeywordSections::ConditionSet(
                    KeywordSections::Entry(syntax, parameters), static_cast<size_t>(place.set))),
                ""};
    case KtaPlace::Part::SetAction:
        return {
            entry,
            KeywordSections::Action(KeywordSections::ConditionSet(KeywordSections::Entry(syntax, parameters),
                                                                  static_cast<size_t>(place.set)),
                                    item),
            "Par0"};
    case KtaPlace::Part::ElseAction:
        return {entry, KeywordSections::ElseAction(KeywordSections::Entry(syntax, parameters), item), "Par0"};
    default:
        // A keyword-level finding (one without syntaxes) points at the Syntaxes count in the
        // keyword entry's main section.
        return {entry, "main", "Syntaxes"};
    }
}

// ---- reading -----------------------------------------------------------------------------

// One entry being read: its lines and where it came from, for the messages.
class EntryReader {
public:
    // file_ is "source:entry", so every message names both the archive and the entry.
    EntryReader(std::string_view source, std::string name, StringList lines)
        : file_(std::string(source) + ":" + name), lines_(std::move(lines))
    {
    }

    const StringList& lines() const { return lines_; }

    std::string Value(std::string_view section, std::string_view key) const
    {
        return getConfigValue(lines_, section, key);
    }

    // A count must be there and be a non-negative decimal integer. Every counted item of an
    // entry takes at least one of its lines, so a larger count cannot be right; stopping here
    // also keeps a count whose items have no key of their own (the alternatives) from driving
    // the reading far past the data.
    size_t Count(const std::string& section, const std::string& key, bool boundedByEntry = true) const
    {
        // RequiredConfigInt handles a missing or non-numeric value. For an entry of 40 lines,
        // "Alts=1000" fails here with "exceeds the 40 lines" rather than reading a thousand empty
        // alternatives.
        const int32_t count = RequiredConfigInt(lines_, section, key, file_);
        if (count < 0)
            throw Error(section, key, "the count " + std::to_string(count) + " is negative.");
        if (boundedByEntry && static_cast<size_t>(count) > lines_.size())
            throw Error(section, key,
                        "the count " + std::to_string(count) + " exceeds the " + Number(lines_.size()) +
                            " lines of the entry.");
        return static_cast<size_t>(count);
    }

    TTAAction Action(const std::string& section) const
    {
        TTAAction action;
        action.Typ = static_cast<TTAActionType>(RequiredConfigInt(lines_, section, "Typ", file_));
        action.Par[0] = Value(section, "Par0");
        action.Par[1] = Value(section, "Par1");
        return action;
    }

    // Builds the error without throwing it, so callers write "throw entry.Error(...)".
    LoadError Error(const std::string& section, const std::string& key, const std::string& problem) const
    {
        return LoadError(file_, section, key, problem);
    }

private:
    std::string file_;
    StringList lines_;
};

// Keeps the entry-reading function by reference; it must outlive the reader, which
// ReadTextAdventure's single expression ensures.
class DocumentReader {
public:
    DocumentReader(const KtaEntryReader& readEntry, std::string_view source)
        : readEntry_(readEntry), source_(source)
    {
    }

    // Entries are requested in this order ("it", "main", "e…", "ia", then "ke…"/"k…" per keyword),
    // so the first missing one in that order is the one reported.
    TextAdventureDocument Read()
    {
        TextAdventureDocument document;
        document.InitialText = Load("it").lines();
        const EntryReader main = Load("main");

        // The entries of error messages and keywords are looked up one by one, so a count
        // larger than the archive fails at the first entry that is not there.
        const size_t errors = main.Count("main", "Errors", false);
        for (size_t i = 0; i < errors; ++i)
            document.ErrorMsgs.push_back(Load("e" + Number(i)).lines());

        {
            // Every variable's value is looked up by its name: through one index, as an
            // adventure may hold tens of thousands.
            const ConfigIndexScope indexed(main.lines());
            // Variables are kept in the order the [Var] section lists them; each value is fetched
            // by name from the same main lines.
            for (const std::string& name : getConfigSection(main.lines(), "Var"))
                document.Vars.push_back({name, main.Value("Var", name)});
        }

        // This count is checked against the "ia" entry's lines instead of main's. "ia" is loaded
        // only when the count is above 0, so an archive with no initial actions need not contain
        // it.
        const size_t actions = main.Count("main", "Actions", false);
        if (actions > 0) {
            const EntryReader initialActions = Load("ia");
            if (actions > initialActions.lines().size())
                throw main.Error("main", "Actions",
                                 "the count " + Number(actions) + " exceeds the " +
                                     Number(initialActions.lines().size()) + " lines of the entry \"ia\".");
            // Initial actions sit in sections named by their index: "0", "1", ….
            for (size_t i = 0; i < actions; ++i)
                document.InitialActions.push_back(initialActions.Action(Number(i)));
        }

        // Each keyword needs both entries; its wrong-syntax lines are loaded before its
        // definition.
        const size_t keywords = main.Count("main", "Keywords", false);
        for (size_t i = 0; i < keywords; ++i) {
            TTAKeyword keyword;
            keyword.ErrorMsg = Load("ke" + Number(i)).lines();
            ReadKeyword(Load("k" + Number(i)), keyword);
            document.Keywords.push_back(std::move(keyword));
        }
        return document;
    }

private:
    // A reader that fails without text gets a generic "missing entry" message; otherwise its own
    // wording is passed on.
    EntryReader Load(const std::string& name) const
    {
        StringList lines;
        std::string error;
        if (!readEntry_(name, lines, error))
            throw LoadError(error.empty()
                                ? "The entry " + Quoted(name) + " is missing from " + Quoted(source_) + "."
                                : error);
        return EntryReader(source_, name, std::move(lines));
    }

    static void ReadKeyword(const EntryReader& entry, TTAKeyword& keyword)
    {
        keyword.KeyWord = entry.Value("main", "Keyword");
        const size_t syntaxes = entry.Count("main", "Syntaxes");
        for (size_t s = 0; s < syntaxes; ++s) {
            const std::string section = KeywordSections::Syntax(s);
            TTASyntax syntax;
            syntax.Description = entry.Value(section, "Desc");
            const size_t parameters = entry.Count(section, "Params");
            for (size_t p = 0; p < parameters; ++p)
                syntax.Parameters.push_back(ReadParameterEntry(entry, KeywordSections::Entry(s, p)));
            keyword.Syntaxes.push_back(std::move(syntax));
        }
    }

    // Fields are read in the order WriteParameterEntry writes them: alternatives, else actions,
    // condition sets.
    static TTAParameters ReadParameterEntry(const EntryReader& entry, const std::string& section)
    {
        TTAParameters parameters;
        const size_t alternatives = entry.Count(section, "Alts");
        for (size_t j = 0; j < alternatives; ++j)
            parameters.Alternatives.push_back(entry.Value(section, "a" + Number(j)));

        const size_t elses = entry.Count(section, "Elses");
        for (size_t e = 0; e < elses; ++e)
            parameters.ElseActions.push_back(entry.Action(KeywordSections::ElseAction(section, e)));

        const size_t sets = entry.Count(section, "Cons");
        for (size_t c = 0; c < sets; ++c)
            parameters.Conditions.push_back(
                ReadConditionSet(entry, KeywordSections::ConditionSet(section, c)));
        return parameters;
    }

    // Conditions are taken by position: the first Cons names of the "-c" section, in section
    // order, each with its value. Names beyond the count are ignored; fewer than the count is an
    // error. Cons=3 with two names gives "announces 3 conditions, but the section … holds 2".
    static TTAConditionSet ReadConditionSet(const EntryReader& entry, const std::string& section)
    {
        TTAConditionSet set;
        const size_t conditions = entry.Count(section, "Cons");
        const size_t actions = entry.Count(section, "Actions");
        // With no conditions the "-c" section is not consulted at all.
        if (conditions > 0) {
            const std::string conditionSection = KeywordSections::Conditions(section);
            const StringList names = getConfigSection(entry.lines(), conditionSection);
            if (names.size() < conditions)
                throw entry.Error(section, "Cons",
                                  "the set announces " + Number(conditions) +
                                      " conditions, but the section [" + conditionSection + "] holds " +
                                      Number(names.size()) + ".");
            for (size_t i = 0; i < conditions; ++i)
                set.Conditions.push_back({names[i], entry.Value(conditionSection, names[i])});
        }
        for (size_t a = 0; a < actions; ++a)
            set.Actions.push_back(entry.Action(KeywordSections::Action(section, a)));
        return set;
    }

    const KtaEntryReader& readEntry_;
    std::string source_;
};

// ---- storage checks ----------------------------------------------------------------------

class StorageChecker {
public:
    // Returns nothing when the document can be saved, else the sentence describing the first
    // problem found in this walk order.
    std::optional<std::string> Check(const TextAdventureDocument& document)
    {
        CheckLines(document.InitialText, "the welcome text");
        for (size_t i = 0; i < document.ErrorMsgs.size(); ++i)
            CheckLines(document.ErrorMsgs[i], "common error message " + Number(i + 1));
        CheckPairs(document.Vars, "the variable");
        for (size_t i = 0; i < document.InitialActions.size(); ++i)
            CheckAction(document.InitialActions[i], "initial action " + Number(i + 1));
        for (const TTAKeyword& keyword : document.Keywords)
            CheckKeyword(keyword);
        return problem_;
    }

private:
    // Only the first failure is kept, so the message always names the earliest problem in check
    // order.
    void Fail(const std::string& where, const std::string& reason)
    {
        if (!problem_)
            problem_ = "Cannot save " + where + ": " + reason + ".";
    }

    // Either character would split one stored value across two lines of the entry.
    static bool HasLineBreak(std::string_view text)
    {
        return text.find_first_of("\r\n") != std::string_view::npos;
    }

    void CheckText(std::string_view text, const std::string& where)
    {
        if (HasLineBreak(text))
            Fail(where, "it contains a line break");
    }

    void CheckLines(const StringList& lines, const std::string& where)
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (HasLineBreak(lines[i]))
                Fail(where, "line " + Number(i + 1) + " contains a line break");
        }
    }

    void CheckAction(const TTAAction& action, const std::string& where)
    {
        CheckText(action.Par[0], where);
        CheckText(action.Par[1], where);
    }

    void CheckActions(const std::vector<TTAAction>& actions, const std::string& what,
                      const std::string& owner)
    {
        for (size_t i = 0; i < actions.size(); ++i)
            CheckAction(actions[i], what + " " + Number(i + 1) + " of " + owner);
    }

    // Name=Value lines read back through a key list cut at the last "=".
    void CheckPairs(const std::vector<TTAValue>& pairs, const std::string& what,
                    const std::string& owner = "")
    {
        // The reasons follow from the key list being cut at the last "=". A leading "[" makes the
        // line read as a section header. With name "a" and value "b=c", the line "a=b=c" reads
        // back as name "a=b" and value "c".
        const std::string suffix = owner.empty() ? "" : " in " + owner;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const TTAValue& pair = pairs[i];
            const std::string where = what + " " + Quoted(pair.Name) + suffix;
            CheckText(pair.Name, where);
            CheckText(pair.Value, where);
            // An empty name cannot be quoted, so the pair is identified by its 1-based number.
            if (pair.Name.empty())
                Fail(what + " number " + Number(i + 1) + suffix, "its name is empty");
            else if (pair.Name.front() == '[')
                Fail(where, "its name begins with \"[\"");
            if (pair.Name.find('=') != std::string::npos)
                Fail(where, "its name contains \"=\"");
            if (pair.Value.find('=') != std::string::npos)
                Fail(where, "its value contains \"=\"");
            // Duplicates are compared exactly, case included; each repeat is checked against every
            // earlier pair.
            for (size_t j = 0; j < i; ++j) {
                if (pairs[j].Name == pair.Name)
                    Fail(where, "the name occurs twice, and only one value per name can be stored");
            }
        }
    }

    // Syntaxes, parameter entries and condition sets are numbered from 1 in the messages, unlike
    // the 0-based section names.
    void CheckKeyword(const TTAKeyword& keyword)
    {
        const std::string name = "keyword " + Quoted(keyword.KeyWord);
        CheckText(keyword.KeyWord, name);
        CheckLines(keyword.ErrorMsg, "the wrong-syntax message of " + name);
        for (size_t s = 0; s < keyword.Syntaxes.size(); ++s) {
            const TTASyntax& syntax = keyword.Syntaxes[s];
            const std::string syntaxName = "syntax " + Number(s + 1) + " of " + name;
            CheckText(syntax.Description, "the description of " + syntaxName);
            for (size_t p = 0; p < syntax.Parameters.size(); ++p) {
                const TTAParameters& parameters = syntax.Parameters[p];
                const std::string entryName = "parameter entry " + Number(p + 1) + " of " + syntaxName;
                for (const std::string& alternative : parameters.Alternatives)
                    CheckText(alternative, "an alternative of " + entryName);
                CheckActions(parameters.ElseActions, "else action", entryName);
                for (size_t c = 0; c < parameters.Conditions.size(); ++c) {
                    const std::string setName = "condition set " + Number(c + 1) + " of " + entryName;
                    CheckPairs(parameters.Conditions[c].Conditions, "the condition on", setName);
                    CheckActions(parameters.Conditions[c].Actions, "action", setName);
                }
            }
        }
    }

    std::optional<std::string> problem_;
};

// ---- archive -------------------------------------------------------------------------------

bool SetError(std::string* error, std::string text)
{
    // Writes the message only when the caller gave a place for it; always returns false so callers
    // can return its result directly.
    if (error)
        *error = std::move(text);
    return false;
}

} // namespace

// The counts in "main" tell the reader how many "e" and "k" entries to fetch. "ia" is written even
// when empty, while the reader asks for it only when Actions is above 0.
std::vector<KtaEntry> WriteTextAdventure(const TextAdventureDocument& document)
{
    std::vector<KtaEntry> entries;

    StringList main;
    writeConfigValue(main, "main", "Errors", Number(document.ErrorMsgs.size()));
    writeConfigValue(main, "main", "Keywords", Number(document.Keywords.size()));
    writeConfigValue(main, "main", "Actions", Number(document.InitialActions.size()));
    for (const TTAValue& var : document.Vars)
        writeConfigValue(main, "Var", var.Name, var.Value);
    entries.push_back({"main", std::move(main)});

    entries.push_back({"it", document.InitialText});

    StringList initialActions;
    for (size_t i = 0; i < document.InitialActions.size(); ++i)
        WriteAction(initialActions, Number(i), document.InitialActions[i]);
    entries.push_back({"ia", std::move(initialActions)});

    for (size_t i = 0; i < document.ErrorMsgs.size(); ++i)
        entries.push_back({"e" + Number(i), document.ErrorMsgs[i]});

    for (size_t i = 0; i < document.Keywords.size(); ++i) {
        entries.push_back({"ke" + Number(i), document.Keywords[i].ErrorMsg});
        entries.push_back({"k" + Number(i), WriteKeywordEntry(document.Keywords[i])});
    }
    return entries;
}

// The "main" section holds the keyword text and its syntax count; section s holds a syntax's
// description and its parameter-entry count, followed by its parameter entries.
StringList WriteKeywordEntry(const TTAKeyword& keyword)
{
    StringList list;
    writeConfigValue(list, "main", "Keyword", keyword.KeyWord);
    writeConfigValue(list, "main", "Syntaxes", Number(keyword.Syntaxes.size()));
    for (size_t s = 0; s < keyword.Syntaxes.size(); ++s) {
        const TTASyntax& syntax = keyword.Syntaxes[s];
        const std::string section = KeywordSections::Syntax(s);
        writeConfigValue(list, section, "Desc", syntax.Description);
        writeConfigValue(list, section, "Params", Number(syntax.Parameters.size()));
        for (size_t p = 0; p < syntax.Parameters.size(); ++p)
            WriteParameterEntry(list, KeywordSections::Entry(s, p), syntax.Parameters[p]);
    }
    return list;
}

KtaStoredPlace StoredPlace(const KtaPlace& place, const TextAdventureDocument& document)
{
    const auto item = static_cast<size_t>(std::max(place.item, 0));
    switch (place.part) {
    case KtaPlace::Part::WrongSyntaxMessage:
        return {"ke" + Number(static_cast<size_t>(place.keyword)), "", "", item + 1};
    case KtaPlace::Part::ErrorMessage:
        return {"e" + Number(item), "", "", 1};
    case KtaPlace::Part::WelcomeText:
        return {"it", "", "", item + 1};
    case KtaPlace::Part::InitialAction:
        return {"ia", Number(item), "Par0"};
    case KtaPlace::Part::Variable:
        return {"main", "Var", item < document.Vars.size() ? document.Vars[item].Name : ""};
    default:
        return KeywordPlace(place);
    }
}

TextAdventureDocument ReadTextAdventure(const KtaEntryReader& readEntry, std::string_view sourceName)
{
    return DocumentReader(readEntry, sourceName).Read();
}

std::optional<std::string> FindStorageProblem(const TextAdventureDocument& document)
{
    return StorageChecker().Check(document);
}

// The lambda adapts LoadFromArchive's error callback to the reader's bool-and-message form; any
// reported failure makes the read false.
TextAdventureLoadResult LoadTextAdventure(const std::filesystem::path& archive)
{
    TextAdventureLoadResult result;
    const std::string archiveName = archive.string();
    const KtaEntryReader fromArchive = [&](const std::string& entryName, StringList& lines,
                                           std::string& error) {
        bool read = true;
        // The editor's variant of the archive read words its failures for the user.
        LoadFromArchive(archiveName, entryName, lines, [&](const std::string& message) {
            read = false;
            error = message;
        });
        return read;
    };
    try {
        result.document = ReadTextAdventure(fromArchive, archiveName);
    } catch (const LoadError& failure) {
        std::error_code status;
        // The error_code overload keeps the status check from throwing. A path that is a regular
        // file but could not be read counts as damaged; anything else counts as missing. Only
        // LoadError is caught, and the document is reset so no partly read data is returned.
        result.status = std::filesystem::is_regular_file(archive, status)
                            ? TextAdventureLoadStatus::Damaged
                            : TextAdventureLoadStatus::FileMissing;
        result.document = {};
        result.error = failure.what();
    }
    return result;
}

bool SaveTextAdventure(const std::filesystem::path& archive, const TextAdventureDocument& document,
                       std::string* error)
{
    // The storage check runs first, so a document that could not be read back is refused before
    // the archive is touched.
    if (const std::optional<std::string> problem = FindStorageProblem(document))
        return SetError(error, *problem);

    const std::string archiveName = archive.string();
    const auto cannotSave = [&](const std::string& reason) {
        return SetError(error, "Cannot save " + Quoted(archiveName) + ": " + reason + ".");
    };

    std::vector<ArchiveEntry> entries;
    for (KtaEntry& entry : WriteTextAdventure(document))
        entries.push_back(TextEntry(std::move(entry.name), entry.lines));
    // A returned reason means the write failed; it is wrapped with the archive name and handed to
    // the caller through SetError.
    if (const std::optional<std::string> reason =
            WriteArchiveEntries(archiveName, std::move(entries), OtherEntries::Keep))
        return cannotSave(*reason);
    return true;
}

} // namespace kelvane
