// The adventure levels of the whole-game check: every file of the tree read by the game's own
// readers, then every reference the scripts make resolved as the running game resolves it.

#include "check/check_context.h"
#include "check/walk_reach.h"
#include "common/archive.h"
#include "common/files.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "common/text_encoding.h"
#include "levelformat/animation_set.h"
#include "levelformat/level_files.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace kelvane::check {

namespace {

// The four scripts read from every area and object folder, in this order. ReadScripts drops any
// that cannot be read or parsed, so a script's position in the resulting vector does not tell
// which file it is; code that needs a particular script matches its file name instead.
constexpr const char* kScriptFiles[] = {"OC.act", "OA.act", "OI.act", "IA.act"};
// The actor ID scripts name the player by.
constexpr std::string_view kPlayerActor = "$Player";

// Wraps text in double quotes for diagnostics. Quote marks inside the text are left as they are.
std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// One script as read, with the text its places are found in.
struct CheckedScript {
    // Keeps the path and lines of the script so that LineOf can point each diagnostic at the key
    // that caused it.
    CheckedText text;
    TCActions script;
};

// An object file that was read and parsed, together with the scripts of its folder. Objects that
// fail to parse are never built, so every CheckedObject holds a valid record.
struct CheckedObject {
    CheckedText text; // o.rec
    TCObjectRecord record;
    std::vector<CheckedScript> scripts;
    // Points into animationSets_. The entries of a std::map do not move and are never erased, so
    // the pointer stays valid for as long as the checker lives.
    const TAnimationSet* animations = nullptr; // when the object has a readable set
};

// An area file that was read and parsed, with its own scripts and the objects that were read.
// Object k of the vector need not come from folder "o<k>" when an earlier object failed to parse.
struct CheckedArea {
    CheckedText text; // a.rec
    TCAreaRecord area;
    std::vector<CheckedScript> scripts;
    std::vector<CheckedObject> objects;
};

// A place in a script: its file and line, for the diagnostics of what it refers to.
struct ScriptPlace {
    const CheckedText* text;
    size_t line;
};

// Checks one level in a single pass. Diagnostics go to the shared Report, and no state is kept
// from one Run to the next.
class LevelChecker {
public:
    // report and facts are held by reference and must outlive the checker. folder is a game path,
    // resolved through FindGameFile and ResolveGamePath, and memory is null when the level is
    // checked from disk.
    LevelChecker(Report& report, const GameFacts& facts, std::string folder, const LevelFiles* memory)
        : report_(report), facts_(facts), folder_(std::move(folder)), memory_(memory)
    {
    }

    // The order matters. archive_ must be set before any tree read. The player box and item list
    // must exist before CheckArea uses them. CheckDefaults needs the finished areas_, and
    // CheckVariables needs the uses collected from every script. When the tree cannot be walked,
    // only the player and inventory findings are reported.
    void Run()
    {
        // A level held in memory never uses the archive. On disk, the archive form is chosen only
        // when lvl.rec is reported missing; any other state counts as the loose form.
        if (!memory_ && FindGameFile(folder_ + "\\lvl.rec").state == FoundFile::State::Missing) {
            archive_ = folder_ + "\\lvl.arc";
            // Opened once: every file of the tree is an entry of it.
            reader_ = std::make_unique<ArchiveReader>(ResolveGamePath(archive_).string());
        }
        CheckPlayer();
        CheckInventory();
        if (!ReadTree())
            return;
        CheckDefaults();
        for (CheckedArea& area : areas_)
            CheckArea(area);
        CheckVariables();
    }

private:
    // ---- reading the tree ------------------------------------------------------------------

    // A text of the tree by its relative name ("A0\o3\OC.act"); nullopt with reason when it
    // is missing or unreadable.
    std::optional<CheckedText> ReadTreeText(const std::string& name, std::string& reason)
    {
        // An empty archive_ means loose files, either on disk or in memory.
        if (archive_.empty())
            return ReadLevelText(name, reason);
        // The display path names the entry inside the archive, for example
        // "<folder>\lvl.arc\A0\a.rec", so diagnostics show where the text really came from.
        CheckedText text{DisplayPath(archive_ + "\\" + name), {}};
        if (!reader_->Read(name, text.lines, &reason))
            return std::nullopt;
        return text;
    }

    // A file of the level folder by its relative name, from memory when the level is held there.
    std::optional<CheckedText> ReadLevelText(const std::string& name, std::string& reason)
    {
        // Loose files on disk go through the game's own text reader.
        if (!memory_)
            return ReadGameText(report_, folder_ + "\\" + name, reason);
        // The memory keys use forward slashes, so "A0\o3\OC.act" is looked up as "A0/o3/OC.act".
        std::string key = name;
        std::replace(key.begin(), key.end(), '\\', '/');
        const auto found = memory_->find(key);
        if (found == memory_->end()) {
            reason = "the file does not exist";
            return std::nullopt;
        }
        // The path keeps backslashes, so a level in memory produces the same diagnostic paths as
        // the same level on disk.
        return CheckedText{DisplayPath(folder_ + "\\" + name), found->second};
    }

    // In memory the name is looked up with no slash conversion. It fits only top-level names such
    // as "Inv.rec", which is the only name passed here.
    bool LevelHas(const std::string& name) const
    {
        if (memory_)
            return memory_->contains(name);
        // Any state other than Missing counts as present, even if the file later turns out to be
        // unreadable.
        return FindGameFile(folder_ + "\\" + name).state != FoundFile::State::Missing;
    }

    // Reports a file of the tree that is missing at the count that asks for it.
    void ReportMissing(const std::string& name, const std::string& reason, const CheckedText& parent,
                       std::string_view section, std::string_view key)
    {
        // A missing file has no line of its own, so the report points at the key of the parent
        // file that counts it, such as Areas in lvl.rec.
        report_.Error(parent.path, parent.LineOf(section, key),
                      Quoted(DisplayPath(name)) + " cannot be read (" + reason + "); " + std::string(key) +
                          " counts it, and the game ends when it loads the level");
    }

    // Returns false when no area can be checked. Failures in the level file or in an area file end
    // the whole walk. A failing object only drops that object, and reading continues with the next
    // one.
    bool ReadTree()
    {
        std::string reason;
        std::optional<CheckedText> level = ReadTreeText("lvl.rec", reason);
        if (!level) {
            // When the level is stored as an archive, the error names the archive, because lvl.rec
            // was never expected as a loose file.
            report_.Error(DisplayPath(archive_.empty() ? folder_ + "\\lvl.rec" : archive_), 1,
                          "the level file cannot be read: " + reason);
            return false;
        }
        levelText_ = std::move(*level);
        // Unknown keys are reported before the file is parsed, so a mistyped key still shows up
        // when the parse fails.
        WarnUnknownKeys(report_, levelText_, "main", {"Areas", "DefaultArea", "DefaultSpawn", "Music"});
        try {
            level_ = ReadLevelFile(levelText_.lines, levelText_.path);
        } catch (const LoadError& error) {
            report_.LoadFailure(levelText_, error);
            return false;
        }
        if (level_.AreaCount == 0) {
            report_.Error(levelText_.path, levelText_.LineOf("main", "Areas"),
                          "Areas is 0: the level has no area, and the game would show nothing but black");
            return false;
        }
        // The area folders are named "A0" to "A<AreaCount-1>". With Areas=3, the check reads A0,
        // A1 and A2.
        for (int32_t i = 0; i < level_.AreaCount; ++i) {
            const std::string folder = "A" + std::to_string(i);
            std::optional<CheckedText> text = ReadTreeText(folder + "\\a.rec", reason);
            if (!text) {
                ReportMissing(folder + "\\a.rec", reason, levelText_, "main", "Areas");
                // Area indices must stay those of the level, so a missing one ends the walk.
                return false;
            }
            // Positional initialisation: the text, then the parsed area, scripts and objects,
            // which are filled in below.
            CheckedArea area{std::move(*text), {}, {}, {}};
            WarnUnknownKeys(report_, area.text, "main", {"ID", "Objects", "Spawns", "Music", "Name"});
            AreaFileContent content;
            try {
                content = ReadAreaFile(area.text.lines, area.text.path);
            } catch (const LoadError& error) {
                report_.LoadFailure(area.text, error);
                return false;
            }
            area.area = std::move(content.Area);
            // The area's scripts are read before its objects, which gives the report order
            // promised for results: each file first, then what lies under it.
            area.scripts = ReadScripts(folder, area.text, "main", "ID");
            // The object folders are "o0" to "o<ObjectCount-1>" inside the area folder.
            for (int32_t j = 0; j < content.ObjectCount; ++j) {
                const std::string objectFolder = folder + "\\o" + std::to_string(j);
                std::optional<CheckedText> objectText = ReadTreeText(objectFolder + "\\o.rec", reason);
                if (!objectText) {
                    // The game ends at the first missing object; a count of two billion must not
                    // become two billion reports.
                    ReportMissing(objectFolder + "\\o.rec", reason, area.text, "main", "Objects");
                    break;
                }
                CheckedObject object{std::move(*objectText), {}, {}, nullptr};
                WarnUnknownKeys(report_, object.text, "main",
                                {"ID", "W", "H", "PX", "PY", "PZ", "CL", "CT", "CR", "CB", "Tex", "Anims",
                                 "DefAnim", "DefFPS", "Type", "IdleLoop", "Sound", "SoundRange", "Name"});
                try {
                    object.record = ReadObjectFile(object.text.lines, object.text.path);
                } catch (const LoadError& error) {
                    report_.LoadFailure(object.text, error);
                    // An object that fails to parse is left out of area.objects, so a script that
                    // names its ID is then also reported as naming no object.
                    continue;
                }
                object.scripts = ReadScripts(objectFolder, object.text, "main", "ID");
                area.objects.push_back(std::move(object));
            }
            areas_.push_back(std::move(area));
        }
        return true;
    }

    // section and key choose the owner's line where a missing script is reported, which is its ID
    // line at every call.
    std::vector<CheckedScript> ReadScripts(const std::string& folder, const CheckedText& owner,
                                           std::string_view section, std::string_view key)
    {
        std::vector<CheckedScript> scripts;
        // Each of the four files is handled on its own: one that is missing or unparsable is
        // reported and skipped, and the rest are still checked.
        for (const char* file : kScriptFiles) {
            std::string reason;
            std::optional<CheckedText> text = ReadTreeText(folder + "\\" + file, reason);
            if (!text) {
                report_.Error(owner.path, owner.LineOf(section, key),
                              "the script " + Quoted(DisplayPath(folder + "\\" + file)) +
                                  " cannot be read (" + reason + "); every area and object needs all four");
                continue;
            }
            CheckedScript script{std::move(*text), {}};
            try {
                script.script = ReadActions(script.text.lines, script.text.path);
            } catch (const LoadError& error) {
                report_.LoadFailure(script.text, error);
                continue;
            }
            scripts.push_back(std::move(script));
        }
        return scripts;
    }

    // ---- the level's own files beside the tree ------------------------------------------------

    // "player.rec": the player's animation set "ani\<GFX>.can" and picture "gfx\<GFX>.bmp".
    void CheckPlayer()
    {
        // player.rec is read from the level folder or from memory, never from the archive, even in
        // the archive form.
        std::string reason;
        const std::optional<CheckedText> text = ReadLevelText("player.rec", reason);
        if (!text) {
            report_.Error(DisplayPath(folder_ + "\\player.rec"), 1,
                          "the player's file cannot be read: " + reason);
            return;
        }
        const IniFile rec = IniFile::FromLines(text->lines);
        // Clamped to at least 1, so the diagnostics still point at the file when GFX is absent.
        const size_t line = std::max<size_t>(rec.LineOf("object", "GFX"), 1);
        const std::string graphics = rec.ReadString("object", "GFX");
        if (graphics.empty()) {
            report_.Error(text->path, line,
                          "GFX in [object] is empty; it names the player's picture and animations");
            return;
        }
        // Set only when GFX is named. Keys that are absent read as 0, which gives an empty box,
        // and CheckDeadEnds then skips its walk.
        playerBox_ = Rect{rec.ReadInteger("collision", "L", 0), rec.ReadInteger("collision", "T", 0),
                          rec.ReadInteger("collision", "R", 0), rec.ReadInteger("collision", "B", 0)};
        // Fills the shared cache of animation sets. The result is not needed here, only the
        // reports that loading produces.
        AnimationSet("ani\\" + graphics + ".can", *text, line, "the player's animation set");
        ExpectFile(report_, "gfx\\" + graphics + ".bmp", text->path, line, "the player's picture");
        // The line is clamped to 1 in the same way as GFX, for a file without a [sound] section.
        ExpectSoundFile(report_, rec.ReadString("sound", "Steps"), text->path,
                        std::max<size_t>(rec.LineOf("sound", "Steps"), 1), "the player's footsteps");
    }

    // "Inv.rec": the items scripts give, take and test, by ID ignoring case. A level without it
    // has no items.
    void CheckInventory()
    {
        // A level without the file is not an error. items_ stays empty and inventoryPath_ stays
        // empty, so every item use is later reported as having no list.
        if (!LevelHas("Inv.rec"))
            return;
        std::string reason;
        const std::optional<CheckedText> text = ReadLevelText("Inv.rec", reason);
        if (!text) {
            report_.Error(DisplayPath(folder_ + "\\Inv.rec"), 1, "the item list cannot be read: " + reason);
            return;
        }
        // Set only after a successful read. CheckItem uses it to choose between its two messages.
        inventoryPath_ = text->path;
        const IniFile ini = IniFile::FromLines(text->lines);
        auto lineOf = [&](std::string_view section, std::string_view key) {
            return std::max<size_t>(ini.LineOf(section, key), 1);
        };
        // An absent count reads as 0, which means a list without items.
        const int count = ini.ReadInteger("main", "count", 0);
        // With the count out of range, no item is read, so every item a script names is reported
        // as well.
        if (count < 0 || count > kMaxInventoryItems) {
            report_.Error(text->path, lineOf("main", "count"),
                          "the item count " + std::to_string(count) + " is not between 0 and " +
                              std::to_string(kMaxInventoryItems) + "; the game refuses the level");
            return;
        }
        // The pictures of the item bar are optional, so one that is missing is only a warning.
        for (const char* key : {"slot", "left", "right", "icons"}) {
            const std::string picture = ini.ReadString("main", key);
            if (!picture.empty())
                ExpectFile(report_, "gfx\\" + picture, text->path, lineOf("main", key),
                           "the item bar's picture", Severity::Warning);
        }
        // Items are the sections "0" to "<count-1>". With count=2, the check reads [0] and [1].
        for (int i = 0; i < count; ++i) {
            const std::string section = std::to_string(i);
            const std::string id = ini.ReadString(section, "ID");
            if (id.empty())
                report_.Warning(text->path, lineOf(section, "ID"),
                                "item " + section + " has no ID, so no script can give or take it");
            // An empty ID is kept as it was written; only its warning marks it.
            items_.push_back(id);
        }
    }

    // ---- references ------------------------------------------------------------------------

    const TAnimationSet* AnimationSet(const std::string& file, const CheckedText& owner, size_t line,
                                      const std::string& what)
    {
        // The key is the folded display path, so "ani\Hero.can" and "ANI\hero.can" share one entry
        // and one set of reports.
        const std::string key = FoldCase(DisplayPath(file));
        // A set asked for again returns what the first attempt produced, including null after a
        // failure, and reports nothing a second time.
        if (const auto known = animationSets_.find(key); known != animationSets_.end())
            return known->second ? &*known->second : nullptr;
        // operator[] inserts an empty entry before any check. A set that is missing or fails to
        // parse is therefore remembered as failed, and only its first owner's diagnostic is
        // written.
        std::optional<TAnimationSet>& slot = animationSets_[key];
        // ExpectFile reports the missing file itself, against the owner's line.
        if (!ExpectFile(report_, file, owner.path, line, what))
            return nullptr;
        std::string reason;
        const std::optional<CheckedText> text = ReadGameText(report_, file, reason);
        if (!text) {
            report_.Error(DisplayPath(file), 1, "the animation set cannot be read: " + reason);
            return nullptr;
        }
        try {
            slot = ReadAnimationSet(text->lines, text->path);
        } catch (const LoadError& error) {
            report_.LoadFailure(*text, error);
            return nullptr;
        }
        // Points into the map entry, which stays put for the checker's lifetime.
        return &*slot;
    }

    // Runs only after ReadTree succeeds, so areas_ holds exactly AreaCount areas.
    void CheckDefaults()
    {
        const TCLevelRecord& level = level_.Level;
        ExpectSoundFile(report_, level.Music, levelText_.path, levelText_.LineOf("main", "Music"),
                        "the music of the level");
        // With 3 areas, DefaultArea must be 0, 1 or 2; a value of 3 or -1 is reported, and the
        // spawn check is skipped because there is no area to look in.
        if (level.DefaultArea < 0 || level.DefaultArea >= static_cast<int32_t>(areas_.size())) {
            report_.Error(levelText_.path, levelText_.LineOf("main", "DefaultArea"),
                          "DefaultArea " + std::to_string(level.DefaultArea) +
                              " is not an area of the level (" + std::to_string(areas_.size()) + " areas)");
            return;
        }
        const CheckedArea& start = areas_[static_cast<size_t>(level.DefaultArea)];
        // Example: an area with 2 spawn points accepts DefaultSpawn 0 or 1.
        const auto spawns = static_cast<int32_t>(start.area.SpawnPoints.size());
        if (level.DefaultSpawnPoint < 0 || level.DefaultSpawnPoint >= spawns)
            report_.Error(levelText_.path, levelText_.LineOf("main", "DefaultSpawn"),
                          "DefaultSpawn " + std::to_string(level.DefaultSpawnPoint) +
                              " is not a spawn point of area " + Quoted(start.area.ID) + " (" +
                              std::to_string(spawns) + " spawn points)");
    }

    // Checks the area's own settings and objects first, then every script of the area against
    // them, then whether the player can move and interact.
    void CheckArea(CheckedArea& area)
    {
        ExpectSoundFile(report_, area.area.Music, area.text.path, area.text.LineOf("main", "Music"),
                        "the music of area " + Quoted(area.area.ID));
        const TCBackground& background = area.area.Background;
        // The background picture is expected only when the area uses an image.
        if (background.UseImage)
            ExpectFile(report_, "gfx\\" + background.Texture, area.text.path, area.text.LineOf("BG", "Tex"),
                       "the background picture");
        // Without Tile the game draws TilesX × TilesY copies: none at all when either is 0.
        if (background.UseImage && !background.BGTile &&
            (background.BGTiles.X <= 0 || background.BGTiles.Y <= 0))
            report_.Warning(
                area.text.path, area.text.LineOf("BG", background.BGTiles.X <= 0 ? "TilesX" : "TilesY"),
                "the background picture of area " + Quoted(area.area.ID) + " is never drawn: TilesX is " +
                    std::to_string(background.BGTiles.X) + " and TilesY " +
                    std::to_string(background.BGTiles.Y) + "; set both to 1 or more, or Tile=true");
        // Spawn point n is section "s<n>" of the area file. A direction outside N, E, S and W
        // gives only a warning.
        for (size_t n = 0; n < area.area.SpawnPoints.size(); ++n) {
            const TCSpawnPoint& spawn = area.area.SpawnPoints[n];
            const std::string section = "s" + std::to_string(n);
            if (spawn.Direction != U'N' && spawn.Direction != U'E' && spawn.Direction != U'S' &&
                spawn.Direction != U'W')
                report_.Warning(area.text.path, area.text.LineOf(section, "D"),
                                "D in [" + section + "] should be N, E, S or W");
        }

        // Keyed by folded ID, so "Door" and "DOOR" collide. The first object keeps its entry, and
        // each later one is warned about against the first one's path.
        std::map<std::string, const CheckedObject*> ids;
        for (CheckedObject& object : area.objects) {
            const TCObjectRecord& record = object.record;
            if (!record.ID.empty()) {
                const auto [first, added] = ids.emplace(FoldCase(record.ID), &object);
                if (!added)
                    report_.Warning(object.text.path, object.text.LineOf("main", "ID"),
                                    "the ID " + Quoted(record.ID) + " is also the ID of " +
                                        first->second->text.path + "; scripts reach only the first of them");
            }
            ExpectSoundFile(report_, record.Sound, object.text.path, object.text.LineOf("main", "Sound"),
                            "the sound of object " + Quoted(record.ID));
            // The range is checked only when the object has a sound; without a sound, the range
            // does nothing.
            if (record.SoundRange <= 0 && !record.Sound.empty()) {
                // The game reads what is no whole number as 0; the author must see what was written.
                const std::string written = getConfigValue(object.text.lines, "main", "SoundRange");
                // The raw text is shown when it parses as a whole number, for example "0" or "-5".
                // Otherwise, for example "ten", it is quoted with the note that it was read as 0.
                const std::string shown = ParseInt32(Trim(written))
                                              ? written
                                              : Quoted(written) + " (not a whole number, read as 0)";
                report_.Error(object.text.path, object.text.LineOf("main", "SoundRange"),
                              "SoundRange " + shown + " must be more than 0: the sound would never be heard");
            }
            if (!record.Texture.empty())
                ExpectFile(report_, "gfx\\" + record.Texture, object.text.path,
                           object.text.LineOf("main", "Tex"), "the picture of object " + Quoted(record.ID));
            else
                report_.Error(object.text.path, object.text.LineOf("main", "Tex"),
                              "object " + Quoted(record.ID) + " names no picture");
            // Only objects of type cnObject carry an animation set; other kinds skip both the set
            // and DefAnim.
            if (record.EntityType == cnObject) {
                const size_t line = object.text.LineOf("main", "Anims");
                if (record.Animations.empty())
                    report_.Error(object.text.path, line,
                                  "object " + Quoted(record.ID) + " names no animation set");
                else
                    object.animations = AnimationSet("ani\\" + record.Animations, object.text, line,
                                                     "the animation set of object " + Quoted(record.ID));
                // DefAnim is checked only against a set that was read and holds animations. With 4
                // animations, the valid values are 0 to 3.
                if (object.animations && !object.animations->Animations.empty() &&
                    (record.DefaultAnim < 0 ||
                     record.DefaultAnim >= static_cast<int32_t>(object.animations->Animations.size())))
                    report_.Error(object.text.path, object.text.LineOf("main", "DefAnim"),
                                  "DefAnim " + std::to_string(record.DefaultAnim) +
                                      " is not an animation of " +
                                      Quoted(DisplayPath("ani\\" + record.Animations)) + " (" +
                                      std::to_string(object.animations->Animations.size()) + " animations)");
            }
        }

        // Entities are resolved within this area, so area scripts and object scripts alike see
        // only the objects of their own area.
        for (const CheckedScript& script : area.scripts)
            CheckScript(script, area);
        for (const CheckedObject& object : area.objects)
            for (const CheckedScript& script : object.scripts)
                CheckScript(script, area);
        CheckDeadEnds(area);
    }

    // Places the player cannot get out of, and objects whose interact script it cannot reach.
    void CheckDeadEnds(const CheckedArea& area)
    {
        // The walk needs a real box. For example, L=10 and R=10 gives zero width, and no dead-end
        // checks are made.
        if (!playerBox_ || playerBox_->Right <= playerBox_->Left || playerBox_->Bottom <= playerBox_->Top)
            return;
        // The walk works on a copy of the records in the order of area.objects, so index i below
        // names the same object in both.
        WalkWorld world{{}, *playerBox_};
        for (const CheckedObject& object : area.objects)
            world.objects.push_back(object.record);
        for (size_t n = 0; n < area.area.SpawnPoints.size(); ++n) {
            const TCSpawnPoint& spawn = area.area.SpawnPoints[n];
            // A spawn point is checked at its position; a failure points at the X key of its
            // section.
            if (!PlayerCanStandAt(world, spawn.Pos.X, spawn.Pos.Y))
                report_.Error(area.text.path, area.text.LineOf("s" + std::to_string(n), "X"),
                              "the player cannot move from spawn point " + Quoted(spawn.ID) + " of area " +
                                  Quoted(area.area.ID) +
                                  ": its collision box there overlaps no floor (an object below layer 1) "
                                  "or is pushed away by an object of layer 1");
        }
        // The interact checks run only for objects whose OI.act was read and has an alternative or
        // an else action.
        for (size_t i = 0; i < area.objects.size(); ++i) {
            const CheckedObject& object = area.objects[i];
            // Script 2 of the four is the interact script (OI.act).
            const bool interacts =
                std::any_of(object.scripts.begin(), object.scripts.end(), [](const CheckedScript& script) {
                    return EqualsIgnoreCase(std::filesystem::path(script.text.path).filename().string(),
                                            "OI.act") &&
                           (!script.script.Alts.empty() || !script.script.ElseActions.empty());
                });
            if (!interacts)
                continue;
            // A warning is given either for the layer or for reach, never both, because reach is
            // tested only on the player's layer.
            const int32_t layer = object.record.Pos.Z;
            if (layer != kPlayerLayer)
                report_.Warning(object.text.path, object.text.LineOf("main", "PZ"),
                                "the interact script of " + Quoted(object.record.ID) +
                                    " never runs: the interact key reaches only objects of the player's "
                                    "layer 1, and this one is on layer " +
                                    std::to_string(layer));
            else if (!InteractionCanReach(world, i))
                report_.Warning(
                    object.text.path, object.text.LineOf("main", "ID"),
                    "the interact script of " + Quoted(object.record.ID) +
                        " never runs: from no place the player can stand does the interact key "
                        "(up to 64 pixels ahead of its collision box) reach the object's picture");
        }
    }

    // Each condition and action has its own section: "a<i>c<k>" and "a<i>a<k>" within alternative
    // i, and "e<k>" for the else branch. For example, the first action of the second alternative
    // is "a1a0".
    void CheckScript(const CheckedScript& script, const CheckedArea& area)
    {
        const TCActions& actions = script.script;
        for (size_t i = 0; i < actions.Alts.size(); ++i) {
            const std::string alt = "a" + std::to_string(i);
            const TCConditionSet& set = actions.Alts[i];
            for (size_t k = 0; k < set.Conditions.size(); ++k)
                CheckCondition(set.Conditions[k], script.text, alt + "c" + std::to_string(k), area);
            for (size_t k = 0; k < set.Actions.size(); ++k)
                CheckAction(set.Actions[k], script.text, alt + "a" + std::to_string(k), area);
        }
        for (size_t k = 0; k < actions.ElseActions.size(); ++k)
            CheckAction(actions.ElseActions[k], script.text, "e" + std::to_string(k), area);

        // Every alternative that holds runs, and the else branch only when none did: one without
        // conditions always holds.
        if (!actions.ElseActions.empty()) {
            // One warning is enough per script, so the loop stops at the first alternative without
            // conditions.
            for (size_t i = 0; i < actions.Alts.size(); ++i) {
                if (actions.Alts[i].Conditions.empty()) {
                    report_.Warning(script.text.path, script.text.LineOf("main", "Elses"),
                                    "the else branch can never run: alternative a" + std::to_string(i) +
                                        " has no conditions, so it always runs");
                    break;
                }
            }
        }
    }

    void CheckCondition(const TCCondition& condition, const CheckedText& text, const std::string& section,
                        const CheckedArea& area)
    {
        switch (condition.CType) {
        // A quiz condition has nothing to resolve here.
        case ccQuiz:
            break;
        // The name tested is recorded so CheckVariables can compare it with the names that are
        // set.
        case ccValue:
            if (condition.S1.empty())
                report_.Error(text.path, text.LineOf(section, "S1"),
                              "the condition names no variable to test (S1 is empty)");
            else
                Use(tested_, condition.S1, {&text, text.LineOf(section, "S1")});
            break;
        case ccVisibility:
            FindEntity(condition.S1, text, section, "S1", area);
            break;
        case ccItem:
            CheckItem(condition.S1, text, section);
            break;
        // An unknown kind of condition is an error, whereas an unknown action is only a warning.
        default:
            report_.Error(text.path, text.LineOf(section, "Condition"),
                          "Condition " + std::to_string(condition.CType) +
                              " is not a kind of condition (0 to 3)");
            break;
        }
    }

    void CheckAction(const TCAction& action, const CheckedText& text, const std::string& section,
                     const CheckedArea& area)
    {
        // Every line lookup of an action uses that action's own section.
        auto line = [&](std::string_view key) { return text.LineOf(section, key); };
        switch (action.AType) {
        case caUnlockAchievement:
            // Checked only when the achievement list is known. Titles match ignoring case, so any
            // match passes.
            if (facts_.achievementTitles &&
                std::none_of(
                    facts_.achievementTitles->begin(), facts_.achievementTitles->end(),
                    [&](const std::string& title) { return EqualsIgnoreCase(title, action.ValueS1); }))
                report_.Error(text.path, line("S1"),
                              "no achievement in \"ach/lst.ach\" has the title " + Quoted(action.ValueS1));
            break;
        case caQuiz:
            // Nothing is reported when the question count is unknown, as CheckIndex skips an empty
            // count.
            CheckIndex(action.ValueI, facts_.questionCount, "quiz question", "q/q.q", text, line("I"));
            break;
        case caPuzzle:
            CheckIndex(action.ValueI, facts_.puzzleCount, "puzzle", "p/p.p", text, line("I"));
            break;
        case caTeleport:
            CheckTeleport(action, text, section);
            break;
        // A variable that is set is recorded in set_, to be matched against tested_ at the end.
        case caSetValue:
            if (action.ValueS1.empty())
                report_.Error(text.path, line("S1"), "the action names no variable to set (S1 is empty)");
            else
                Use(set_, action.ValueS1, {&text, line("S1")});
            break;
        // A choice keeps its answer in the variable named by ObjectID, so it counts as setting
        // that variable.
        case caChoice:
            if (action.ObjectID.empty())
                report_.Error(text.path, line("ID"),
                              "the choice names no variable to keep the answer in (ID is empty)");
            else
                Use(set_, action.ObjectID, {&text, line("ID")});
            break;
        case caGetItem:
        case caLoseItem:
            CheckItem(action.ValueS1, text, section);
            break;
        case caMoveTo:
        case caHide:
        case caShow:
            FindEntity(action.ObjectID, text, section, "ID", area);
            break;
        // The title is checked only when the entity was found; otherwise FindEntity has already
        // reported the ID.
        case caSetAnimation:
        case caPlayAnimation:
            if (const CheckedObject* object = FindEntity(action.ObjectID, text, section, "ID", area))
                CheckAnimationTitle(*object, action.ValueS1, text, line("S1"));
            break;
        case caPlaySound:
            if (action.ValueS1.empty())
                report_.Error(text.path, line("S1"), "the sound to play is not named (S1)");
            ExpectSoundFile(report_, action.ValueS1, text.path, line("S1"), "the sound");
            // The player is where a sound without an entity plays anyway.
            if (!action.ObjectID.empty() && action.ObjectID != kPlayerActor)
                FindEntity(action.ObjectID, text, section, "ID", area);
            break;
        case caPlayMusic:
            if (action.ValueS1.empty())
                report_.Error(text.path, line("S1"), "the music to play is not named (S1)");
            ExpectSoundFile(report_, action.ValueS1, text.path, line("S1"), "the music");
            break;
        // These kinds name nothing for the check to resolve.
        case caWait:
        case caArrest:
        case caRelease:
        case caSay:
        case caGivePills:
        case caFinish:
        case caStopMusic:
            break;
        default:
            // The game reads a kind it does not know and does nothing for it, so the level
            // plays; the author most likely meant another kind all the same.
            report_.Warning(text.path, line("Action"),
                            "Action " + std::to_string(action.AType) +
                                " is not a kind of action (0 to 21); the game does nothing for it");
            break;
        }
    }

    // count is empty when the file it comes from is unknown, and then nothing is checked. With
    // count 5, the index must be 0 to 4, and an index of 5 reports "holds 5".
    void CheckIndex(int32_t index, const std::optional<int>& count, const std::string& what,
                    const std::string& file, const CheckedText& text, size_t line)
    {
        if (count && (index < 0 || index >= *count))
            report_.Error(text.path, line,
                          what + " " + std::to_string(index) + " does not exist (\"" + file + "\" holds " +
                              std::to_string(*count) + ")");
    }

    // The target area is searched across the whole level, not only the current area, and an area
    // is looked up by exact ID, so "Hall" does not match "hall".
    void CheckTeleport(const TCAction& action, const CheckedText& text, const std::string& section)
    {
        // Area and spawn IDs are compared exactly; the first area of the ID is the one entered.
        const auto target = std::find_if(areas_.begin(), areas_.end(),
                                         [&](const CheckedArea& a) { return a.area.ID == action.ValueS1; });
        if (target == areas_.end()) {
            report_.Error(text.path, text.LineOf(section, "S1"),
                          "the teleport leads to the area " + Quoted(action.ValueS1) +
                              ", which the level does not have");
            return;
        }
        const std::vector<TCSpawnPoint>& spawns = target->area.SpawnPoints;
        // Only the area found first is searched for the spawn point, matched by exact ID.
        if (std::none_of(spawns.begin(), spawns.end(),
                         [&](const TCSpawnPoint& s) { return s.ID == action.ValueS2; }))
            report_.Error(text.path, text.LineOf(section, "S2"),
                          "area " + Quoted(action.ValueS1) + " has no spawn point " + Quoted(action.ValueS2));
    }

    // Item IDs match ignoring case. Every item reference is reported at the S1 key of its section.
    void CheckItem(const std::string& id, const CheckedText& text, const std::string& section)
    {
        if (std::any_of(items_.begin(), items_.end(),
                        [&](const std::string& item) { return EqualsIgnoreCase(item, id); }))
            return;
        // The message depends on whether Inv.rec was read: "no Inv.rec" also covers a list that
        // could not be read.
        report_.Error(text.path, text.LineOf(section, "S1"),
                      inventoryPath_.empty()
                          ? "the item " + Quoted(id) + " is used, but the level has no \"Inv.rec\""
                          : "the item " + Quoted(id) + " is not in \"" + inventoryPath_ + "\"");
    }

    // Entities are the objects of the area the script runs in, found by ID ignoring case.
    const CheckedObject* FindEntity(const std::string& id, const CheckedText& text,
                                    const std::string& section, std::string_view key, const CheckedArea& area)
    {
        // A linear search in object order, so among objects sharing an ID the first one wins, as
        // the duplicate warning says.
        for (const CheckedObject& object : area.objects) {
            if (EqualsIgnoreCase(object.record.ID, id))
                return &object;
        }
        report_.Error(text.path, text.LineOf(section, key),
                      "no object of area " + Quoted(area.area.ID) + " has the ID " + Quoted(id));
        return nullptr;
    }

    // Titles are compared exactly, as written in the animation set.
    void CheckAnimationTitle(const CheckedObject& object, const std::string& title, const CheckedText& text,
                             size_t line)
    {
        if (object.record.EntityType != cnObject) {
            report_.Error(text.path, line,
                          "object " + Quoted(object.record.ID) + " is a floor tile and has no animations");
            return;
        }
        // A set that is missing or unreadable has already been reported with its owner, so titles
        // are not checked against it.
        if (!object.animations)
            return;
        const std::vector<TAnimation>& animations = object.animations->Animations;
        if (std::none_of(animations.begin(), animations.end(),
                         [&](const TAnimation& a) { return a.Title == title; }))
            report_.Error(text.path, line,
                          "the animation set " + Quoted(DisplayPath("ani\\" + object.record.Animations)) +
                              " of object " + Quoted(object.record.ID) + " has no animation " +
                              Quoted(title));
    }

    // ---- level variables -------------------------------------------------------------------

    using Uses =
        std::map<std::string, std::pair<std::string, ScriptPlace>>; // folded name -> (name, first place)

    // emplace keeps the first place given for a name. Later uses of the same folded name change
    // nothing, so each warning points at the first use.
    static void Use(Uses& uses, const std::string& name, ScriptPlace place)
    {
        uses.emplace(FoldCase(name), std::make_pair(name, place));
    }

    // Variables belong to the whole level: a name set in one area and tested in another is
    // matched, ignoring case.
    void CheckVariables()
    {
        std::set<std::string> initialised;
        // Values given in the level file count as set for a variable that is only tested.
        for (const TCValue& value : level_.Level.Values)
            initialised.insert(FoldCase(value.Name));
        for (const auto& [folded, use] : tested_) {
            if (!set_.contains(folded) && !initialised.contains(folded))
                report_.Warning(use.second.text->path, use.second.line,
                                "the level variable " + Quoted(use.first) +
                                    " is tested but never set or initialised in \"" + levelText_.path + "\"");
        }
        // A variable that is only initialised and never set by a script is not reported.
        for (const auto& [folded, use] : set_) {
            if (!tested_.contains(folded))
                report_.Warning(use.second.text->path, use.second.line,
                                "the level variable " + Quoted(use.first) + " is set but never tested");
        }
    }

    Report& report_;
    const GameFacts& facts_;
    std::string folder_;
    // Used both for reading files and for LevelHas.
    const LevelFiles* memory_;              // the level's files when it is checked from memory, else null
    std::string archive_;                   // game path of "lvl.arc" in the archive form, else empty
    std::unique_ptr<ArchiveReader> reader_; // the archive, opened
    CheckedText levelText_;
    // Valid only after ReadTree has parsed lvl.rec; CheckDefaults and CheckVariables read it only
    // after that.
    LevelFileContent level_;
    // Filled only by ReadTree. It must not grow afterwards, because ScriptPlace and the ids map
    // point into it.
    std::vector<CheckedArea> areas_;
    std::map<std::string, std::optional<TAnimationSet>> animationSets_; // folded display path
    std::string inventoryPath_;
    std::optional<Rect> playerBox_; // from player.rec, when it could be read
    // Item IDs in list order, as written; empty when Inv.rec is absent or not accepted.
    std::vector<std::string> items_;
    // Names read by value conditions, each with its first place.
    Uses tested_;
    // Names written by value actions and choices, each with its first place.
    Uses set_;
};

} // namespace

// levelFolder is a game path. inMemory is null to check the level on disk, and otherwise supplies
// every file of the level in place of the folder.
void CheckAdventureLevel(Report& report, const GameFacts& facts, const std::string& levelFolder,
                         const LevelFiles* inMemory)
{
    // A new checker for each call, so no reports or caches carry over between levels.
    LevelChecker(report, facts, levelFolder, inMemory).Run();
}

} // namespace kelvane::check
