/*
 * Loads a level's tree of key-value texts into level, area, object and script records, and turns a
 * level record back into that tree. A TreeSource fixes where the texts come from: files resolved
 * below the game folder, or entries of one archive opened once. The private Load helpers walk down
 * from lvl.rec through each A<i> folder's a.rec and its o<j> folders, read every file through the
 * public single-file readers, and attach the four scripts of each area and object. Required values
 * go through helpers that throw LoadError naming source, section and key, while optional keys use
 * the plain getters. The writers mirror the readers' section and key names into a map from
 * slash-separated relative paths to lines, writing each count before the sections it counts.
 */
#include "levelformat/level_files.h"

#include "common/archive.h"
#include "common/colors.h"
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/key_value.h"
#include "common/numbers.h"
#include "common/text_encoding.h"
#include "common/utf8.h"
#include "levelformat/action_kinds.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace kelvane {

namespace {

// Passed to ShowFatalError when a file of the folder form is absent or is a directory; the archive
// form uses the next message instead.
const std::string FolderFilesMissing =
    "There seem to be some files missing in the level folder. That is bad.";
const std::string ArchiveEntriesMissing =
    "There seem to be some files missing in the level archive. That is bad.";

// Folder arguments get a trailing "\" before a name is joined; an empty folder is the root of
// the tree (the archive's root, or the game folder).
std::string Join(std::string_view folder, std::string_view name)
{
    // A separator is added only when one is missing, so "A0" and "A0\" both give "A0\a.rec", and
    // an empty folder gives the name alone.
    std::string joined(folder);
    if (!joined.empty() && joined.back() != '\\' && joined.back() != '/')
        joined += '\\';
    joined += name;
    return joined;
}

std::string Numbered(std::string_view prefix, int32_t index)
{
    // Names of counted sections and folders: Numbered("o", 3) is "o3", and ReadActions
    // concatenates two of these for nested sections, as in "a1" + "c0" = "a1c0".
    return std::string(prefix) + std::to_string(index);
}

// Where the texts of the tree come from: files below the game folder, or entries of one archive,
// opened once for the whole tree.
class TreeSource {
public:
    // The folder form: both pointers stay null, so Load and Describe take the file branch; Read
    // needs the archive form because it dereferences reader_.
    TreeSource() = default;
    // The reader is opened here, once, from the archive path resolved against the game folder. The
    // archive is only pointed to, so it must outlive this source, as the caller's LevelArchive
    // does in every loader below.
    explicit TreeSource(const LevelArchive& archive)
        : archive_(&archive), reader_(std::make_unique<ArchiveReader>(ResolveGamePath(archive.Path).string()))
    {
    }

    // The text of one entry, or why it cannot be read.
    bool Read(const std::string& name, StringList& lines, std::string& reason) const
    {
        // Unlike Load, a failed read is handed back with its reason, so LoadLevelRecord can turn
        // it into a LoadError instead of a fatal message.
        return reader_->Read(name, lines, &reason);
    }

    // The text of one file or entry; a missing one ends the program with the game's message.
    StringList Load(const std::string& name) const
    {
        StringList lines;
        // In the archive form any failed read, not only a missing entry, ends in the archive
        // message, and no reason is kept.
        if (archive_) {
            if (!reader_->Read(name, lines))
                ShowFatalError(ArchiveEntriesMissing);
            return lines;
        }
        const std::filesystem::path path = ResolveGamePath(name);
        std::error_code ignored;
        // Absent paths and directories both count as missing. The error code only keeps these
        // checks from throwing, and a failed check reads as false.
        if (!std::filesystem::exists(path, ignored) || std::filesystem::is_directory(path, ignored))
            ShowFatalError(FolderFilesMissing);
        std::string reason;
        // Only a file that is present but fails to read becomes a LoadError; it names no section
        // or key, since none was reached.
        if (!ReadTextFile(path, lines, &reason))
            throw LoadError(name, "", "", "the file exists but cannot be read: " + reason);
        return lines;
    }

    // How load errors name a file or entry of this source.
    std::string Describe(const std::string& name) const
    {
        // For example, Path "lvl.arc" and name "A0\a.rec" give "lvl.arc (entry A0\a.rec)", while
        // the folder form gives the name unchanged.
        return archive_ ? archive_->Path + " (entry " + name + ")" : name;
    }

private:
    // Not owning; null selects the folder form.
    const LevelArchive* archive_ = nullptr;
    // Null in the folder form; otherwise it owns the one open archive used for all reads of the
    // tree.
    std::unique_ptr<ArchiveReader> reader_;
};

// ---------------------------------------------------------------------------------------------
// Value encodings. The required ones throw a LoadError naming source, section and key.

// A count below zero cannot be right; it is refused like a malformed number rather than read as
// "none", which would quietly drop what the file meant to hold.
int32_t RequiredCount(const StringList& list, std::string_view section, std::string_view key,
                      std::string_view source)
{
    const int32_t count = RequiredConfigInt(list, section, key, source);
    // Zero is accepted and gives empty lists in the loops that use the count.
    if (count < 0)
        throw LoadError(std::string(source), std::string(section), std::string(key),
                        "the count " + std::to_string(count) + " is negative");
    return count;
}

// Only the low byte of these values is stored: an out-of-range number wraps, it is not refused.
uint8_t RequiredByte(const StringList& list, std::string_view section, std::string_view key,
                     std::string_view source)
{
    // Casting through uint32_t first keeps the mask defined for negatives: 300 gives 44 (300 &
    // 0xFF) and -1 gives 255.
    return static_cast<uint8_t>(static_cast<uint32_t>(RequiredConfigInt(list, section, key, source)) & 0xFFu);
}

double RequiredReal(const StringList& list, std::string_view section, std::string_view key,
                    std::string_view source)
{
    const std::string value = getConfigValue(list, section, key);
    // An empty value counts as missing, the same as an absent key.
    if (value.empty())
        throw LoadError(std::string(source), std::string(section), std::string(key),
                        "the required number is missing");
    const std::optional<double> number = ParseDecimal(value);
    // The message quotes the value and the decimal separator in force, which is the regional one
    // FormatGeneralFloat also writes.
    if (!number)
        throw LoadError(std::string(source), std::string(section), std::string(key),
                        "\"" + value + "\" is not a number (the decimal separator is \"" +
                            std::string(1, DecimalSeparator()) + "\")");
    return *number;
}

char32_t RequiredCharacter(const StringList& list, std::string_view section, std::string_view key,
                           std::string_view source)
{
    const std::string value = getConfigValue(list, section, key);
    if (value.empty())
        throw LoadError(std::string(source), std::string(section), std::string(key),
                        "the required character is missing");
    // Only the first character counts, so "North" gives 'N'. A valid UTF-8 sequence gives its code
    // point, and an invalid first byte is taken as a raw byte value from 0 to 255, so a non-empty
    // value never fails here.
    const utf8::Decoded first = utf8::DecodeAt(value, 0);
    return first.valid ? first.codePoint : static_cast<unsigned char>(value[0]);
}

// getConfigInt, except that an empty or missing value gives fallback.
int32_t SoftIntOr(const StringList& list, std::string_view section, std::string_view key, int32_t fallback)
{
    // The emptiness check is a separate lookup ahead of getConfigInt's own, so only an absent or
    // empty value takes the fallback.
    if (getConfigValue(list, section, key).empty())
        return fallback;
    return getConfigInt(list, section, key);
}

bool Flag(const StringList& list, std::string_view section, std::string_view key)
{
    // The comparison is exact and case-sensitive: "True", "1" or a missing key all read false,
    // which matches the "true"/"false" the writers emit.
    return getConfigValue(list, section, key) == "true";
}

// The count-driven readers look a key up for every element they count, each a scan of the list
// without an index: quadratic in a long list (a level with thousands of variables, a script with
// thousands of actions). Short lists, the common case, are cheaper to scan than to index.
class IndexedWhenLong {
public:
    explicit IndexedWhenLong(const StringList& list)
    {
        constexpr size_t kLongList = 64;
        // Lists longer than 64 lines get an index held in scope_. It lasts exactly as long as this
        // object, so callers keep it as a named local for the whole read.
        if (list.size() > kLongList)
            scope_.emplace(list);
    }

private:
    // Empty for short lists.
    std::optional<ConfigIndexScope> scope_;
};

// Images and animation sets named by the level are opened later by the runtime, which no longer
// knows which file named them; a name that would leave the game folder is refused here, where
// the error can name its file.
void CheckDataFileName(std::string_view folder, const std::string& name, std::string_view source,
                       std::string_view section, std::string_view key)
{
    // An empty name means no file and is not checked.
    if (name.empty())
        return;
    try {
        // The resolved path is discarded, because the call serves only as the check. Its LoadError
        // is replaced by one naming this section and key; for example, folder "gfx" and name
        // "tree.png" are checked as "gfx\tree.png".
        ResolveDataPath(Join(folder, name), source);
    } catch (const LoadError&) {
        throw LoadError(std::string(source), std::string(section), std::string(key),
                        "the file name \"" + name + "\" leads out of the game folder");
    }
}

} // namespace

std::string ReadSoundName(const StringList& List, std::string_view Key, std::string_view SourceName)
{
    std::string name = getConfigValue(List, "main", Key);
    // Sound names are checked below "snd", and an empty or missing key returns an empty name
    // without error.
    CheckDataFileName("snd", name, SourceName, "main", Key);
    return name;
}

namespace {

// ---------------------------------------------------------------------------------------------
// The tree.

TCActions LoadScript(const TreeSource& source, const std::string& name)
{
    const StringList list = source.Load(name);
    // Errors inside the script name it through Describe, so an archive entry reads as "<archive>
    // (entry <name>)".
    return ReadActions(list, source.Describe(name));
}

TCObjectRecord LoadObject(const TreeSource& source, std::string_view folder)
{
    const std::string fileName = Join(folder, "o.rec");
    TCObjectRecord object = ReadObjectFile(source.Load(fileName), source.Describe(fileName));
    // The record file is read before the four scripts, and all five must exist: a missing script
    // is as fatal as a missing o.rec.
    object.OnInteract = LoadScript(source, Join(folder, "OI.act"));
    object.OnActivate = LoadScript(source, Join(folder, "OA.act"));
    object.OnCollision = LoadScript(source, Join(folder, "OC.act"));
    object.IdleActions = LoadScript(source, Join(folder, "IA.act"));
    return object;
}

TCAreaRecord LoadArea(const TreeSource& source, std::string_view folder)
{
    const std::string fileName = Join(folder, "a.rec");
    AreaFileContent content = ReadAreaFile(source.Load(fileName), source.Describe(fileName));
    TCAreaRecord& area = content.Area;
    // Areas use the same four script names as objects, stored here as the area's global scripts.
    area.GlobalOnCollision = LoadScript(source, Join(folder, "OC.act"));
    area.GlobalOnActivate = LoadScript(source, Join(folder, "OA.act"));
    area.GlobalOnInteract = LoadScript(source, Join(folder, "OI.act"));
    area.InitialActions = LoadScript(source, Join(folder, "IA.act"));

    // Object folders are numbered from 0 without gaps. ObjectCount 2 loads "<folder>\o0" and
    // "<folder>\o1", and a missing one ends the program through Load.
    for (int32_t j = 0; j < content.ObjectCount; ++j)
        area.Objects.push_back(LoadObject(source, Join(folder, Numbered("o", j))));
    // area refers into content, so it is moved out explicitly; a plain return would copy the whole
    // area with its objects.
    return std::move(area);
}

TCLevelRecord ReadLevel(const TreeSource& source, const StringList& list, const std::string& file,
                        std::string_view root)
{
    LevelFileContent content = ReadLevelFile(list, file);
    for (int32_t i = 0; i < content.AreaCount; ++i)
        content.Level.Areas.push_back(LoadArea(source, Join(root, Numbered("A", i))));
    return std::move(content.Level);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [loaders]

TCLevelRecord LoadLevelRecord(std::string_view LevelFolder)
{
    // Folder form: a missing lvl.rec ends the program through Load, unlike the archive form below,
    // which throws.
    const TreeSource source;
    const std::string fileName = Join(LevelFolder, "lvl.rec");
    const StringList list = source.Load(fileName);
    // The list is read by the caller, not by ReadLevel, so that the archive overload can read its
    // level file with its own error handling.
    return ReadLevel(source, list, source.Describe(fileName), LevelFolder);
}

TCLevelRecord LoadLevelRecord(const LevelArchive& Archive)
{
    std::error_code ignored;
    const std::filesystem::path path = ResolveGamePath(Archive.Path);
    // This check comes before the TreeSource, whose constructor opens the archive, so a missing
    // archive gets the game's message before any reader touches it.
    if (!std::filesystem::exists(path, ignored))
        ShowFatalError("The level file " + Archive.Path + " does not seem to exist. This is very bad.");

    const TreeSource source(Archive);
    const std::string fileName = "lvl.rec";
    StringList list;
    std::string reason;
    // Without its level file an archive is no level at all; say why rather than failing later
    // on the first key of an empty list.
    if (!source.Read(fileName, list, reason))
        throw LoadError(source.Describe(fileName), "", "", reason);
    // Entry names are relative to the archive's root, so the root passed for area folders is
    // empty.
    return ReadLevel(source, list, source.Describe(fileName), "");
}

TCAreaRecord LoadAreaRecord(std::string_view AreaFolder)
{
    // AreaFolder already includes the level folder, e.g. "lvl\1\A0", because the folder form
    // resolves names against the game folder.
    return LoadArea(TreeSource(), AreaFolder);
}

TCAreaRecord LoadAreaRecord(const LevelArchive& Archive, std::string_view AreaFolder)
{
    // Each such call opens the archive anew, whereas LoadLevelRecord opens it once for the whole
    // level.
    return LoadArea(TreeSource(Archive), AreaFolder);
}

TCObjectRecord LoadObjectRecord(std::string_view ObjectFolder)
{
    return LoadObject(TreeSource(), ObjectFolder);
}

TCObjectRecord LoadObjectRecord(const LevelArchive& Archive, std::string_view ObjectFolder)
{
    return LoadObject(TreeSource(Archive), ObjectFolder);
}

TCActions LoadActions(std::string_view ScriptFile)
{
    // ScriptFile is used as given, with no folder joined to it.
    return LoadScript(TreeSource(), std::string(ScriptFile));
}

TCActions LoadActions(const LevelArchive& Archive, std::string_view ScriptEntry)
{
    return LoadScript(TreeSource(Archive), std::string(ScriptEntry));
}

// ---------------------------------------------------------------------------------------------
// [single files]

LevelFileContent ReadLevelFile(const StringList& List, std::string_view SourceName)
{
    // Kept alive until return so every lookup below can use the index.
    const IndexedWhenLong indexed(List);
    LevelFileContent content;
    TCLevelRecord& level = content.Level;
    // The required keys are read in this order, so a file that lacks several of them reports Areas
    // first.
    content.AreaCount = RequiredCount(List, "main", "Areas", SourceName);
    level.DefaultArea = RequiredConfigInt(List, "main", "DefaultArea", SourceName);
    level.DefaultSpawnPoint = RequiredConfigInt(List, "main", "DefaultSpawn", SourceName);
    // Music is optional: it is empty when absent and is checked below "snd" when present.
    level.Music = ReadSoundName(List, "Music", SourceName);

    // A key listed twice gives two variables, both with the value of its last line.
    for (const std::string& name : getConfigSection(List, "Values"))
        level.Values.push_back({name, getConfigValue(List, "Values", name)});
    return content;
}

AreaFileContent ReadAreaFile(const StringList& List, std::string_view SourceName)
{
    const IndexedWhenLong indexed(List);
    AreaFileContent content;
    TCAreaRecord& area = content.Area;
    // ID and Name are optional and read as empty when absent.
    area.ID = getConfigValue(List, "main", "ID");
    content.ObjectCount = RequiredCount(List, "main", "Objects", SourceName);
    const int32_t spawns = RequiredCount(List, "main", "Spawns", SourceName);

    // Counts come from the file: the arrays grow with each element actually read, so a count
    // beyond the sections present fails on the first missing one instead of allocating.
    for (int32_t n = 0; n < spawns; ++n) {
        // Spawn sections are "s0", "s1", and so on: X and Y are reals, Z is an integer and D is a
        // single character.
        const std::string section = Numbered("s", n);
        TCSpawnPoint spawn;
        spawn.ID = getConfigValue(List, section, "ID");
        spawn.Pos.X = RequiredReal(List, section, "X", SourceName);
        spawn.Pos.Y = RequiredReal(List, section, "Y", SourceName);
        spawn.Pos.Z = RequiredConfigInt(List, section, "Z", SourceName);
        spawn.Direction = RequiredCharacter(List, section, "D", SourceName);
        area.SpawnPoints.push_back(std::move(spawn));
    }
    // The background keys are in section "BG" of this same list.
    area.Background = ReadBackground(List, SourceName);
    area.Music = ReadSoundName(List, "Music", SourceName);
    area.Name = getConfigValue(List, "main", "Name");
    return content;
}

TCObjectRecord ReadObjectFile(const StringList& List, std::string_view SourceName)
{
    TCObjectRecord object;
    object.ID = getConfigValue(List, "main", "ID");
    object.Width = RequiredConfigInt(List, "main", "W", SourceName);
    object.Height = RequiredConfigInt(List, "main", "H", SourceName);
    object.Pos.X = RequiredReal(List, "main", "PX", SourceName);
    object.Pos.Y = RequiredReal(List, "main", "PY", SourceName);
    object.Pos.Z = RequiredConfigInt(List, "main", "PZ", SourceName);
    // The collision rectangle defaults to the whole object: with W 32, H 48 and no C keys it is 0,
    // 0, 32, 48. Right and Bottom fall back to the width and height read above, so W and H must be
    // read first.
    object.CollisionRect.Left = SoftIntOr(List, "main", "CL", 0);
    object.CollisionRect.Top = SoftIntOr(List, "main", "CT", 0);
    object.CollisionRect.Right = SoftIntOr(List, "main", "CR", object.Width);
    object.CollisionRect.Bottom = SoftIntOr(List, "main", "CB", object.Height);
    object.Texture = getConfigValue(List, "main", "Tex");
    CheckDataFileName("gfx", object.Texture, SourceName, "main", "Tex");
    object.Animations = getConfigValue(List, "main", "Anims");
    CheckDataFileName("ani", object.Animations, SourceName, "main", "Anims");
    object.DefaultAnim = RequiredConfigInt(List, "main", "DefAnim", SourceName);
    // Zero, negative values and NaN all fail fps > 0 and take DefaultObjectFPS instead.
    const double fps = getConfigFloat(List, "main", "DefFPS");
    object.DefaultFPS = fps > 0 ? fps : DefaultObjectFPS;
    // Only the low byte is kept, and it is cast as it is, so a Type of 257 is stored as ordinal 1.
    object.EntityType = static_cast<TCEntityType>(RequiredByte(List, "main", "Type", SourceName));
    object.IdleLoop = Flag(List, "main", "IdleLoop");
    object.Sound = ReadSoundName(List, "Sound", SourceName);
    // An omitted SoundRange reads as DefaultSoundRange, which is why the writer leaves the key out
    // for that value.
    object.SoundRange = SoftIntOr(List, "main", "SoundRange", DefaultSoundRange);
    object.Name = getConfigValue(List, "main", "Name");
    return object;
}

// ---------------------------------------------------------------------------------------------
// [section readers and writers]

TCActions ReadActions(const StringList& List, std::string_view SourceName)
{
    const IndexedWhenLong indexed(List);
    TCActions script;
    // Both counts are read before any section, so a negative or malformed count fails before any
    // element is read.
    const int32_t alts = RequiredCount(List, "main", "Alts", SourceName);
    const int32_t elses = RequiredCount(List, "main", "Elses", SourceName);

    // As for every count of the files: grow per element read, never size up front.
    for (int32_t k = 0; k < elses; ++k)
        script.ElseActions.push_back(ReadAction(List, Numbered("e", k), SourceName));

    for (int32_t i = 0; i < alts; ++i) {
        // Nested names join the alt's name with the element's: alt "a1" gives condition "a1c0" and
        // action "a1a2". Alt names are "a" followed by digits only, so "a1a2" cannot collide with
        // an alt section.
        const std::string alt = Numbered("a", i);
        const int32_t conditions = RequiredCount(List, alt, "Conditions", SourceName);
        const int32_t actions = RequiredCount(List, alt, "Actions", SourceName);
        TCConditionSet set;
        for (int32_t k = 0; k < conditions; ++k)
            set.Conditions.push_back(ReadCondition(List, alt + Numbered("c", k), SourceName));
        for (int32_t k = 0; k < actions; ++k)
            set.Actions.push_back(ReadAction(List, alt + Numbered("a", k), SourceName));
        script.Alts.push_back(std::move(set));
    }
    return script;
}

namespace {

// The keys an action of each kind carries in its section come from the one table of kinds, so
// reading, writing and the editor's forms never disagree about a kind. Kinds without arguments
// and ordinals outside the table fall back to otherwise.
unsigned KeysOf(TCActionType type, unsigned otherwise)
{
    // NoActionKeys doubles as the "not found" answer, so a kind listed with no keys and an ordinal
    // outside the table both get otherwise.
    const unsigned keys = ActionKeysOf(type, NoActionKeys);
    return keys != NoActionKeys ? keys : otherwise;
}

} // namespace

TCAction ReadAction(const StringList& List, std::string_view Section, std::string_view SourceName)
{
    TCAction action;
    // The ordinal is kept even when it names no kind.
    action.AType = static_cast<TCActionType>(RequiredByte(List, Section, "Action", SourceName));
    // Ordinals outside the enumeration (and the kinds without arguments) read every key.
    const unsigned keys = KeysOf(action.AType, AllActionKeys);
    if (keys & ActionKeyID)
        action.ObjectID = getConfigValue(List, Section, "ID");
    if (keys & ActionKeyS1)
        action.ValueS1 = getConfigValue(List, Section, "S1");
    if (keys & ActionKeyS2)
        action.ValueS2 = getConfigValue(List, Section, "S2");
    if (keys & ActionKeyD)
        action.ValueD = getConfigFloat(List, Section, "D");
    if (keys & ActionKeyP) {
        // PX and PY travel together under the single P bit.
        action.ValueP.X = getConfigInt(List, Section, "PX");
        action.ValueP.Y = getConfigInt(List, Section, "PY");
    }
    if (keys & ActionKeyI)
        action.ValueI = getConfigInt(List, Section, "I");
    return action;
}

TCCondition ReadCondition(const StringList& List, std::string_view Section, std::string_view SourceName)
{
    TCCondition condition;
    condition.CType = static_cast<TCConditionType>(RequiredByte(List, Section, "Condition", SourceName));
    // Only four kinds carry arguments; every other ordinal, known or not, reads just the kind.
    switch (condition.CType) {
    case ccQuiz:
        condition.D = getConfigFloat(List, Section, "D");
        break;
    case ccValue:
    case ccVisibility:
    case ccItem:
        condition.S1 = getConfigValue(List, Section, "S1");
        condition.S2 = getConfigValue(List, Section, "S2");
        break;
    default:
        break;
    }
    return condition;
}

TCBackground ReadBackground(const StringList& List, std::string_view SourceName)
{
    TCBackground background;
    // Tex may be empty, and a non-empty name must stay inside "gfx".
    background.Texture = getConfigValue(List, "BG", "Tex");
    CheckDataFileName("gfx", background.Texture, SourceName, "BG", "Tex");
    // TransCol is optional text decoded by HTMLToColor; ColourText below writes it back in
    // "#RRGGBB" form.
    background.TransColor = HTMLToColor(getConfigValue(List, "BG", "TransCol"));
    // Each channel keeps only the low byte of its integer.
    background.BGColor.r = RequiredByte(List, "BG", "ColR", SourceName);
    background.BGColor.g = RequiredByte(List, "BG", "ColG", SourceName);
    background.BGColor.b = RequiredByte(List, "BG", "ColB", SourceName);
    background.BGCenter = Flag(List, "BG", "Center");
    background.BGTile = Flag(List, "BG", "Tile");
    background.BGTransparent = Flag(List, "BG", "Trans");
    background.UseImage = Flag(List, "BG", "UseImage");
    // The tile counts are required integers, unlike the four flags above, which read false when
    // absent.
    background.BGTiles.X = RequiredConfigInt(List, "BG", "TilesX", SourceName);
    background.BGTiles.Y = RequiredConfigInt(List, "BG", "TilesY", SourceName);
    return background;
}

void WriteAction(const TCAction& A, std::string_view Section, StringList& List)
{
    // The kind is always written, even for kinds that carry no other keys.
    writeConfigInt(List, Section, "Action", A.AType);
    // caArrest, caRelease, caFinish and unknown ordinals carry no arguments.
    const unsigned keys = KeysOf(A.AType, NoActionKeys);
    if (keys & ActionKeyID)
        writeConfigValue(List, Section, "ID", A.ObjectID);
    if (keys & ActionKeyS1)
        writeConfigValue(List, Section, "S1", A.ValueS1);
    if (keys & ActionKeyS2)
        writeConfigValue(List, Section, "S2", A.ValueS2);
    if (keys & ActionKeyP) {
        writeConfigInt(List, Section, "PX", A.ValueP.X);
        writeConfigInt(List, Section, "PY", A.ValueP.Y);
    }
    if (keys & ActionKeyD)
        writeConfigValue(List, Section, "D", FormatGeneralFloat(A.ValueD));
    if (keys & ActionKeyI)
        writeConfigInt(List, Section, "I", A.ValueI);
}

void WriteCondition(const TCCondition& C, std::string_view Section, StringList& List)
{
    writeConfigInt(List, Section, "Condition", C.CType);
    // Mirrors ReadCondition case for case, so the same keys are written as are read.
    switch (C.CType) {
    case ccQuiz:
        writeConfigValue(List, Section, "D", FormatGeneralFloat(C.D));
        break;
    case ccValue:
    case ccVisibility:
    case ccItem:
        writeConfigValue(List, Section, "S1", C.S1);
        writeConfigValue(List, Section, "S2", C.S2);
        break;
    default:
        break;
    }
}

std::string FormatGeneralFloat(double Value)
{
    // NaN and infinities get fixed words, because the code below needs an 'e' in the text to split
    // at.
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value > 0 ? "INF" : "-INF";
    // Zero, including negative zero, which compares equal to it, is written as plain "0".
    if (Value == 0)
        return "0";

    // The shortest digits that read back to the same double; the exponent of that form decides
    // between fixed and scientific notation.
    char buffer[64];
    // Without a precision, to_chars gives the shortest round-trip digits. For example, 20.0 gives
    // "2e+01" (exponent 1, so fixed "20"), 1e20 gives "1e+20" (exponent 20, so "1E20") and 1.5e-7
    // gives "1.5e-07", which becomes "1.5E-7".
    const auto scientific =
        std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::scientific);
    std::string text(buffer, scientific.ptr);
    const size_t e = text.find('e');
    // atoi reads the signed exponent after the 'e', accepting "+01" and "-07" alike.
    const int exponent = std::atoi(text.c_str() + e + 1);
    if (exponent >= -5 && exponent <= 14) {
        const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed);
        // The fixed form is also shortest round-trip, so 0.5 gives "0.5" with no padding digits.
        text.assign(buffer, fixed.ptr);
    } else {
        // The mantissa is kept as produced, while the exponent loses its plus sign and leading
        // zeros.
        text = text.substr(0, e) + "E" + std::to_string(exponent);
    }
    // The separator is swapped in both notations, so under a comma setting 0.5 becomes "0,5".
    for (char& c : text) {
        if (c == '.')
            c = DecimalSeparator();
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Writing a whole level tree

namespace {

void WriteScriptFile(LevelFiles& tree, const std::string& path, const TCActions& script)
{
    // operator[] creates the list on first use, and every key of this path lands in that one list.
    StringList& list = tree[path];
    // Counts are written first, in the order ReadActions reads them, and each section name is
    // built the way ReadActions builds it.
    writeConfigInt(list, "main", "Alts", static_cast<int64_t>(script.Alts.size()));
    writeConfigInt(list, "main", "Elses", static_cast<int64_t>(script.ElseActions.size()));
    for (size_t k = 0; k < script.ElseActions.size(); ++k)
        WriteAction(script.ElseActions[k], "e" + std::to_string(k), list);
    for (size_t i = 0; i < script.Alts.size(); ++i) {
        const std::string alt = "a" + std::to_string(i);
        const TCConditionSet& set = script.Alts[i];
        writeConfigInt(list, alt, "Conditions", static_cast<int64_t>(set.Conditions.size()));
        writeConfigInt(list, alt, "Actions", static_cast<int64_t>(set.Actions.size()));
        for (size_t k = 0; k < set.Conditions.size(); ++k)
            WriteCondition(set.Conditions[k], alt + "c" + std::to_string(k), list);
        for (size_t k = 0; k < set.Actions.size(); ++k)
            WriteAction(set.Actions[k], alt + "a" + std::to_string(k), list);
    }
}

std::string ColourText(TColor colour)
{
    char text[8];
    // Red comes from the low byte and blue from the third, so 0x4080FF gives "#FF8040". The 8
    // bytes hold exactly "#", six hex digits and the terminator.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

void WriteObjectFiles(LevelFiles& tree, const std::string& folder, const TCObjectRecord& o)
{
    // folder ends in "/", e.g. "A0/o3/", giving "A0/o3/o.rec"; these slash paths are the map keys,
    // not the backslash names the loaders join.
    StringList& list = tree[folder + "o.rec"];
    writeConfigValue(list, "main", "ID", o.ID);
    writeConfigInt(list, "main", "W", o.Width);
    writeConfigInt(list, "main", "H", o.Height);
    writeConfigValue(list, "main", "PX", FormatGeneralFloat(o.Pos.X));
    writeConfigValue(list, "main", "PY", FormatGeneralFloat(o.Pos.Y));
    writeConfigInt(list, "main", "PZ", o.Pos.Z);
    // The collision rectangle is always written in full, so a reader never falls back to the width
    // and height for it.
    writeConfigInt(list, "main", "CL", o.CollisionRect.Left);
    writeConfigInt(list, "main", "CT", o.CollisionRect.Top);
    writeConfigInt(list, "main", "CR", o.CollisionRect.Right);
    writeConfigInt(list, "main", "CB", o.CollisionRect.Bottom);
    writeConfigValue(list, "main", "Tex", o.Texture);
    writeConfigValue(list, "main", "Anims", o.Animations);
    writeConfigInt(list, "main", "DefAnim", o.DefaultAnim);
    writeConfigValue(list, "main", "DefFPS", FormatGeneralFloat(o.DefaultFPS));
    writeConfigInt(list, "main", "Type", o.EntityType);
    // Written as the exact "true"/"false" that Flag compares against.
    writeConfigValue(list, "main", "IdleLoop", o.IdleLoop ? "true" : "false");
    // Written only when set, so the files of a level without sound stay as they were.
    if (!o.Sound.empty())
        writeConfigValue(list, "main", "Sound", o.Sound);
    // Leaving out the default is lossless, because SoftIntOr restores DefaultSoundRange when the
    // key is absent.
    if (o.SoundRange != DefaultSoundRange)
        writeConfigInt(list, "main", "SoundRange", o.SoundRange);
    if (!o.Name.empty())
        writeConfigValue(list, "main", "Name", o.Name);
    // The four scripts become sibling files of o.rec in the object folder.
    WriteScriptFile(tree, folder + "OI.act", o.OnInteract);
    WriteScriptFile(tree, folder + "OA.act", o.OnActivate);
    WriteScriptFile(tree, folder + "OC.act", o.OnCollision);
    WriteScriptFile(tree, folder + "IA.act", o.IdleActions);
}

void WriteAreaFiles(LevelFiles& tree, const std::string& folder, const TCAreaRecord& area)
{
    StringList& list = tree[folder + "a.rec"];
    writeConfigValue(list, "main", "ID", area.ID);
    // The counts are taken from the vector sizes, so they always match the s<n> sections and o<j>
    // folders written below.
    writeConfigInt(list, "main", "Objects", static_cast<int64_t>(area.Objects.size()));
    writeConfigInt(list, "main", "Spawns", static_cast<int64_t>(area.SpawnPoints.size()));
    if (!area.Music.empty())
        writeConfigValue(list, "main", "Music", area.Music);
    if (!area.Name.empty())
        writeConfigValue(list, "main", "Name", area.Name);
    for (size_t n = 0; n < area.SpawnPoints.size(); ++n) {
        const TCSpawnPoint& s = area.SpawnPoints[n];
        const std::string section = "s" + std::to_string(n);
        writeConfigValue(list, section, "ID", s.ID);
        writeConfigValue(list, section, "X", FormatGeneralFloat(s.Pos.X));
        writeConfigValue(list, section, "Y", FormatGeneralFloat(s.Pos.Y));
        writeConfigInt(list, section, "Z", s.Pos.Z);
        writeConfigValue(list, section, "D", std::string(1, static_cast<char>(s.Direction)));
    }
    const TCBackground& bg = area.Background;
    writeConfigValue(list, "BG", "Tex", bg.Texture);
    // TransCol is always written, even when UseImage is false.
    writeConfigValue(list, "BG", "TransCol", ColourText(bg.TransColor));
    writeConfigInt(list, "BG", "ColR", bg.BGColor.r);
    writeConfigInt(list, "BG", "ColG", bg.BGColor.g);
    writeConfigInt(list, "BG", "ColB", bg.BGColor.b);
    // Gives the same exact words that Flag reads back.
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    writeConfigValue(list, "BG", "Center", flag(bg.BGCenter));
    writeConfigValue(list, "BG", "Tile", flag(bg.BGTile));
    writeConfigValue(list, "BG", "Trans", flag(bg.BGTransparent));
    writeConfigValue(list, "BG", "UseImage", flag(bg.UseImage));
    writeConfigInt(list, "BG", "TilesX", bg.BGTiles.X);
    writeConfigInt(list, "BG", "TilesY", bg.BGTiles.Y);
    WriteScriptFile(tree, folder + "OC.act", area.GlobalOnCollision);
    WriteScriptFile(tree, folder + "OA.act", area.GlobalOnActivate);
    WriteScriptFile(tree, folder + "OI.act", area.GlobalOnInteract);
    WriteScriptFile(tree, folder + "IA.act", area.InitialActions);
    // Object folders nest under the area's, so "A0/" plus "o3/" gives "A0/o3/".
    for (size_t j = 0; j < area.Objects.size(); ++j)
        WriteObjectFiles(tree, folder + "o" + std::to_string(j) + "/", area.Objects[j]);
}

} // namespace

LevelFiles WriteLevelFiles(const TCLevelRecord& level)
{
    LevelFiles tree;
    // std::map keeps the paths in byte order, so uppercase area paths such as "A0/a.rec" sort
    // before "lvl.rec", and "A10/" sorts before "A2/".
    StringList& list = tree["lvl.rec"];
    writeConfigInt(list, "main", "Areas", static_cast<int64_t>(level.Areas.size()));
    writeConfigInt(list, "main", "DefaultArea", level.DefaultArea);
    writeConfigInt(list, "main", "DefaultSpawn", level.DefaultSpawnPoint);
    if (!level.Music.empty())
        writeConfigValue(list, "main", "Music", level.Music);
    // Values are written in record order, each under its own name as a key of section Values.
    for (const TCValue& value : level.Values)
        writeConfigValue(list, "Values", value.Name, value.Value);
    for (size_t i = 0; i < level.Areas.size(); ++i)
        WriteAreaFiles(tree, "A" + std::to_string(i) + "/", level.Areas[i]);
    return tree;
}

} // namespace kelvane
