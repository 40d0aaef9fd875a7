#pragma once
// An adventure level as Quillery edits it: the level record with its areas, objects and
// scripts, the player's "player.rec" and the items' "Inv.rec", read from a level folder (or
// read only from its "lvl.arc") and saved back through the level format's writers.
//
// Saving writes only what changed, and only what the level owns: every other entry of the
// folder (notes, case twins, empty folders, links, special files) stays as it is, a link as a
// link, never followed. The files are compared, path by path, with what the writers made of the
// level as it was opened or last saved, so a level saved without a change keeps every byte and
// every file it had. The new tree is put together beside the level folder (files that did not
// change are hard links to the old ones) and exchanged with it in one rename, so a save either
// happens whole or not at all. An entry that cannot be kept so refuses the save, naming it.

#include "common/key_value.h"
#include "levelformat/data_model.h"
#include "levelformat/level_files.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kelvane::editor {

// Everything of a level that an edit can change; undo keeps whole copies of it.
struct LevelContent {
    TCLevelRecord level;
    StringList player;    // "player.rec" as lines (empty when the level has none)
    StringList inventory; // "Inv.rec" as lines (empty when the level has none)
    bool operator==(const LevelContent&) const = default;
};

class LevelDocument {
public:
    // Reads the level in folder (which holds "lvl.rec"), or, when folder holds only "lvl.arc",
    // that archive read only. gameFolder is where "gfx", "ani" and "gfx\sets.ini" lie. On
    // failure returns nullopt with the reason (naming the file) in error.
    static std::optional<LevelDocument> Open(const std::filesystem::path& folder,
                                             const std::filesystem::path& gameFolder, std::string& error);

    // The game folder of a level folder "…/lvl/N": two levels up, when that folder looks like a
    // game (it holds "gfx"); empty otherwise.
    static std::filesystem::path GuessGameFolder(const std::filesystem::path& levelFolder);

    LevelContent Content;

    const std::filesystem::path& Folder() const { return folder_; }
    const std::filesystem::path& GameFolder() const { return gameFolder_; }
    // The number N of "lvl/N", or 0 when the folder is not named by a number.
    int LevelNumber() const;
    // An archive level: Save refuses, SaveAsFolder writes it out as a folder.
    bool ReadOnly() const { return readOnly_; }
    bool Modified() const { return Content != saved_; }

    // The files of Content as the game reads them: relative path with forward slashes -> lines.
    LevelFiles Files() const;

    // Writes what changed since opening or the last save into the level folder. False with the
    // reason in error when nothing could be saved (the folder is then as it was).
    bool Save(std::string& error);
    // Writes every file into target (made when missing; an existing level there is replaced)
    // and makes it the document's folder, no longer read only. Entries of target that the level
    // does not own are kept, as Save keeps them.
    bool SaveAsFolder(const std::filesystem::path& target, std::string& error);
    // Whether folder has anything in it: saving a level into such a folder mixes the level with
    // what is there, so the editor asks first.
    static bool FolderHoldsEntries(const std::filesystem::path& folder);

private:
    std::filesystem::path folder_;
    std::filesystem::path gameFolder_;
    bool readOnly_ = false;
    LevelContent saved_;
    LevelFiles savedFiles_; // what the writers made of saved_
};

// Writes files into folder (made when missing), every file replaced atomically; used for a
// temporary copy of a game, where the folder is new and nobody reads it yet.
bool WriteLevelTree(const std::filesystem::path& folder, const LevelFiles& files, std::string& error);

} // namespace kelvane::editor
