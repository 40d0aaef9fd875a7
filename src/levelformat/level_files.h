#pragma once
// The level definition files: a tree of INI-style texts (level file "lvl.rec", area folders
// A0, A1, … with "a.rec", object folders o0, o1, … with "o.rec", and the scripts "OC.act",
// "OA.act", "OI.act", "IA.act" in each), lying open in the level folder or packed with the same
// relative paths into the archive "lvl.arc".
//
// Failures: a missing file or archive entry ends the program through ShowFatalError with the
// game's own message; a required value (integer, real, character) that is missing or malformed
// throws LoadError naming file, section and key. Either way no partly filled record escapes.
//
// Sections: [loaders] [single files] [section readers and writers]

#include "common/key_value.h"
#include "levelformat/data_model.h"

#include <map>
#include <string>
#include <string_view>

namespace kelvane {

// ---------------------------------------------------------------------------------------------
// [loaders]
// Paths are game paths (backslashes, relative to the game folder, or absolute). A folder gets
// a trailing "\" before names are joined to it.

// Selects the archive form: entries are read from the archive at Path (a "lvl.arc") instead of
// files. Entry names are the tree's relative paths joined with backslashes ("A0\o3\OC.act").
struct LevelArchive {
    std::string Path;
};

// The whole level from the level folder (which holds "lvl.rec").
TCLevelRecord LoadLevelRecord(std::string_view LevelFolder);
// The whole level from an archive; a missing archive is fatal.
TCLevelRecord LoadLevelRecord(const LevelArchive& Archive);

// AreaFolder is "A" + index below the level folder, or inside the archive.
TCAreaRecord LoadAreaRecord(std::string_view AreaFolder);
TCAreaRecord LoadAreaRecord(const LevelArchive& Archive, std::string_view AreaFolder);

// ObjectFolder is the area folder + "o" + index.
TCObjectRecord LoadObjectRecord(std::string_view ObjectFolder);
TCObjectRecord LoadObjectRecord(const LevelArchive& Archive, std::string_view ObjectFolder);

// One ".act" script file or entry.
TCActions LoadActions(std::string_view ScriptFile);
TCActions LoadActions(const LevelArchive& Archive, std::string_view ScriptEntry);

// ---------------------------------------------------------------------------------------------
// [single files]
// The keys of one file of the tree, without the files it leads to. The loaders read every file
// through these, and so does the whole-game check, which walks the tree itself so that one bad
// file does not hide the others. SourceName names the file in load errors.

// "lvl.rec": the level without its areas, and how many area folders it names.
struct LevelFileContent {
    TCLevelRecord Level; // Areas empty
    int32_t AreaCount = 0;
};
LevelFileContent ReadLevelFile(const StringList& List, std::string_view SourceName);

// "a.rec": the area without its scripts and objects, and how many object folders it names.
struct AreaFileContent {
    TCAreaRecord Area; // Objects and the four scripts empty
    int32_t ObjectCount = 0;
};
AreaFileContent ReadAreaFile(const StringList& List, std::string_view SourceName);

// "o.rec": the object without its four scripts.
TCObjectRecord ReadObjectFile(const StringList& List, std::string_view SourceName);

// A sound file's name from [main] Key (empty when missing): "Music" of "lvl.rec" and "a.rec",
// "Sound" of "o.rec", "Music" of level 1's "sound.rec". A name that leads out of the game
// folder throws LoadError.
std::string ReadSoundName(const StringList& List, std::string_view Key, std::string_view SourceName);
// Level 1 names its music in this file beside its text adventure (which has no place for it).
inline constexpr const char* LevelOneSoundFile = "lvl\\1\\sound.rec";

// ---------------------------------------------------------------------------------------------
// [section readers and writers]
// SourceName names the text the list came from in load errors (a file, an archive entry, a
// save entry).

// A script file's content (sections main, a<i>, a<i>c<k>, a<i>a<k>, e<k>).
TCActions ReadActions(const StringList& List, std::string_view SourceName);

// Reads "Action" and then only the keys its type uses; types without arguments and ordinals
// outside the enumeration read all seven argument keys. The ordinal is kept as it is.
TCAction ReadAction(const StringList& List, std::string_view Section, std::string_view SourceName);
// Reads "Condition", then "D" for ccQuiz or "S1", "S2" for the other three kinds.
TCCondition ReadCondition(const StringList& List, std::string_view Section, std::string_view SourceName);
// Section "BG" of an area file.
TCBackground ReadBackground(const StringList& List, std::string_view SourceName);

// Write the keys ReadAction/ReadCondition read back for the type, into Section (created when
// missing). Reals use the general float form of FormatGeneralFloat.
void WriteAction(const TCAction& A, std::string_view Section, StringList& List);
void WriteCondition(const TCCondition& C, std::string_view Section, StringList& List);

// A level as the files of its folder form (or the entries of its "lvl.arc"): relative path with
// forward slashes ("lvl.rec", "A0/a.rec", "A0/o3/OI.act", ...) -> the file's lines, in path order.
// What the loaders read back equals the record, for every key the readers know.
using LevelFiles = std::map<std::string, StringList>;
LevelFiles WriteLevelFiles(const TCLevelRecord& level);

// The general float form of written reals: fixed notation for exponents from -5 to 14, else
// "d.dddE±x"; the regional decimal separator; as few digits as read back to the same double
// (so 20.0 is "20" and 0.5 is "0.5" or "0,5").
std::string FormatGeneralFloat(double Value);

} // namespace kelvane
