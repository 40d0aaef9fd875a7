/*
 * Drives the editing of one level: BuildControls lays out an outline, the area view and side tabs
 * of field forms, scripts, variable and item tables, the check list and the test panel, and wires
 * each control to a change of document_.Content. Every change runs through RecordChange, which
 * keeps whole copies of the content before and after on the undo stack. Refresh then rebuilds
 * every control from the content and selection_, clamping a selection that no longer exists. Which
 * layers are shown or locked lives in layers_, beside the content, so it is neither undone nor
 * saved. Play and tests run the game on a temporary copy of the game folder that holds the level
 * as it is in memory, unsaved edits included.
 */
#include "editor/level_editor.h"

#include "check/game_check.h"
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/text_encoding.h"
#include "editor/field_form.h"
#include "editor/level_tests.h"
#include "editor/new_level.h"
#include "editor/play_copies.h"
#include "editor/user_prompts.h"
#include "levelformat/animation_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace kelvane::editor {

namespace fs = std::filesystem;

namespace {

// One change of the level: whole copies before and after, with the selection of each.
class LevelChange : public QUndoCommand {
public:
    // The content and selections are taken by value and moved in, so the command keeps its own
    // copies, untouched by later edits. editor_ is a reference; the undo stack that owns the
    // commands is a child of the editor and is destroyed with it.
    LevelChange(LevelEditor& editor, const QString& text, LevelContent before, LevelSelection beforeSelection,
                LevelContent after, LevelSelection afterSelection)
        : QUndoCommand(text), editor_(editor), before_(std::move(before)), after_(std::move(after)),
          beforeSelection_(beforeSelection), afterSelection_(afterSelection)
    {
    }
    // Puts back the whole content as it was before the change, with the selection that was current
    // then; Restore refreshes every control.
    void undo() override { editor_.Restore(before_, beforeSelection_); }
    void redo() override
    {
        // QUndoStack::push calls redo at once, but RecordChange has already applied the edit
        // before pushing. Skipping that first call keeps the edit from being applied a second
        // time; every later redo restores the copy taken after the change.
        if (first_) {
            first_ = false;
            return;
        }
        editor_.Restore(after_, afterSelection_);
    }

private:
    LevelEditor& editor_;
    LevelContent before_;
    LevelContent after_;
    LevelSelection beforeSelection_;
    LevelSelection afterSelection_;
    bool first_ = true;
};

QString ToQ(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Flag(bool value)
{
    return value ? "true" : "false";
}

// Only the lowercase words true and false are taken; any other text, such as True or 1, leaves
// target as it was and returns the message the form shows.
std::string SetFlag(bool& target, const std::string& text)
{
    if (text != "true" && text != "false")
        return "write true or false";
    target = text == "true";
    return {};
}

// Red sits in the lowest byte, green in the next, blue in the third, so 0x00FF8000 prints as
// #0080FF; the top byte is not shown. Eight characters hold the hash, six digits and the
// terminating zero.
std::string ColourText(uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

// A key of an INI-style file kept as lines: reading and writing touch that key's line only.
FormField IniField(const QString& label, const QString& placeholder, StringList LevelContent::*file,
                   std::string section, std::string key, bool number)
{
    // The getter and setter capture the member pointer, section and key by value, so the field
    // works on any LevelContent, including the copies undo keeps. With number set, non-empty text
    // must parse as an integer before it is written; empty text skips the check, and the parsed
    // value is discarded because the line keeps the text.
    return FormField{
        label,
        placeholder,
        [file, section, key](const LevelContent& c) { return getConfigValue(c.*file, section, key); },
        [file, section, key, number](LevelContent& c, const std::string& text) -> std::string {
            if (number && !text.empty()) {
                int32_t ignored = 0;
                if (std::string problem = ParseIntField(text, ignored); !problem.empty())
                    return problem;
            }
            writeConfigValue(c.*file, section, key, text);
            return {};
        },
    };
}

// The game program: a setting, else beside this program (installed), else in the build tree
// (build/src/editor/quillery beside build/game/tessary), else on the PATH.
QString TessaryProgram()
{
    // The candidates are tried in order, beside this program, then the two build-tree places
    // relative to it; the first executable one is returned as a canonical path. Otherwise the PATH
    // is searched, and an empty string means the program was found nowhere, which callers turn
    // into a message.
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {dir + QStringLiteral("/tessary"), dir + QStringLiteral("/../../game/tessary"),
          dir + QStringLiteral("/../game/tessary")}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("tessary"));
}

// The section names of an INI-style text, in file order.
std::vector<std::string> SectionNames(const StringList& lines)
{
    // A line is a header when its first non-blank character is an opening bracket and a closing
    // bracket follows; the name runs to the last closing bracket, so "  [grass]" gives grass. A
    // line with text before the bracket, or with no closing bracket, is skipped.
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        const size_t open = line.find_first_not_of(" \t");
        const size_t close = line.rfind(']');
        if (open != std::string::npos && line[open] == '[' && close != std::string::npos && close > open)
            names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

// Removes a section with its keys, and the blank lines that separated it from the next one.
void RemoveSection(StringList& lines, const std::string& section)
{
    // Only a line equal to the bracketed name, with no spaces around it, is matched, and only the
    // first such section goes. It runs to the next line starting with a bracket, and blank lines
    // just above the header go with it: for [0], ID=a, a blank line, [1], ID=b, removing 1 leaves
    // [0] and ID=a. A missing section leaves the lines untouched.
    const std::string header = "[" + section + "]";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != header)
            continue;
        size_t end = i + 1;
        while (end < lines.size() && !(lines[end].starts_with("[")))
            ++end;
        size_t begin = i;
        while (begin > 0 && lines[begin - 1].empty())
            --begin;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        return;
    }
}

std::vector<std::string> AchievementTitles(const fs::path& gameFolder)
{
    // The list is read through ResolveGamePath; if it cannot be read, there are no titles.
    // Sections 1 up to Count of [main] give one title each, in order, capped at 10000 so that a
    // huge Count cannot grow the list without bound; a Count of zero or less gives none.
    StringList list;
    std::vector<std::string> titles;
    if (!ReadTextFile(ResolveGamePath((gameFolder / "ach").string() + "/lst.ach"), list))
        return titles;
    const int count = getConfigInt(list, "main", "Count");
    for (int i = 1; i <= count && i <= 10000; ++i)
        titles.push_back(getConfigValue(list, std::to_string(i), "Title"));
    return titles;
}

// The files a sound action may name: those under snd\, with sub-folders as the game writes them.
std::vector<std::string> SoundFiles(const fs::path& gameFolder)
{
    // The walk stops quietly at the first error, so a missing snd folder yields an empty list.
    // Each path is made relative to snd with backslashes and the list is sorted, so
    // snd/doors/open.wav appears as doors\open.wav.
    std::vector<std::string> files;
    std::error_code error;
    const fs::path folder = gameFolder / "snd";
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        std::string name = it->path().lexically_relative(folder).string();
        std::replace(name.begin(), name.end(), '/', '\\');
        files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What a row of the outline stands for (its item data).
constexpr int kOutlineArea = 0;
constexpr int kOutlineLayer = 1;
constexpr int kOutlineObject = 2;
constexpr int kOutlineSpawn = 3;
// Group marks the spawn-points heading, whose click selects nothing. Each outline row keeps its
// kind in Qt::UserRole of column 0 and its index (area, layer Z, or position in its list) in
// Qt::UserRole + 1.
constexpr int kOutlineGroup = 4;

// The files below gameFolder/folder whose names end in one of extensions (lower case), as
// the level files name them: relative to that folder, with backslashes.
const std::vector<std::string> kPictures{".png", ".bmp", ".jpg", ".jpeg", ".tga", ".gif"};

// The file's extension is lowered before the comparison, so Grass.PNG matches .png, but the list
// passed in must already be lower case. Each name is paired with an empty label, the shape choice
// lists take. As in SoundFiles, an error ends the walk with what was found so far, and the result
// is sorted.
std::vector<std::pair<std::string, std::string>> GameFiles(const fs::path& gameFolder, const char* folder,
                                                           const std::vector<std::string>& extensions)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code error;
    const fs::path root = gameFolder / folder;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
            continue;
        std::string name = it->path().lexically_relative(root).string();
        std::replace(name.begin(), name.end(), '/', '\\');
        files.push_back({name, {}});
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A field that offers choices, as a drop-down that still takes typed text.
FormField
WithChoices(FormField field,
            std::function<std::vector<std::pair<std::string, std::string>>(const LevelContent&)> choices)
{
    // The choices are a function of the content, not a fixed list, so lists built from the level,
    // such as area IDs, can follow the current edits.
    field.choices = std::move(choices);
    return field;
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::optional<fs::path> MakePlayCopy(const LevelDocument& document, const std::string& area,
                                     const std::string& spawn, std::string& error)
{
    // LevelNumber gives 0 for a folder not named by a number; any number below 2 is refused before
    // anything is copied.
    const int number = document.LevelNumber();
    if (number < 2) {
        error = "The level folder " + document.Folder().string() +
                " is not named by a level number, so the game cannot be started at it.";
        return std::nullopt;
    }
    // QTemporaryDir replaces the XXXXXX with random characters, so each copy gets its own folder
    // in the system temporary folder, named with kPlayCopyPrefix.
    QTemporaryDir temporary(QDir::tempPath() + QLatin1Char('/') + QString::fromLatin1(kPlayCopyPrefix) +
                            QStringLiteral("XXXXXX"));
    if (!temporary.isValid()) {
        error = "cannot make a temporary folder: " + temporary.errorString().toStdString();
        return std::nullopt;
    }
    // The copy must outlive this function because the game runs from it afterwards; PlayFromHere
    // clears stale copies later through PlayCopies::RemoveStale.
    temporary.setAutoRemove(false);
    const fs::path copy = temporary.path().toStdString();
    std::error_code code;
    // Each top-level entry of the game folder is copied recursively into the copy. A failed copy
    // returns at once, naming the entry; an error opening the game folder leaves the loop empty
    // and is reported by the check after it.
    for (const fs::directory_entry& entry : fs::directory_iterator(document.GameFolder(), code)) {
        const std::string name = entry.path().filename().string();
        // The player's save stays where it is: a development run neither reads nor writes it.
        if (name == "sav" || name.starts_with("."))
            continue;
        fs::copy(entry.path(), copy / name, fs::copy_options::recursive, code);
        if (code) {
            error = "cannot copy " + entry.path().string() + ": " + code.message();
            return std::nullopt;
        }
    }
    if (code) {
        error = "cannot read the game folder " + document.GameFolder().string() + ": " + code.message();
        return std::nullopt;
    }
    // The level folder of the copy is emptied first, so files that the in-memory level no longer
    // has do not linger; WriteLevelTree then writes Files(), unsaved edits included.
    const fs::path level = copy / "lvl" / std::to_string(number);
    fs::remove_all(level, code);
    if (!WriteLevelTree(level, document.Files(), error))
        return std::nullopt;

    // config.ini of the copy gets the [devmode] keys that start the game at this level, area and
    // spawn point, each written into its own line. Empty area and spawn, as RunTests passes them,
    // are written as empty values.
    StringList config;
    ReadTextFile(copy / "config.ini", config);
    writeConfigValue(config, "devmode", "enabled", "1");
    writeConfigValue(config, "devmode", "level", std::to_string(number));
    writeConfigValue(config, "devmode", "area", area);
    writeConfigValue(config, "devmode", "spawn", spawn);
    std::string reason;
    if (!WriteTextFile(copy / "config.ini", config, &reason)) {
        error = "cannot write " + (copy / "config.ini").string() + ": " + reason;
        return std::nullopt;
    }
    return copy;
}

LevelEditor::LevelEditor(LevelDocument document, UserPrompts& prompts, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), prompts_(prompts)
{
    // Picture names, tile sets and animation sets are found below the level's game folder.
    SetGameFolder(document_.GameFolder());
    // cleanChanged fires when undo, redo or a save reaches or leaves the saved state, so Changed
    // lets the window update its modified mark.
    UndoStack = new QUndoStack(this);
    connect(UndoStack, &QUndoStack::cleanChanged, this, [this] { emit Changed(); });
    // BuildControls creates View, so the view can learn the game folder only after it;
    // ApplyReadOnly and Refresh need every control in place.
    BuildControls();
    View->SetGameFolder(document_.GameFolder());
    ApplyReadOnly();
    Refresh();
}

void LevelEditor::ApplyReadOnly()
{
    // Every way to edit is switched off, not only the forms: dragging in the view, the add and
    // delete buttons and both tables. Refresh sets some of these buttons again from the selection
    // but always keeps them off while read only.
    const bool readOnly = document_.ReadOnly();
    ReadOnlyBanner->setVisible(readOnly);
    View->SetEditable(!readOnly);
    for (FieldForm* form : {AreaForm, ObjectForm, SpawnForm, LevelForm, PlayerForm, InventoryForm})
        form->SetReadOnly(readOnly);
    Scripts->setEnabled(!readOnly);
    for (QWidget* control : std::initializer_list<QWidget*>{
             AddAreaBtn, DeleteAreaBtn, AddObjectBtn, AddSpawnBtn, DuplicateBtn, DeleteBtn, AddVariableBtn,
             RemoveVariableBtn, AddItemBtn, RemoveItemBtn})
        control->setEnabled(!readOnly);
    for (QTableWidget* table : {VariableTable, ItemTable})
        table->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::AllEditTriggers);
}

LevelEditor::~LevelEditor()
{
    // A field that loses the focus while the widgets go would commit into a level that is
    // already gone.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect();
}

QString LevelEditor::Title() const
{
    // The [*] is the placeholder Qt replaces with the window's modified mark, so level 7 opened
    // from its archive reads Level 7[*] (lvl.arc, read only).
    return QStringLiteral("Level %1[*]%2")
        .arg(document_.LevelNumber())
        .arg(document_.ReadOnly() ? QStringLiteral(" (lvl.arc, read only)") : QString());
}

// Works on whichever content it is given, so inside RecordChange it points into the content being
// edited; the pointer holds only until that content's list of areas changes. Null means no area is
// selected or the index is out of range.
TCAreaRecord* LevelEditor::CurrentArea(LevelContent& content) const
{
    auto& areas = content.level.Areas;
    if (selection_.area < 0 || selection_.area >= static_cast<int>(areas.size()))
        return nullptr;
    return &areas[static_cast<size_t>(selection_.area)];
}

void LevelEditor::BuildControls()
{
    // Every form commits through RecordChange, so each field edit is one undo step and is refused
    // for a read-only level.
    const FieldForm::Commit commit = [this](const QString& what,
                                            const std::function<void(LevelContent&)>& edit) {
        RecordChange(what, edit);
    };

    auto* layout = new QVBoxLayout(this);
    ReadOnlyBanner = new QLabel(
        QStringLiteral("This level was opened from its packed lvl.arc and cannot be changed here. "
                       "File \u2192 Save Level as Folder\u2026 writes it out as a folder you can edit."),
        this);
    ReadOnlyBanner->setWordWrap(true);
    ReadOnlyBanner->setStyleSheet(
        QStringLiteral("background: #fff4c2; color: #4a3b00; padding: 6px; border: 1px solid #d8c06a;"));
    layout->addWidget(ReadOnlyBanner);
    // A tool bar, so that on a narrow window the buttons that do not fit go into its overflow
    // menu instead of widening the window.
    auto* bar = new QToolBar(this);
    AreaBox = new QComboBox(this);
    ResolutionBox = new QComboBox(this);
    // The entries are screen sizes the view can frame; the chosen text is split at the x.
    for (const char* size : {"800x600", "1024x768", "1280x720", "1920x1080", "640x480"})
        ResolutionBox->addItem(QString::fromLatin1(size));
    CollisionBox = new QCheckBox(QStringLiteral("Collision boxes"), this);
    ZoomInBtn = new QPushButton(QStringLiteral("Zoom +"), this);
    ZoomOutBtn = new QPushButton(QStringLiteral("Zoom -"), this);
    AddAreaBtn = new QPushButton(QStringLiteral("Add area"), this);
    DeleteAreaBtn = new QPushButton(QStringLiteral("Delete area"), this);
    AddObjectBtn = new QPushButton(QStringLiteral("Add object"), this);
    AddSpawnBtn = new QPushButton(QStringLiteral("Add spawn point"), this);
    DuplicateBtn = new QPushButton(QStringLiteral("Duplicate"), this);
    DeleteBtn = new QPushButton(QStringLiteral("Delete"), this);
    bar->addWidget(new QLabel(QStringLiteral("Area: "), this));
    bar->addWidget(AreaBox);
    bar->addWidget(AddAreaBtn);
    bar->addWidget(DeleteAreaBtn);
    bar->addSeparator();
    bar->addWidget(AddObjectBtn);
    bar->addWidget(AddSpawnBtn);
    bar->addWidget(DuplicateBtn);
    bar->addWidget(DeleteBtn);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("Screen: "), this));
    bar->addWidget(ResolutionBox);
    bar->addWidget(CollisionBox);
    bar->addWidget(ZoomInBtn);
    bar->addWidget(ZoomOutBtn);
    layout->addWidget(bar);

    auto* splitter = new QSplitter(this);
    // Three columns: the names, then the shown and locked boxes, which only layer rows carry.
    Outline = new QTreeWidget(splitter);
    Outline->setColumnCount(3);
    Outline->setHeaderLabels({QStringLiteral("Outline"), QStringLiteral("Shown"), QStringLiteral("Locked")});
    Outline->setIconSize(QSize(24, 24));
    Outline->setMinimumWidth(120);
    View = new AreaView(splitter);
    SideTabs = new QTabWidget(splitter);
    splitter->addWidget(Outline);
    splitter->addWidget(View);
    splitter->addWidget(SideTabs);
    // Stretch factors 1, 4 and 2 give the view most of any extra width; 200, 600 and 400 are the
    // starting widths.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 4);
    splitter->setStretchFactor(2, 2);
    splitter->setSizes({200, 600, 400});
    layout->addWidget(splitter, 1);

    // Properties: of the area when nothing is selected, else of the object or spawn point.
    const auto area = [this](LevelContent& c) { return CurrentArea(c); };
    // Gives the object only when the selection is an object of the current area whose index is
    // still in range; otherwise null, which the getters show as empty text and the setters answer
    // with a message. spawn does the same for spawn points.
    const auto object = [this](LevelContent& c) -> TCObjectRecord* {
        TCAreaRecord* a = CurrentArea(c);
        const int i = selection_.item.index;
        if (!a || selection_.item.kind != AreaItem::Kind::Object || i < 0 ||
            i >= static_cast<int>(a->Objects.size()))
            return nullptr;
        return &a->Objects[static_cast<size_t>(i)];
    };
    const auto spawn = [this](LevelContent& c) -> TCSpawnPoint* {
        TCAreaRecord* a = CurrentArea(c);
        const int i = selection_.item.index;
        if (!a || selection_.item.kind != AreaItem::Kind::Spawn || i < 0 ||
            i >= static_cast<int>(a->SpawnPoints.size()))
            return nullptr;
        return &a->SpawnPoints[static_cast<size_t>(i)];
    };
    // Builds a field of a record reached through access; get and set see the record itself.
    const auto field = [](auto access, QString label, QString placeholder, auto get, auto set) {
        return FormField{
            std::move(label),
            std::move(placeholder),
            [access, get](const LevelContent& c) {
                auto* record = access(const_cast<LevelContent&>(c));
                return record ? get(*record) : std::string();
            },
            [access, set](LevelContent& c, const std::string& text) {
                auto* record = access(c);
                return record ? set(*record, text) : std::string("the selection is gone");
            },
        };
    };
    // text copies a string member as it is; integer, real and flag take a function returning a
    // reference to the member, so reading formats it and writing parses straight into it.
    const auto text = [&](auto access, QString label, auto member) {
        return field(
            access, label, QString(), [member](const auto& r) { return r.*member; },
            [member](auto& r, const std::string& t) {
                r.*member = t;
                return std::string();
            });
    };
    const auto integer = [&](auto access, QString label, QString placeholder, auto getRef) {
        return field(
            access, label, placeholder,
            [getRef](const auto& r) {
                return std::to_string(getRef(const_cast<std::remove_cvref_t<decltype(r)>&>(r)));
            },
            [getRef](auto& r, const std::string& t) { return ParseIntField(t, getRef(r)); });
    };
    const auto real = [&](auto access, QString label, QString placeholder, auto getRef) {
        return field(
            access, label, placeholder,
            [getRef](const auto& r) {
                return FormatGeneralFloat(getRef(const_cast<std::remove_cvref_t<decltype(r)>&>(r)));
            },
            [getRef](auto& r, const std::string& t) { return ParseRealField(t, getRef(r)); });
    };
    const auto flag = [&](auto access, QString label, auto getRef) {
        return field(
            access, label, QStringLiteral("false"),
            [getRef](const auto& r) {
                return Flag(getRef(const_cast<std::remove_cvref_t<decltype(r)>&>(r)));
            },
            [getRef](auto& r, const std::string& t) { return SetFlag(getRef(r), t); });
    };

    ObjectForm = new FieldForm(
        {
            text(object, QStringLiteral("ID"), &TCObjectRecord::ID),
            integer(object, QStringLiteral("W"), QString(),
                    [](TCObjectRecord& o) -> int32_t& { return o.Width; }),
            integer(object, QStringLiteral("H"), QString(),
                    [](TCObjectRecord& o) -> int32_t& { return o.Height; }),
            real(object, QStringLiteral("PX"), QString(),
                 [](TCObjectRecord& o) -> double& { return o.Pos.X; }),
            real(object, QStringLiteral("PY"), QString(),
                 [](TCObjectRecord& o) -> double& { return o.Pos.Y; }),
            integer(object, QStringLiteral("PZ"), QStringLiteral("layer; the player walks on 1"),
                    [](TCObjectRecord& o) -> int32_t& { return o.Pos.Z; }),
            integer(object, QStringLiteral("CL"), QStringLiteral("0"),
                    [](TCObjectRecord& o) -> int32_t& { return o.CollisionRect.Left; }),
            integer(object, QStringLiteral("CT"), QStringLiteral("0"),
                    [](TCObjectRecord& o) -> int32_t& { return o.CollisionRect.Top; }),
            integer(object, QStringLiteral("CR"), QStringLiteral("W"),
                    [](TCObjectRecord& o) -> int32_t& { return o.CollisionRect.Right; }),
            integer(object, QStringLiteral("CB"), QStringLiteral("H"),
                    [](TCObjectRecord& o) -> int32_t& { return o.CollisionRect.Bottom; }),
            WithChoices(
                text(object, QStringLiteral("Tex"), &TCObjectRecord::Texture),
                [this](const LevelContent&) { return GameFiles(document_.GameFolder(), "gfx", kPictures); }),
            WithChoices(
                text(object, QStringLiteral("Anims"), &TCObjectRecord::Animations),
                [this](const LevelContent&) { return GameFiles(document_.GameFolder(), "ani", {".can"}); }),
            integer(object, QStringLiteral("DefAnim"), QString(),
                    [](TCObjectRecord& o) -> int32_t& { return o.DefaultAnim; }),
            real(object, QStringLiteral("DefFPS"), QStringLiteral("20"),
                 [](TCObjectRecord& o) -> double& { return o.DefaultFPS; }),
            field(
                object, QStringLiteral("Type"), QStringLiteral("0 floor, 1 object"),
                [](const TCObjectRecord& o) { return std::to_string(o.EntityType); },
                [](TCObjectRecord& o, const std::string& t) {
                    // The number is checked against 0 to 255 before the cast, so 300 is refused
                    // with a message and the type stays as it was.
                    int32_t value = 0;
                    std::string problem = ParseIntField(t, value);
                    if (problem.empty() && (value < 0 || value > 255))
                        problem = "the type is a number from 0 to 255";
                    if (problem.empty())
                        o.EntityType = static_cast<TCEntityType>(value);
                    return problem;
                }),
            flag(object, QStringLiteral("IdleLoop"), [](TCObjectRecord& o) -> bool& { return o.IdleLoop; }),
        },
        commit, this);
    SpawnForm = new FieldForm(
        {
            text(spawn, QStringLiteral("ID"), &TCSpawnPoint::ID),
            real(spawn, QStringLiteral("X"), QString(), [](TCSpawnPoint& s) -> double& { return s.Pos.X; }),
            real(spawn, QStringLiteral("Y"), QString(), [](TCSpawnPoint& s) -> double& { return s.Pos.Y; }),
            integer(spawn, QStringLiteral("Z"), QString(),
                    [](TCSpawnPoint& s) -> int32_t& { return s.Pos.Z; }),
            field(
                spawn, QStringLiteral("D"), QStringLiteral("N, E, S or W"),
                [](const TCSpawnPoint& s) { return std::string(1, static_cast<char>(s.Direction)); },
                [](TCSpawnPoint& s, const std::string& t) {
                    // Any single character is taken and stored as its byte; the getter reads it
                    // back as that character. The placeholder names the letters meant.
                    if (t.size() != 1)
                        return std::string("one character: N, E, S or W");
                    s.Direction = static_cast<unsigned char>(t[0]);
                    return std::string();
                }),
        },
        commit, this);
    // Edits one channel of the background colour. Only the low eight bits are kept, so 300 becomes
    // 44 and -1 becomes 255.
    const auto byte = [&](QString label, uint8_t Rgba::*member) {
        return field(
            area, label, QString(),
            [member](const TCAreaRecord& a) { return std::to_string(a.Background.BGColor.*member); },
            [member](TCAreaRecord& a, const std::string& t) {
                int32_t value = 0;
                std::string problem = ParseIntField(t, value);
                if (problem.empty())
                    a.Background.BGColor.*member = static_cast<uint8_t>(value & 0xFF);
                return problem;
            });
    };
    AreaForm = new FieldForm(
        {
            text(area, QStringLiteral("ID"), &TCAreaRecord::ID),
            WithChoices(
                field(
                    area, QStringLiteral("Tex"), QString(),
                    [](const TCAreaRecord& a) { return a.Background.Texture; },
                    [](TCAreaRecord& a, const std::string& t) {
                        a.Background.Texture = t;
                        return std::string();
                    }),
                [this](const LevelContent&) { return GameFiles(document_.GameFolder(), "gfx", kPictures); }),
            field(
                area, QStringLiteral("TransCol"), QStringLiteral("#RRGGBB"),
                [](const TCAreaRecord& a) { return ColourText(a.Background.TransColor); },
                [](TCAreaRecord& a, const std::string& t) {
                    // The text goes through HTMLToColor; the getter prints the stored colour back
                    // with ColourText.
                    a.Background.TransColor = HTMLToColor(t);
                    return std::string();
                }),
            byte(QStringLiteral("ColR"), &Rgba::r),
            byte(QStringLiteral("ColG"), &Rgba::g),
            byte(QStringLiteral("ColB"), &Rgba::b),
            flag(area, QStringLiteral("Center"),
                 [](TCAreaRecord& a) -> bool& { return a.Background.BGCenter; }),
            flag(area, QStringLiteral("Tile"), [](TCAreaRecord& a) -> bool& { return a.Background.BGTile; }),
            flag(area, QStringLiteral("Trans"),
                 [](TCAreaRecord& a) -> bool& { return a.Background.BGTransparent; }),
            flag(area, QStringLiteral("UseImage"),
                 [](TCAreaRecord& a) -> bool& { return a.Background.UseImage; }),
            integer(area, QStringLiteral("TilesX"), QString(),
                    [](TCAreaRecord& a) -> int32_t& { return a.Background.BGTiles.X; }),
            integer(area, QStringLiteral("TilesY"), QString(),
                    [](TCAreaRecord& a) -> int32_t& { return a.Background.BGTiles.Y; }),
        },
        commit, this);
    // The page order matters: Refresh picks page 0 for the area, 1 for an object and 2 for a spawn
    // point.
    PropertyStack = new QStackedWidget(this);
    PropertyStack->addWidget(AreaForm);
    PropertyStack->addWidget(ObjectForm);
    PropertyStack->addWidget(SpawnForm);
    SideTabs->addTab(PropertyStack, QStringLiteral("Properties"));

    Scripts = new ScriptForm(commit, this);
    SideTabs->addTab(Scripts, QStringLiteral("Scripts"));
    // Choosing another script is not an edit; it only changes which script Refresh shows, so no
    // undo step is made.
    connect(Scripts, &ScriptForm::ScriptChosen, this, [this](int script) {
        scriptChoice_ = script;
        Refresh();
    });

    // The level record and its variables.
    auto* levelPage = new QWidget(this);
    auto* levelLayout = new QVBoxLayout(levelPage);
    const auto level = [](LevelContent& c) { return &c.level; };
    LevelForm = new FieldForm(
        {
            // Stored as numbers; offered by what they are.
            WithChoices(integer(level, QStringLiteral("DefaultArea"),
                                QStringLiteral("index of the start area"),
                                [](TCLevelRecord& l) -> int32_t& { return l.DefaultArea; }),
                        [](const LevelContent& c) {
                            // Each area's index is paired with its ID, so the field still stores
                            // an index while the list shows names.
                            std::vector<std::pair<std::string, std::string>> areas;
                            for (size_t i = 0; i < c.level.Areas.size(); ++i)
                                areas.push_back({std::to_string(i), c.level.Areas[i].ID});
                            return areas;
                        }),
            WithChoices(integer(level, QStringLiteral("DefaultSpawn"),
                                QStringLiteral("index of its spawn point"),
                                [](TCLevelRecord& l) -> int32_t& { return l.DefaultSpawnPoint; }),
                        [](const LevelContent& c) {
                            std::vector<std::pair<std::string, std::string>> spawns;
                            // The spawn choices come from the area that DefaultArea names, not the
                            // selected one; a start area out of range offers none.
                            const int start = c.level.DefaultArea;
                            if (start < 0 || start >= static_cast<int>(c.level.Areas.size()))
                                return spawns;
                            const auto& points = c.level.Areas[static_cast<size_t>(start)].SpawnPoints;
                            for (size_t i = 0; i < points.size(); ++i)
                                spawns.push_back({std::to_string(i), points[i].ID});
                            return spawns;
                        }),
        },
        commit, levelPage);
    levelLayout->addWidget(LevelForm);
    levelLayout->addWidget(new QLabel(QStringLiteral("Variables ([Values])"), levelPage));
    VariableTable = new QTableWidget(0, 2, levelPage);
    VariableTable->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    VariableTable->horizontalHeader()->setStretchLastSection(true);
    levelLayout->addWidget(VariableTable, 1);
    auto* variableButtons = new QHBoxLayout();
    AddVariableBtn = new QPushButton(QStringLiteral("Add variable"), levelPage);
    RemoveVariableBtn = new QPushButton(QStringLiteral("Remove variable"), levelPage);
    variableButtons->addWidget(AddVariableBtn);
    variableButtons->addWidget(RemoveVariableBtn);
    levelLayout->addLayout(variableButtons);
    SideTabs->addTab(levelPage, QStringLiteral("Level"));
    // Refresh refills the table with setItem, which emits cellChanged; refreshing_ keeps those
    // signals from being recorded as edits. Inside the edit the row is checked again; column 0
    // writes the name, any other column the value.
    connect(VariableTable, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (refreshing_)
            return;
        const std::string value = VariableTable->item(row, column)->text().toStdString();
        RecordChange(QStringLiteral("Variable"), [row, column, value](LevelContent& c) {
            if (row < static_cast<int>(c.level.Values.size()))
                (column == 0 ? c.level.Values[static_cast<size_t>(row)].Name
                             : c.level.Values[static_cast<size_t>(row)].Value) = value;
        });
    });
    connect(AddVariableBtn, &QPushButton::clicked, this, [this] {
        RecordChange(QStringLiteral("Add variable"), [](LevelContent& c) {
            // The first free name among variable, variable1, variable2 and so on is used: with
            // variable and variable1 present, the loop tries both and settles on variable2.
            std::string name = "variable";
            for (int n = 1; std::any_of(c.level.Values.begin(), c.level.Values.end(),
                                        [&](const TCValue& v) { return v.Name == name; });
                 ++n)
                name = "variable" + std::to_string(n);
            c.level.Values.push_back({name, ""});
        });
    });
    connect(RemoveVariableBtn, &QPushButton::clicked, this, [this] {
        // The row is read before the edit; with no current row it is -1, the edit changes nothing
        // and no undo step is made.
        const int row = VariableTable->currentRow();
        RecordChange(QStringLiteral("Remove variable"), [row](LevelContent& c) {
            if (row >= 0 && row < static_cast<int>(c.level.Values.size()))
                c.level.Values.erase(c.level.Values.begin() + row);
        });
    });

    // player.rec and Inv.rec: their keys, each written into its own line.
    PlayerForm = new FieldForm(
        {
            IniField(QStringLiteral("object/GFX"), QStringLiteral("ani\\GFX.can, gfx\\GFX.bmp"),
                     &LevelContent::player, "object", "GFX", false),
            IniField(QStringLiteral("object/W"), QString(), &LevelContent::player, "object", "W", true),
            IniField(QStringLiteral("object/H"), QString(), &LevelContent::player, "object", "H", true),
            IniField(QStringLiteral("animation/FPS"), QString(), &LevelContent::player, "animation", "FPS",
                     false),
            IniField(QStringLiteral("animation/Active"), QStringLiteral("0"), &LevelContent::player,
                     "animation", "Active", true),
            IniField(QStringLiteral("animation/Loop"), QStringLiteral("0"), &LevelContent::player,
                     "animation", "Loop", true),
            IniField(QStringLiteral("collision/L"), QStringLiteral("0"), &LevelContent::player, "collision",
                     "L", true),
            IniField(QStringLiteral("collision/T"), QStringLiteral("0"), &LevelContent::player, "collision",
                     "T", true),
            IniField(QStringLiteral("collision/R"), QStringLiteral("0"), &LevelContent::player, "collision",
                     "R", true),
            IniField(QStringLiteral("collision/B"), QStringLiteral("0"), &LevelContent::player, "collision",
                     "B", true),
        },
        commit, this);
    // Each field reads and writes one key of player.rec; numeric keys refuse text that does not
    // parse.
    SideTabs->addTab(PlayerForm, QStringLiteral("player.rec"));

    auto* inventoryPage = new QWidget(this);
    auto* inventoryLayout = new QVBoxLayout(inventoryPage);
    // Inv.rec keeps these settings in [main]; its items are sections 0, 1, 2 and so on, as many as
    // the count key of [main], which the table below lists.
    InventoryForm = new FieldForm(
        {
            IniField(QStringLiteral("slot"), QString(), &LevelContent::inventory, "main", "slot", false),
            IniField(QStringLiteral("left"), QString(), &LevelContent::inventory, "main", "left", false),
            IniField(QStringLiteral("right"), QString(), &LevelContent::inventory, "main", "right", false),
            IniField(QStringLiteral("icons"), QString(), &LevelContent::inventory, "main", "icons", false),
            IniField(QStringLiteral("W"), QString(), &LevelContent::inventory, "main", "W", true),
            IniField(QStringLiteral("H"), QString(), &LevelContent::inventory, "main", "H", true),
        },
        commit, inventoryPage);
    inventoryLayout->addWidget(InventoryForm);
    inventoryLayout->addWidget(
        new QLabel(QStringLiteral("Items ([0], [1], …: ID and icon index I)"), inventoryPage));
    ItemTable = new QTableWidget(0, 2, inventoryPage);
    ItemTable->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("I")});
    ItemTable->horizontalHeader()->setStretchLastSection(true);
    inventoryLayout->addWidget(ItemTable, 1);
    auto* itemButtons = new QHBoxLayout();
    AddItemBtn = new QPushButton(QStringLiteral("Add item"), inventoryPage);
    RemoveItemBtn = new QPushButton(QStringLiteral("Remove last item"), inventoryPage);
    itemButtons->addWidget(AddItemBtn);
    itemButtons->addWidget(RemoveItemBtn);
    inventoryLayout->addLayout(itemButtons);
    SideTabs->addTab(inventoryPage, QStringLiteral("Inv.rec"));
    connect(ItemTable, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (refreshing_)
            return;
        const std::string value = ItemTable->item(row, column)->text().toStdString();
        if (column == 1) {
            int32_t ignored = 0;
            if (!ParseIntField(value, ignored).empty()) {
                Refresh();
                return;
            }
        }
        RecordChange(QStringLiteral("Item"), [row, column, value](LevelContent& c) {
            writeConfigValue(c.inventory, std::to_string(row), column == 0 ? "ID" : "I", value);
        });
    });
    connect(AddItemBtn, &QPushButton::clicked, this, [this] {
        RecordChange(QStringLiteral("Add item"), [](LevelContent& c) {
            // count of [main] names the next section: with count 3 the new item is section [3]
            // with ID item3 and I 3, and count becomes 4.
            const int count = getConfigInt(c.inventory, "main", "count");
            writeConfigValue(c.inventory, "main", "count", std::to_string(count + 1));
            writeConfigValue(c.inventory, std::to_string(count), "ID", "item" + std::to_string(count));
            writeConfigValue(c.inventory, std::to_string(count), "I", std::to_string(count));
        });
    });
    connect(RemoveItemBtn, &QPushButton::clicked, this, [this] {
        RecordChange(QStringLiteral("Remove item"), [](LevelContent& c) {
            // Only the last item can go: the count drops by one and section count - 1 is removed
            // with its keys, so with count 4 section [3] goes. A count of zero or less changes
            // nothing.
            const int count = getConfigInt(c.inventory, "main", "count");
            if (count <= 0)
                return;
            writeConfigValue(c.inventory, "main", "count", std::to_string(count - 1));
            RemoveSection(c.inventory, std::to_string(count - 1));
        });
    });

    CheckList = new QListWidget(this);
    SideTabs->addTab(CheckList, QStringLiteral("Check"));
    // Activation and a single click both open the finding; the rows of CheckList match findings_
    // one to one.
    connect(CheckList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { GoToFinding(CheckList->row(item)); });
    connect(CheckList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { GoToFinding(CheckList->row(item)); });
    Tests = new TestPanel(this);
    SideTabs->addTab(Tests, QStringLiteral("Tests"));

    // activated fires only for a choice the user makes, so Refresh setting the index does not loop
    // back into Select.
    connect(AreaBox, &QComboBox::activated, this, [this](int index) { Select({index, {}}); });
    connect(ResolutionBox, &QComboBox::currentTextChanged, this, [this](const QString& size) {
        // A size like 1024x768 gives the view width and height; text of another shape is ignored.
        const QStringList parts = size.split(QLatin1Char('x'));
        if (parts.size() == 2)
            View->SetScreenSize(QSize(parts[0].toInt(), parts[1].toInt()));
    });
    connect(CollisionBox, &QCheckBox::toggled, View, &AreaView::SetShowCollision);
    // Zoom in multiplies by 1.25 and zoom out by 0.8, its inverse, so one step in and one out give
    // the same zoom again.
    connect(ZoomInBtn, &QPushButton::clicked, this, [this] { View->SetZoom(View->Zoom() * 1.25); });
    connect(ZoomOutBtn, &QPushButton::clicked, this, [this] { View->SetZoom(View->Zoom() * 0.8); });
    connect(AddAreaBtn, &QPushButton::clicked, this, &LevelEditor::AddArea);
    connect(DeleteAreaBtn, &QPushButton::clicked, this, &LevelEditor::DeleteArea);
    connect(AddObjectBtn, &QPushButton::clicked, this, &LevelEditor::AddObject);
    connect(AddSpawnBtn, &QPushButton::clicked, this, &LevelEditor::AddSpawn);
    connect(DuplicateBtn, &QPushButton::clicked, this, &LevelEditor::DuplicateSelection);
    connect(DeleteBtn, &QPushButton::clicked, this, &LevelEditor::DeleteSelection);
    connect(View, &AreaView::ItemClicked, this, [this](AreaItem item) { Select({selection_.area, item}); });
    connect(Outline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row, int column) {
        // On a layer row, columns 1 and 2 are the shown and locked boxes, read after the click; a
        // click on its name does nothing. Area rows select the area; object and spawn rows keep
        // the current area, the only one whose rows are listed; the spawn heading selects nothing.
        const int kind = row->data(0, Qt::UserRole).toInt();
        const int index = row->data(0, Qt::UserRole + 1).toInt();
        if (kind == kOutlineLayer && column > 0) {
            const bool checked = row->checkState(column) == Qt::Checked;
            if (column == 1)
                SetLayerShown(index, checked);
            else
                SetLayerLocked(index, checked);
        } else if (kind == kOutlineArea) {
            Select({index, {}});
        } else if (kind == kOutlineObject) {
            Select({selection_.area, {AreaItem::Kind::Object, index}});
        } else if (kind == kOutlineSpawn) {
            Select({selection_.area, {AreaItem::Kind::Spawn, index}});
        }
    });
    connect(View, &AreaView::NudgeRequested, this, &LevelEditor::Nudge);
    connect(View, &AreaView::ItemDragged, this, [this](AreaItem item, QPointF position) {
        // The dragged item becomes the selection before the change is recorded, so the undo step
        // keeps it selected on both sides. Only X and Y take the dropped position; the layer
        // stays.
        selection_.item = item;
        RecordChange(QStringLiteral("Move"), [this, item, position](LevelContent& c) {
            TCAreaRecord* a = CurrentArea(c);
            if (!a)
                return;
            if (item.kind == AreaItem::Kind::Object && item.index < static_cast<int>(a->Objects.size())) {
                a->Objects[static_cast<size_t>(item.index)].Pos.X = position.x();
                a->Objects[static_cast<size_t>(item.index)].Pos.Y = position.y();
            } else if (item.kind == AreaItem::Kind::Spawn &&
                       item.index < static_cast<int>(a->SpawnPoints.size())) {
                a->SpawnPoints[static_cast<size_t>(item.index)].Pos.X = position.x();
                a->SpawnPoints[static_cast<size_t>(item.index)].Pos.Y = position.y();
            }
        });
    });
}

void LevelEditor::SetLayerShown(int32_t layer, bool shown)
{
    // Layer settings are kept per area and layer Z in layers_, beside the content: they are not
    // undone, not saved and do not count toward Modified.
    layers_[{selection_.area, layer}].hidden = !shown;
    Refresh();
}

void LevelEditor::SetLayerLocked(int32_t layer, bool locked)
{
    // A lock set here, on or off, overrides the default that LayerLocked works out.
    layers_[{selection_.area, layer}].locked = locked;
    Refresh();
}

bool LevelEditor::LayerLocked(int32_t layer) const
{
    // A setting made in the outline wins, locked or unlocked.
    if (const auto found = layers_.find({selection_.area, layer});
        found != layers_.end() && found->second.locked)
        return *found->second.locked;
    // A layer of floor tiles only is locked until the author unlocks it: laid once, the floor
    // should not move under clicks meant for what stands on it.
    const auto& areas = document_.Content.level.Areas;
    if (selection_.area < 0 || selection_.area >= static_cast<int>(areas.size()))
        return false;
    // Otherwise the layer is locked only when it holds at least one object and all of them are
    // floor: three floor tiles on layer 0 lock it, one ordinary object among them unlocks it, and
    // an empty layer is not locked.
    bool any = false;
    for (const TCObjectRecord& object : areas[static_cast<size_t>(selection_.area)].Objects) {
        if (object.Pos.Z != layer)
            continue;
        if (object.EntityType != cnFloor)
            return false;
        any = true;
    }
    return any;
}

void LevelEditor::ApplyLayers()
{
    // Only layers holding objects in the current area are passed on; settings for other layers
    // stay in layers_ without effect. Without a selected area both sets are empty.
    std::set<int32_t> hidden;
    std::set<int32_t> locked;
    const auto& areas = document_.Content.level.Areas;
    if (selection_.area >= 0 && selection_.area < static_cast<int>(areas.size())) {
        for (const TCObjectRecord& object : areas[static_cast<size_t>(selection_.area)].Objects) {
            const int32_t layer = object.Pos.Z;
            if (const auto found = layers_.find({selection_.area, layer});
                found != layers_.end() && found->second.hidden)
                hidden.insert(layer);
            if (LayerLocked(layer))
                locked.insert(layer);
        }
    }
    View->SetLayers(std::move(hidden), std::move(locked));
}

void LevelEditor::RebuildOutline()
{
    // Blocking the outline's signals keeps it quiet while its rows and check states are built.
    const QSignalBlocker blocker(Outline);
    Outline->clear();
    const auto& areas = document_.Content.level.Areas;
    for (size_t a = 0; a < areas.size(); ++a) {
        // Every area gets a row, but only the selected area is filled with its layers, objects and
        // spawn points.
        auto* areaRow = new QTreeWidgetItem(Outline, {QStringLiteral("A%1 %2").arg(a).arg(ToQ(areas[a].ID))});
        areaRow->setData(0, Qt::UserRole, kOutlineArea);
        areaRow->setData(0, Qt::UserRole + 1, static_cast<int>(a));
        if (static_cast<int>(a) != selection_.area)
            continue;
        // The map orders layers ascending, so walking it backwards lists them topmost first: Z 2,
        // then 1, then 0.
        std::map<int32_t, std::vector<size_t>> byLayer;
        for (size_t i = 0; i < areas[a].Objects.size(); ++i)
            byLayer[areas[a].Objects[i].Pos.Z].push_back(i);
        // Topmost layer first, as the view stacks them.
        for (auto layer = byLayer.rbegin(); layer != byLayer.rend(); ++layer) {
            auto* layerRow = new QTreeWidgetItem(areaRow, {QStringLiteral("Layer %1").arg(layer->first)});
            layerRow->setData(0, Qt::UserRole, kOutlineLayer);
            layerRow->setData(0, Qt::UserRole + 1, layer->first);
            const auto found = layers_.find({selection_.area, layer->first});
            const bool hidden = found != layers_.end() && found->second.hidden;
            layerRow->setCheckState(1, hidden ? Qt::Unchecked : Qt::Checked);
            // The locked box shows the effective state, including the floor-only default, not only
            // what was set by hand.
            layerRow->setCheckState(2, LayerLocked(layer->first) ? Qt::Checked : Qt::Unchecked);
            for (const size_t i : layer->second) {
                const TCObjectRecord& object = areas[a].Objects[i];
                auto* objectRow = new QTreeWidgetItem(layerRow, {ToQ(object.ID)});
                objectRow->setIcon(0, QIcon(View->PictureOf(object)));
                objectRow->setData(0, Qt::UserRole, kOutlineObject);
                objectRow->setData(0, Qt::UserRole + 1, static_cast<int>(i));
                // The selected object's row becomes current, so the view and the outline show the
                // same selection.
                if (selection_.item == AreaItem{AreaItem::Kind::Object, static_cast<int>(i)})
                    Outline->setCurrentItem(objectRow);
            }
        }
        auto* spawnsRow = new QTreeWidgetItem(areaRow, {QStringLiteral("Spawn points")});
        spawnsRow->setData(0, Qt::UserRole, kOutlineGroup);
        for (size_t i = 0; i < areas[a].SpawnPoints.size(); ++i) {
            auto* spawnRow = new QTreeWidgetItem(spawnsRow, {ToQ(areas[a].SpawnPoints[i].ID)});
            spawnRow->setData(0, Qt::UserRole, kOutlineSpawn);
            spawnRow->setData(0, Qt::UserRole + 1, static_cast<int>(i));
            if (selection_.item == AreaItem{AreaItem::Kind::Spawn, static_cast<int>(i)})
                Outline->setCurrentItem(spawnRow);
        }
        areaRow->setExpanded(true);
        for (int i = 0; i < areaRow->childCount(); ++i)
            areaRow->child(i)->setExpanded(true);
        // With nothing selected inside the area, the area row itself is current.
        if (selection_.item.kind == AreaItem::Kind::None)
            Outline->setCurrentItem(areaRow);
    }
    Outline->resizeColumnToContents(1);
    Outline->resizeColumnToContents(2);
}

void LevelEditor::Select(const LevelSelection& selection)
{
    selection_ = selection;
    Refresh();
}

void LevelEditor::RecordChange(const QString& what, const std::function<void(LevelContent&)>& edit)
{
    if (document_.ReadOnly()) {
        // The controls are disabled; this guards every other way an edit could come in.
        Refresh();
        prompts_.ShowMessage(this, "This level was opened from its packed lvl.arc and cannot be changed. "
                                   "Use File \u2192 Save Level as Folder\u2026 to make an editable copy.");
        return;
    }
    // A whole copy is taken before the edit runs on the document's own content. An edit that
    // leaves the content equal, such as removing a variable with no row chosen, still refreshes
    // the controls but makes no undo step.
    LevelContent before = document_.Content;
    const LevelSelection selectionBefore = selection_;
    edit(document_.Content);
    if (document_.Content == before) {
        Refresh();
        return;
    }
    // The command gets the copy from before, the content after, and both selections; an edit may
    // change selection_ itself, as DeleteArea and AddObject do, and that becomes the selection
    // redo restores.
    UndoStack->push(
        new LevelChange(*this, what, std::move(before), selectionBefore, document_.Content, selection_));
    Refresh();
    // Changed is emitted here because a push after an earlier change does not alter the stack's
    // clean state, so cleanChanged would not fire.
    emit Changed();
}

void LevelEditor::Restore(const LevelContent& content, const LevelSelection& selection)
{
    // Used by undo and redo: content and selection are replaced wholesale, not through
    // RecordChange, so no new undo step is made.
    document_.Content = content;
    selection_ = selection;
    Refresh();
    emit Changed();
}

ScriptReferences LevelEditor::References() const
{
    // Gathers what scripts may name: area IDs in level order, $Player and then every object ID of
    // all areas sorted without duplicates, variable names, item IDs, and the game's achievement
    // titles and sound files.
    ScriptReferences references;
    const TCLevelRecord& level = document_.Content.level;
    std::set<std::string> entities;
    for (const TCAreaRecord& area : level.Areas) {
        references.areas.push_back(area.ID);
        for (const TCObjectRecord& object : area.Objects)
            entities.insert(object.ID);
    }
    references.entities.push_back("$Player");
    references.entities.insert(references.entities.end(), entities.begin(), entities.end());
    for (const TCValue& value : level.Values)
        references.variables.push_back(value.Name);
    const int items = getConfigInt(document_.Content.inventory, "main", "count");
    // Items are sections 0 to count - 1, capped at 10000 as in Refresh.
    for (int i = 0; i < items && i < 10000; ++i)
        references.items.push_back(getConfigValue(document_.Content.inventory, std::to_string(i), "ID"));
    references.achievements = AchievementTitles(document_.GameFolder());
    references.sounds = SoundFiles(document_.GameFolder());
    // The lambdas capture a copy of the level record, so they answer from the level as it was when
    // the references were built and stay valid after later edits. Spawns of every area with that
    // ID are listed.
    references.spawnsOf = [level](const std::string& areaID) {
        std::vector<std::string> spawns;
        for (const TCAreaRecord& area : level.Areas) {
            if (area.ID == areaID) {
                for (const TCSpawnPoint& spawn : area.SpawnPoints)
                    spawns.push_back(spawn.ID);
            }
        }
        return spawns;
    };
    references.animationsOf = [level](const std::string& entity) {
        std::vector<std::string> titles;
        for (const TCAreaRecord& area : level.Areas) {
            for (const TCObjectRecord& object : area.Objects) {
                // Only the first object with that ID and an animation file counts; if its set
                // fails to load the list is empty and no later object is tried.
                if (object.ID != entity || object.Animations.empty())
                    continue;
                try {
                    // A game path: animation sets are read from the level's game folder only.
                    for (const TAnimation& animation :
                         LoadAnimationSet("ani\\" + object.Animations).Animations)
                        titles.push_back(animation.Title);
                } catch (const LoadError&) {
                }
                return titles;
            }
        }
        return titles;
    };
    return references;
}

void LevelEditor::Refresh()
{
    // Everything on screen is rebuilt from document_.Content and selection_, so every path that
    // changes either ends here.
    refreshing_ = true;
    LevelContent& content = document_.Content;
    auto& areas = content.level.Areas;
    // An area index past the end falls to the last area, or to -1 when there are none; a negative
    // index becomes 0 once areas exist. An item index the area no longer has is then cleared, so
    // with two objects left an object index of 2 falls back to the area.
    if (selection_.area >= static_cast<int>(areas.size()))
        selection_ = {static_cast<int>(areas.size()) - 1, {}};
    if (selection_.area < 0 && !areas.empty())
        selection_ = {0, {}};
    TCAreaRecord* area = CurrentArea(content);
    if (area) {
        const int count =
            selection_.item.kind == AreaItem::Kind::Object  ? static_cast<int>(area->Objects.size())
            : selection_.item.kind == AreaItem::Kind::Spawn ? static_cast<int>(area->SpawnPoints.size())
                                                            : 0;
        if (selection_.item.index >= count)
            selection_.item = {};
    }

    // AreaBox is filled anew each time; these calls do not emit activated.
    AreaBox->clear();
    for (size_t i = 0; i < areas.size(); ++i)
        AreaBox->addItem(QStringLiteral("A%1 %2").arg(i).arg(ToQ(areas[i].ID)));
    AreaBox->setCurrentIndex(selection_.area);
    // Layers are applied before the area is shown, so the view draws it with the current hidden
    // and locked sets; without an area ShowArea is not called.
    ApplyLayers();
    if (area)
        View->ShowArea(*area, selection_.item);
    RebuildOutline();

    PropertyStack->setCurrentIndex(selection_.item.kind == AreaItem::Kind::Object  ? 1
                                   : selection_.item.kind == AreaItem::Kind::Spawn ? 2
                                                                                   : 0);
    AreaForm->Show(content);
    ObjectForm->Show(content);
    SpawnForm->Show(content);
    LevelForm->Show(content);
    PlayerForm->Show(content);
    InventoryForm->Show(content);
    // Scripts belong to an area or one of its objects, so the script form is off without an area.
    // An object index of -1 asks for the area's own scripts.
    Scripts->setEnabled(area != nullptr && !document_.ReadOnly());
    const int object = selection_.item.kind == AreaItem::Kind::Object ? selection_.item.index : -1;
    Scripts->Show(content, {selection_.area, object, scriptChoice_}, References());

    // The tables are refilled while refreshing_ is set, so the cellChanged signals this causes are
    // ignored by their handlers.
    VariableTable->setRowCount(static_cast<int>(content.level.Values.size()));
    for (size_t i = 0; i < content.level.Values.size(); ++i) {
        VariableTable->setItem(static_cast<int>(i), 0,
                               new QTableWidgetItem(ToQ(content.level.Values[i].Name)));
        VariableTable->setItem(static_cast<int>(i), 1,
                               new QTableWidgetItem(ToQ(content.level.Values[i].Value)));
    }
    // A negative count shows no rows, and rows are capped at 10000.
    const int items = std::max(0, getConfigInt(content.inventory, "main", "count"));
    ItemTable->setRowCount(std::min(items, 10000));
    for (int i = 0; i < ItemTable->rowCount(); ++i) {
        ItemTable->setItem(
            i, 0, new QTableWidgetItem(ToQ(getConfigValue(content.inventory, std::to_string(i), "ID"))));
        ItemTable->setItem(
            i, 1, new QTableWidgetItem(ToQ(getConfigValue(content.inventory, std::to_string(i), "I"))));
    }
    const bool editable = !document_.ReadOnly();
    const bool hasItem = selection_.item.kind != AreaItem::Kind::None;
    DuplicateBtn->setEnabled(editable && hasItem);
    DeleteBtn->setEnabled(editable && hasItem);
    AddObjectBtn->setEnabled(editable && area != nullptr);
    AddSpawnBtn->setEnabled(editable && area != nullptr);
    DeleteAreaBtn->setEnabled(editable && areas.size() > 1);
    // Cleared only at the end, so every table signal raised during the rebuild still sees it set.
    refreshing_ = false;
}

bool LevelEditor::Save()
{
    std::string error;
    // On failure the undo stack is left alone and the error is shown. On success the stack is
    // marked clean, so undoing past this point marks the level modified again.
    if (!document_.Save(error)) {
        prompts_.ShowError(this, error);
        return false;
    }
    UndoStack->setClean();
    emit Changed();
    return true;
}

bool LevelEditor::SaveAsFolder()
{
    // No folder chosen is a cancel and returns false without a message. A folder with entries
    // needs a yes first, since the save mixes the level with what is there.
    const std::optional<std::string> target = prompts_.ChooseFolder(this, "Save the level as a folder");
    if (!target)
        return false;
    if (LevelDocument::FolderHoldsEntries(*target) &&
        !prompts_.AskYesNo(this, "Save the level as a folder",
                           "The folder " + *target +
                               " is not empty. Save the level into it anyway? Its files of the same "
                               "names are replaced; everything else in it stays."))
        return false;
    std::string error;
    if (!document_.SaveAsFolder(*target, error)) {
        prompts_.ShowError(this, error);
        return false;
    }
    UndoStack->setClean();
    // The document now lives in the new folder and is no longer read only, so the controls are
    // enabled before the refresh.
    ApplyReadOnly();
    Refresh();
    emit Changed();
    return true;
}

void LevelEditor::AddArea()
{
    std::set<std::string> ids;
    for (const TCAreaRecord& area : document_.Content.level.Areas)
        ids.insert(area.ID);
    std::string id;
    // The ID is area followed by a number, starting at the count of areas and rising until it is
    // free: with area0 and area2 the first try, area2, is taken, so the new area becomes area3.
    for (size_t n = document_.Content.level.Areas.size(); id.empty() || ids.contains(id); ++n)
        id = "area" + std::to_string(n);
    std::string error;
    // When StarterArea fails, its reason in error is dropped and the fallback below is used
    // instead.
    std::optional<TCAreaRecord> starter = StarterArea(id, document_.GameFolder(), error);
    if (!starter) {
        // Without a tile set there is no floor to offer; the area still starts with a spawn
        // point and a background the game draws as the view does.
        starter.emplace();
        starter->ID = id;
        starter->Background.BGTiles = {1, 1};
        starter->SpawnPoints.push_back({"start", {64, 64, 1}, U'S'});
    }
    // The lambda moves the prepared area in; the last area is then selected whether or not the
    // change was made, which for a read-only level is simply the existing last area.
    RecordChange(QStringLiteral("Add area"),
                 [&](LevelContent& c) { c.level.Areas.push_back(std::move(*starter)); });
    Select({static_cast<int>(document_.Content.level.Areas.size()) - 1, {}});
}

void LevelEditor::DeleteArea()
{
    // The selected area is the one deleted; an out-of-range selection does nothing.
    const int doomed = selection_.area;
    if (doomed < 0 || doomed >= static_cast<int>(document_.Content.level.Areas.size()))
        return;
    if (document_.Content.level.Areas.size() < 2) {
        prompts_.ShowMessage(this, "A level needs at least one area, so its only area cannot be deleted.");
        return;
    }
    // DefaultArea follows the areas that shift down: with four areas and the start in area 3,
    // deleting area 1 makes it 2. The selection set inside the edit, the area before the deleted
    // one or 0, is what redo restores.
    RecordChange(QStringLiteral("Delete area"), [&](LevelContent& c) {
        c.level.Areas.erase(c.level.Areas.begin() + doomed);
        // The start stays where it was; when its own area went, the level starts in the first.
        if (c.level.DefaultArea == doomed) {
            c.level.DefaultArea = 0;
            c.level.DefaultSpawnPoint = 0;
        } else if (c.level.DefaultArea > doomed) {
            --c.level.DefaultArea;
        }
        selection_ = {std::max(0, doomed - 1), {}};
    });
}

void LevelEditor::AddObject()
{
    // A new object is a floor tile of the first tile set, so that it shows and loads at once;
    // its type and picture are then changed in its properties.
    StringList sets;
    // The tile sets are the sections of gfx/sets.ini, read through ResolveGamePath; the first
    // names the texture. A set that fails to load shows its error and nothing is added.
    ReadTextFile(ResolveGamePath((document_.GameFolder() / "gfx").string() + "/sets.ini"), sets);
    const std::vector<std::string> names = SectionNames(sets);
    const std::string texture = names.empty() ? std::string() : names.front();
    TileSet tiles;
    try {
        tiles = ReadTileSet(texture);
    } catch (const LoadError& error) {
        prompts_.ShowError(this, error.what());
        return;
    }
    // The new object appears at the centre of what the view shows, rounded to whole units.
    const QPointF centre = View->mapToScene(View->viewport()->rect().center());
    int index = -1;
    RecordChange(QStringLiteral("Add object"), [&](LevelContent& c) {
        TCAreaRecord* area = CurrentArea(c);
        if (!area)
            return;
        TCObjectRecord object;
        std::set<std::string> ids;
        for (const TCAreaRecord& a : c.level.Areas) {
            for (const TCObjectRecord& o : a.Objects)
                ids.insert(o.ID);
        }
        // The ID is the first of object0, object1 and so on not used by any object in any area, so
        // it is unique across the level.
        for (int n = 0; object.ID.empty() || ids.contains(object.ID); ++n)
            object.ID = "object" + std::to_string(n);
        object.Texture = texture;
        object.Width = tiles.TileWidth;
        object.Height = tiles.TileHeight;
        // The collision box covers the whole tile, from 0,0 to its width and height.
        object.CollisionRect = {0, 0, object.Width, object.Height};
        // Layer 0, under the player's layer 1: a floor tile is ground to walk on. On the
        // player's own layer it would push the player away instead.
        object.Pos = {std::round(centre.x()), std::round(centre.y()), 0};
        object.EntityType = cnFloor;
        area->Objects.push_back(std::move(object));
        index = static_cast<int>(area->Objects.size()) - 1;
        // Selecting inside the edit makes the new object the selection that redo restores.
        selection_.item = {AreaItem::Kind::Object, index};
    });
    Refresh();
}

void LevelEditor::AddSpawn()
{
    // The spawn point goes to the view's centre on layer 1, the player's layer, facing S; its ID
    // counts the area's spawn points, so the first is spawn0.
    const QPointF centre = View->mapToScene(View->viewport()->rect().center());
    RecordChange(QStringLiteral("Add spawn point"), [&](LevelContent& c) {
        TCAreaRecord* area = CurrentArea(c);
        if (!area)
            return;
        TCSpawnPoint spawn{"spawn" + std::to_string(area->SpawnPoints.size()),
                           {std::round(centre.x()), std::round(centre.y()), 1},
                           U'S'};
        area->SpawnPoints.push_back(std::move(spawn));
        selection_.item = {AreaItem::Kind::Spawn, static_cast<int>(area->SpawnPoints.size()) - 1};
    });
}

void LevelEditor::DuplicateSelection()
{
    // The item is captured before the edit. A copy gets _copy added to its ID and moves 16 units
    // right and down, so tree at 100,50 becomes tree_copy at 116,66; it is appended, keeps its
    // layer and becomes the selection.
    const AreaItem item = selection_.item;
    RecordChange(QStringLiteral("Duplicate"), [&](LevelContent& c) {
        TCAreaRecord* area = CurrentArea(c);
        if (!area || item.index < 0)
            return;
        if (item.kind == AreaItem::Kind::Object && item.index < static_cast<int>(area->Objects.size())) {
            TCObjectRecord copy = area->Objects[static_cast<size_t>(item.index)];
            copy.ID += "_copy";
            copy.Pos.X += 16;
            copy.Pos.Y += 16;
            area->Objects.push_back(std::move(copy));
            selection_.item = {AreaItem::Kind::Object, static_cast<int>(area->Objects.size()) - 1};
        } else if (item.kind == AreaItem::Kind::Spawn &&
                   item.index < static_cast<int>(area->SpawnPoints.size())) {
            TCSpawnPoint copy = area->SpawnPoints[static_cast<size_t>(item.index)];
            copy.ID += "_copy";
            copy.Pos.X += 16;
            copy.Pos.Y += 16;
            area->SpawnPoints.push_back(std::move(copy));
            selection_.item = {AreaItem::Kind::Spawn, static_cast<int>(area->SpawnPoints.size()) - 1};
        }
    });
}

void LevelEditor::DeleteSelection()
{
    // With nothing selected the index is negative and no undo step is made. Later items shift down
    // by one, so the selection is cleared rather than moved.
    const AreaItem item = selection_.item;
    RecordChange(QStringLiteral("Delete"), [&](LevelContent& c) {
        TCAreaRecord* area = CurrentArea(c);
        if (!area || item.index < 0)
            return;
        if (item.kind == AreaItem::Kind::Object && item.index < static_cast<int>(area->Objects.size()))
            area->Objects.erase(area->Objects.begin() + item.index);
        else if (item.kind == AreaItem::Kind::Spawn &&
                 item.index < static_cast<int>(area->SpawnPoints.size()))
            area->SpawnPoints.erase(area->SpawnPoints.begin() + item.index);
        selection_.item = {};
    });
}

void LevelEditor::Nudge(int dx, int dy)
{
    const AreaItem item = selection_.item;
    // Each nudge is its own undo step; dx and dy are added to X and Y, the layer stays.
    RecordChange(QStringLiteral("Nudge"), [&](LevelContent& c) {
        TCAreaRecord* area = CurrentArea(c);
        if (!area || item.index < 0)
            return;
        TC3DPoint* pos = nullptr;
        if (item.kind == AreaItem::Kind::Object && item.index < static_cast<int>(area->Objects.size()))
            pos = &area->Objects[static_cast<size_t>(item.index)].Pos;
        else if (item.kind == AreaItem::Kind::Spawn &&
                 item.index < static_cast<int>(area->SpawnPoints.size()))
            pos = &area->SpawnPoints[static_cast<size_t>(item.index)].Pos;
        if (pos) {
            pos->X += dx;
            pos->Y += dy;
        }
    });
}

void LevelEditor::RunCheck()
{
    // Findings of an earlier run are dropped first. As in MakePlayCopy, a level not numbered 2 or
    // more is refused.
    findings_.clear();
    CheckList->clear();
    const int number = document_.LevelNumber();
    if (number < 2) {
        prompts_.ShowError(this,
                           "The level folder " + document_.Folder().string() +
                               " is not named by a level number, so the game cannot be checked with it.");
        return;
    }
    // The level as it is now, unsaved edits included, from memory; the rest of the game where
    // it lies. Nothing is copied or written.
    const LevelInMemory level{number, document_.Files()};
    const GameCheckResult result = CheckGame(document_.GameFolder(), &level);
    if (!result.folderReadable) {
        prompts_.ShowError(this, result.folderError);
        return;
    }
    // Only diagnostics under lvl/N/ of this level are listed; the rest of the game is checked but
    // not shown. findings_ keeps the list's row order, which GoToFinding relies on.
    const std::string prefix = "lvl/" + std::to_string(document_.LevelNumber()) + "/";
    for (const Diagnostic& diagnostic : result.diagnostics) {
        if (diagnostic.path.starts_with(prefix)) {
            findings_.push_back(diagnostic);
            CheckList->addItem(ToQ(FormatDiagnostic(diagnostic)));
        }
    }
    // This row has no finding behind it, so GoToFinding ignores clicks on it.
    if (findings_.empty())
        CheckList->addItem(QStringLiteral("No problems found in this level."));
    SideTabs->setCurrentWidget(CheckList);
}

void LevelEditor::RunTests()
{
    SideTabs->setCurrentWidget(Tests);
    // A run in progress is left alone; the tab is still brought forward.
    if (Tests->Running())
        return;
    const int number = document_.LevelNumber();
    // The tests are the scripts under tests/ that start at this level; the copy is made with no
    // area or spawn point set.
    const std::vector<std::string> scripts = LevelTestScripts(document_.GameFolder(), number);
    if (scripts.empty()) {
        Tests->ShowMessage(
            QStringLiteral("No test script in tests/ starts at level %1 (\"start %1\").").arg(number));
        return;
    }
    const QString program = TessaryProgram();
    if (program.isEmpty()) {
        Tests->ShowMessage(
            QStringLiteral("The game program tessary was not found beside Quillery or on the PATH."));
        return;
    }
    std::string error;
    const std::optional<fs::path> copy = MakePlayCopy(document_, "", "", error);
    if (!copy) {
        prompts_.ShowError(this, error);
        return;
    }
    // The tests run on the temporary copy, so unsaved edits are tested and the level folder is not
    // written.
    Tests->Run(program, *copy, document_.GameFolder(), scripts);
}

void LevelEditor::GoToFinding(int row)
{
    // A row with no finding behind it, such as the no-problems row, does nothing.
    if (row < 0 || row >= static_cast<int>(findings_.size()))
        return;
    // "lvl/N/A<i>/o<j>/<file>": the area, the object and, for a script, which one.
    const std::string prefix = "lvl/" + std::to_string(document_.LevelNumber()) + "/";
    // The path after lvl/N/ is split at slashes: lvl/5/A2/o3/OC.act gives area 2, object 3 and
    // script 2, the collide script. A part is consumed only when the number after its letter
    // parses, so OI.act, which starts with O, is not taken for an object.
    QStringList parts =
        ToQ(findings_[static_cast<size_t>(row)].path.substr(prefix.size())).split(QLatin1Char('/'));
    // Without an area part the current area is kept; without an object part the area itself is the
    // target.
    LevelSelection target{selection_.area, {}};
    int next = 0;
    if (next < parts.size() && parts[next].startsWith(QLatin1Char('A'), Qt::CaseInsensitive)) {
        bool ok = false;
        const int area = parts[next].mid(1).toInt(&ok);
        if (ok) {
            target.area = area;
            ++next;
        }
    }
    if (next < parts.size() && parts[next].startsWith(QLatin1Char('o'), Qt::CaseInsensitive)) {
        bool ok = false;
        const int object = parts[next].mid(1).toInt(&ok);
        if (ok) {
            target.item = {AreaItem::Kind::Object, object};
            ++next;
        }
    }
    if (next < parts.size()) {
        const QString file = parts[next].toUpper();
        const QStringList scripts{QStringLiteral("OI.ACT"), QStringLiteral("OA.ACT"),
                                  QStringLiteral("OC.ACT"), QStringLiteral("IA.ACT")};
        if (const qsizetype script = scripts.indexOf(file); script >= 0) {
            scriptChoice_ = static_cast<int>(script);
            Select(target);
            SideTabs->setCurrentWidget(Scripts);
            return;
        }
        // player.rec, Inv.rec and lvl.rec open their tabs without changing the selection; the
        // Inv.rec and Level pages are found through the parent widgets of their table and form.
        if (file == QStringLiteral("PLAYER.REC")) {
            SideTabs->setCurrentWidget(PlayerForm);
            return;
        }
        if (file == QStringLiteral("INV.REC")) {
            SideTabs->setCurrentIndex(SideTabs->indexOf(ItemTable->parentWidget()));
            return;
        }
        if (file == QStringLiteral("LVL.REC")) {
            SideTabs->setCurrentIndex(SideTabs->indexOf(LevelForm->parentWidget()));
            return;
        }
    }
    // Any other file, or a path without one, shows the target's properties.
    Select(target);
    SideTabs->setCurrentWidget(PropertyStack);
}

std::vector<FindResult> LevelEditor::Find(const std::string& text)
{
    std::vector<FindResult> results;
    const QString level = QStringLiteral("Level %1").arg(document_.LevelNumber());
    // Each result is labelled Level N, then where, for example Level 5, area hall, object door,
    // collide script OC.act, with the matched text and a function that goes there.
    const auto add = [&](const std::string& where, const std::string& found, std::function<void()> show) {
        results.push_back({level.toStdString() + ", " + where, found, std::move(show)});
    };
    const auto& areas = document_.Content.level.Areas;
    static const char* const kScriptNames[] = {"interact script OI.act", "activate script OA.act",
                                               "collide script OC.act", "idle script IA.act"};
    for (int a = 0; a < static_cast<int>(areas.size()); ++a) {
        const TCAreaRecord& area = areas[static_cast<size_t>(a)];
        const std::string areaName = "area " + area.ID;
        // An area gives at most one result: its ID when that matches, else its background texture.
        if (Holds(area.ID, text) || Holds(area.Background.Texture, text))
            add(areaName, Holds(area.ID, text) ? area.ID : area.Background.Texture, [this, a] {
                Select({a, {}});
                SideTabs->setCurrentWidget(PropertyStack);
            });
        for (int i = 0; i < static_cast<int>(area.SpawnPoints.size()); ++i) {
            if (Holds(area.SpawnPoints[static_cast<size_t>(i)].ID, text))
                add(areaName + ", spawn point", area.SpawnPoints[static_cast<size_t>(i)].ID, [this, a, i] {
                    Select({a, {AreaItem::Kind::Spawn, i}});
                    SideTabs->setCurrentWidget(PropertyStack);
                });
        }
        // o starts at -1, which ScriptAt takes as the area's own scripts and item as no item; from
        // 0 on, the object's own ID, texture and animations are searched too.
        for (int o = -1; o < static_cast<int>(area.Objects.size()); ++o) {
            const std::string owner =
                o < 0 ? areaName : areaName + ", object " + area.Objects[static_cast<size_t>(o)].ID;
            const AreaItem item = o < 0 ? AreaItem{} : AreaItem{AreaItem::Kind::Object, o};
            if (o >= 0) {
                const TCObjectRecord& object = area.Objects[static_cast<size_t>(o)];
                for (const std::string* value : {&object.ID, &object.Texture, &object.Animations}) {
                    if (Holds(*value, text))
                        add(owner, *value, [this, a, item] {
                            Select({a, item});
                            SideTabs->setCurrentWidget(PropertyStack);
                        });
                }
            }
            // The four scripts are searched in the order of kScriptNames, the order scriptChoice_
            // and GoToFinding use.
            for (int script = 0; script < 4; ++script) {
                const TCActions* actions = ScriptAt(document_.Content, {a, o, script});
                if (!actions)
                    continue;
                // Binds owner and script once and returns, for each row, a function that selects
                // the owner, opens the script and selects that row.
                const auto show = [this, a, item, script](ScriptRow row) {
                    return [this, a, item, script, row] {
                        scriptChoice_ = script;
                        Select({a, item});
                        SideTabs->setCurrentWidget(Scripts);
                        Scripts->SelectRow(row);
                    };
                };
                const std::string where = owner + ", " + kScriptNames[script];
                const auto actionValues = [&](const TCAction& action, ScriptRow row) {
                    for (const std::string* value : {&action.ObjectID, &action.ValueS1, &action.ValueS2}) {
                        if (Holds(*value, text))
                            add(where, *value, show(row));
                    }
                };
                // Conditions match on S1 and S2, actions on ObjectID, ValueS1 and ValueS2; else
                // actions belong to no alternative and are marked with -1.
                for (int alt = 0; alt < static_cast<int>(actions->Alts.size()); ++alt) {
                    const TCConditionSet& set = actions->Alts[static_cast<size_t>(alt)];
                    for (int k = 0; k < static_cast<int>(set.Conditions.size()); ++k) {
                        const TCCondition& condition = set.Conditions[static_cast<size_t>(k)];
                        for (const std::string* value : {&condition.S1, &condition.S2}) {
                            if (Holds(*value, text))
                                add(where, *value, show({ScriptRow::Part::Condition, alt, k}));
                        }
                    }
                    for (int k = 0; k < static_cast<int>(set.Actions.size()); ++k)
                        actionValues(set.Actions[static_cast<size_t>(k)], {ScriptRow::Part::Action, alt, k});
                }
                for (int k = 0; k < static_cast<int>(actions->ElseActions.size()); ++k)
                    actionValues(actions->ElseActions[static_cast<size_t>(k)],
                                 {ScriptRow::Part::ElseAction, -1, k});
            }
        }
    }
    for (const TCValue& value : document_.Content.level.Values) {
        // A variable matches on name or value and is reported as name = value; going there only
        // opens the Level tab.
        if (Holds(value.Name, text) || Holds(value.Value, text))
            add("variable", value.Name + " = " + value.Value,
                [this] { SideTabs->setCurrentIndex(SideTabs->indexOf(VariableTable->parentWidget())); });
    }
    return results;
}

fs::path LevelEditor::PlayFromHere()
{
    // The game starts in the current area at the selected spawn point, else at the area's first
    // one; without an area both stay empty.
    std::string area;
    std::string spawn;
    if (const TCAreaRecord* current = CurrentArea(document_.Content)) {
        area = current->ID;
        if (selection_.item.kind == AreaItem::Kind::Spawn)
            spawn = current->SpawnPoints[static_cast<size_t>(selection_.item.index)].ID;
        else if (!current->SpawnPoints.empty())
            spawn = current->SpawnPoints.front().ID;
    }
    std::string error;
    const std::optional<fs::path> copy = MakePlayCopy(document_, area, spawn, error);
    if (!copy) {
        prompts_.ShowError(this, error);
        return {};
    }
    // Stale copies of games that have ended (an earlier editor ended first) go now.
    PlayCopies::RemoveStale(copy->parent_path());
    const QString program = TessaryProgram();
    qint64 pid = 0;
    // The game gets the copy both as --game-dir and as working directory, and its process ID goes
    // out with PlayStarted. On failure an empty path is returned and the copy stays, named in the
    // message.
    if (program.isEmpty() ||
        !QProcess::startDetached(program, {QStringLiteral("--game-dir"), ToQ(copy->string())},
                                 ToQ(copy->string()), &pid)) {
        prompts_.ShowError(this,
                           "The game program tessary was not found beside Quillery or on the PATH; the level "
                           "to play is in " +
                               copy->string());
        return {};
    }
    emit PlayStarted(*copy, pid);
    return *copy;
}

} // namespace kelvane::editor
