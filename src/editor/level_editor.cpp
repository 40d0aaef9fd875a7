#include "editor/level_editor.h"

#include "check/game_check.h"
#include "common/fatal_error.h"
#include "common/files.h"
#include "common/text_encoding.h"
#include "editor/field_form.h"
#include "editor/level_tests.h"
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
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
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
    LevelChange(LevelEditor& editor, const QString& text, LevelContent before, LevelSelection beforeSelection,
                LevelContent after, LevelSelection afterSelection)
        : QUndoCommand(text), editor_(editor), before_(std::move(before)), after_(std::move(after)),
          beforeSelection_(beforeSelection), afterSelection_(afterSelection)
    {
    }
    void undo() override { editor_.Restore(before_, beforeSelection_); }
    void redo() override
    {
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

std::string SetFlag(bool& target, const std::string& text)
{
    if (text != "true" && text != "false")
        return "write true or false";
    target = text == "true";
    return {};
}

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

} // namespace

// ---------------------------------------------------------------------------------------------

std::optional<fs::path> MakePlayCopy(const LevelDocument& document, const std::string& area,
                                     const std::string& spawn, std::string& error)
{
    const int number = document.LevelNumber();
    if (number < 2) {
        error = "The level folder " + document.Folder().string() +
                " is not named by a level number, so the game cannot be started at it.";
        return std::nullopt;
    }
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/quillery-play-XXXXXX"));
    if (!temporary.isValid()) {
        error = "cannot make a temporary folder: " + temporary.errorString().toStdString();
        return std::nullopt;
    }
    temporary.setAutoRemove(false);
    const fs::path copy = temporary.path().toStdString();
    std::error_code code;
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
    const fs::path level = copy / "lvl" / std::to_string(number);
    fs::remove_all(level, code);
    if (!WriteLevelTree(level, document.Files(), error))
        return std::nullopt;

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
    UndoStack = new QUndoStack(this);
    connect(UndoStack, &QUndoStack::cleanChanged, this, [this] { emit Changed(); });
    BuildControls();
    View->SetGameFolder(document_.GameFolder());
    Refresh();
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
    return QStringLiteral("Level %1[*]%2")
        .arg(document_.LevelNumber())
        .arg(document_.ReadOnly() ? QStringLiteral(" (lvl.arc, read only)") : QString());
}

TCAreaRecord* LevelEditor::CurrentArea(LevelContent& content) const
{
    auto& areas = content.level.Areas;
    if (selection_.area < 0 || selection_.area >= static_cast<int>(areas.size()))
        return nullptr;
    return &areas[static_cast<size_t>(selection_.area)];
}

void LevelEditor::BuildControls()
{
    const FieldForm::Commit commit = [this](const QString& what,
                                            const std::function<void(LevelContent&)>& edit) {
        RecordChange(what, edit);
    };

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    AreaBox = new QComboBox(this);
    ResolutionBox = new QComboBox(this);
    for (const char* size : {"800x600", "1024x768", "1280x720", "1920x1080", "640x480"})
        ResolutionBox->addItem(QString::fromLatin1(size));
    CollisionBox = new QCheckBox(QStringLiteral("Collision boxes"), this);
    ZoomInBtn = new QPushButton(QStringLiteral("Zoom +"), this);
    ZoomOutBtn = new QPushButton(QStringLiteral("Zoom -"), this);
    AddAreaBtn = new QPushButton(QStringLiteral("Add area"), this);
    AddObjectBtn = new QPushButton(QStringLiteral("Add object"), this);
    AddSpawnBtn = new QPushButton(QStringLiteral("Add spawn point"), this);
    DuplicateBtn = new QPushButton(QStringLiteral("Duplicate"), this);
    DeleteBtn = new QPushButton(QStringLiteral("Delete"), this);
    bar->addWidget(new QLabel(QStringLiteral("Area:"), this));
    bar->addWidget(AreaBox);
    bar->addWidget(AddAreaBtn);
    bar->addWidget(new QLabel(QStringLiteral("Screen:"), this));
    bar->addWidget(ResolutionBox);
    bar->addWidget(CollisionBox);
    bar->addWidget(ZoomInBtn);
    bar->addWidget(ZoomOutBtn);
    bar->addStretch();
    bar->addWidget(AddObjectBtn);
    bar->addWidget(AddSpawnBtn);
    bar->addWidget(DuplicateBtn);
    bar->addWidget(DeleteBtn);
    layout->addLayout(bar);

    auto* splitter = new QSplitter(this);
    View = new AreaView(splitter);
    SideTabs = new QTabWidget(splitter);
    splitter->addWidget(View);
    splitter->addWidget(SideTabs);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    // Properties: of the area when nothing is selected, else of the object or spawn point.
    const auto area = [this](LevelContent& c) { return CurrentArea(c); };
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
            text(object, QStringLiteral("Tex"), &TCObjectRecord::Texture),
            text(object, QStringLiteral("Anims"), &TCObjectRecord::Animations),
            integer(object, QStringLiteral("DefAnim"), QString(),
                    [](TCObjectRecord& o) -> int32_t& { return o.DefaultAnim; }),
            real(object, QStringLiteral("DefFPS"), QStringLiteral("20"),
                 [](TCObjectRecord& o) -> double& { return o.DefaultFPS; }),
            field(
                object, QStringLiteral("Type"), QStringLiteral("0 floor, 1 object"),
                [](const TCObjectRecord& o) { return std::to_string(o.EntityType); },
                [](TCObjectRecord& o, const std::string& t) {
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
                    if (t.size() != 1)
                        return std::string("one character: N, E, S or W");
                    s.Direction = static_cast<unsigned char>(t[0]);
                    return std::string();
                }),
        },
        commit, this);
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
            field(
                area, QStringLiteral("Tex"), QString(),
                [](const TCAreaRecord& a) { return a.Background.Texture; },
                [](TCAreaRecord& a, const std::string& t) {
                    a.Background.Texture = t;
                    return std::string();
                }),
            field(
                area, QStringLiteral("TransCol"), QStringLiteral("#RRGGBB"),
                [](const TCAreaRecord& a) { return ColourText(a.Background.TransColor); },
                [](TCAreaRecord& a, const std::string& t) {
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
    PropertyStack = new QStackedWidget(this);
    PropertyStack->addWidget(AreaForm);
    PropertyStack->addWidget(ObjectForm);
    PropertyStack->addWidget(SpawnForm);
    SideTabs->addTab(PropertyStack, QStringLiteral("Properties"));

    Scripts = new ScriptForm(commit, this);
    SideTabs->addTab(Scripts, QStringLiteral("Scripts"));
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
            integer(level, QStringLiteral("DefaultArea"), QStringLiteral("index of the start area"),
                    [](TCLevelRecord& l) -> int32_t& { return l.DefaultArea; }),
            integer(level, QStringLiteral("DefaultSpawn"), QStringLiteral("index of its spawn point"),
                    [](TCLevelRecord& l) -> int32_t& { return l.DefaultSpawnPoint; }),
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
            std::string name = "variable";
            for (int n = 1; std::any_of(c.level.Values.begin(), c.level.Values.end(),
                                        [&](const TCValue& v) { return v.Name == name; });
                 ++n)
                name = "variable" + std::to_string(n);
            c.level.Values.push_back({name, ""});
        });
    });
    connect(RemoveVariableBtn, &QPushButton::clicked, this, [this] {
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
    SideTabs->addTab(PlayerForm, QStringLiteral("player.rec"));

    auto* inventoryPage = new QWidget(this);
    auto* inventoryLayout = new QVBoxLayout(inventoryPage);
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
            const int count = getConfigInt(c.inventory, "main", "count");
            writeConfigValue(c.inventory, "main", "count", std::to_string(count + 1));
            writeConfigValue(c.inventory, std::to_string(count), "ID", "item" + std::to_string(count));
            writeConfigValue(c.inventory, std::to_string(count), "I", std::to_string(count));
        });
    });
    connect(RemoveItemBtn, &QPushButton::clicked, this, [this] {
        RecordChange(QStringLiteral("Remove item"), [](LevelContent& c) {
            const int count = getConfigInt(c.inventory, "main", "count");
            if (count <= 0)
                return;
            writeConfigValue(c.inventory, "main", "count", std::to_string(count - 1));
            RemoveSection(c.inventory, std::to_string(count - 1));
        });
    });

    CheckList = new QListWidget(this);
    SideTabs->addTab(CheckList, QStringLiteral("Check"));
    connect(CheckList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { GoToFinding(CheckList->row(item)); });
    connect(CheckList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { GoToFinding(CheckList->row(item)); });
    Tests = new TestPanel(this);
    SideTabs->addTab(Tests, QStringLiteral("Tests"));

    connect(AreaBox, &QComboBox::activated, this, [this](int index) { Select({index, {}}); });
    connect(ResolutionBox, &QComboBox::currentTextChanged, this, [this](const QString& size) {
        const QStringList parts = size.split(QLatin1Char('x'));
        if (parts.size() == 2)
            View->SetScreenSize(QSize(parts[0].toInt(), parts[1].toInt()));
    });
    connect(CollisionBox, &QCheckBox::toggled, View, &AreaView::SetShowCollision);
    connect(ZoomInBtn, &QPushButton::clicked, this, [this] { View->SetZoom(View->Zoom() * 1.25); });
    connect(ZoomOutBtn, &QPushButton::clicked, this, [this] { View->SetZoom(View->Zoom() * 0.8); });
    connect(AddAreaBtn, &QPushButton::clicked, this, &LevelEditor::AddArea);
    connect(AddObjectBtn, &QPushButton::clicked, this, &LevelEditor::AddObject);
    connect(AddSpawnBtn, &QPushButton::clicked, this, &LevelEditor::AddSpawn);
    connect(DuplicateBtn, &QPushButton::clicked, this, &LevelEditor::DuplicateSelection);
    connect(DeleteBtn, &QPushButton::clicked, this, &LevelEditor::DeleteSelection);
    connect(View, &AreaView::ItemClicked, this, [this](AreaItem item) { Select({selection_.area, item}); });
    connect(View, &AreaView::NudgeRequested, this, &LevelEditor::Nudge);
    connect(View, &AreaView::ItemDragged, this, [this](AreaItem item, QPointF position) {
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

void LevelEditor::Select(const LevelSelection& selection)
{
    selection_ = selection;
    Refresh();
}

void LevelEditor::RecordChange(const QString& what, const std::function<void(LevelContent&)>& edit)
{
    LevelContent before = document_.Content;
    const LevelSelection selectionBefore = selection_;
    edit(document_.Content);
    if (document_.Content == before) {
        Refresh();
        return;
    }
    UndoStack->push(
        new LevelChange(*this, what, std::move(before), selectionBefore, document_.Content, selection_));
    Refresh();
    emit Changed();
}

void LevelEditor::Restore(const LevelContent& content, const LevelSelection& selection)
{
    document_.Content = content;
    selection_ = selection;
    Refresh();
    emit Changed();
}

ScriptReferences LevelEditor::References() const
{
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
    for (int i = 0; i < items && i < 10000; ++i)
        references.items.push_back(getConfigValue(document_.Content.inventory, std::to_string(i), "ID"));
    references.achievements = AchievementTitles(document_.GameFolder());
    references.sounds = SoundFiles(document_.GameFolder());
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
    refreshing_ = true;
    LevelContent& content = document_.Content;
    auto& areas = content.level.Areas;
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

    AreaBox->clear();
    for (size_t i = 0; i < areas.size(); ++i)
        AreaBox->addItem(QStringLiteral("A%1 %2").arg(i).arg(ToQ(areas[i].ID)));
    AreaBox->setCurrentIndex(selection_.area);
    if (area)
        View->ShowArea(*area, selection_.item);

    PropertyStack->setCurrentIndex(selection_.item.kind == AreaItem::Kind::Object  ? 1
                                   : selection_.item.kind == AreaItem::Kind::Spawn ? 2
                                                                                   : 0);
    AreaForm->Show(content);
    ObjectForm->Show(content);
    SpawnForm->Show(content);
    LevelForm->Show(content);
    PlayerForm->Show(content);
    InventoryForm->Show(content);
    Scripts->setEnabled(area != nullptr);
    const int object = selection_.item.kind == AreaItem::Kind::Object ? selection_.item.index : -1;
    Scripts->Show(content, {selection_.area, object, scriptChoice_}, References());

    VariableTable->setRowCount(static_cast<int>(content.level.Values.size()));
    for (size_t i = 0; i < content.level.Values.size(); ++i) {
        VariableTable->setItem(static_cast<int>(i), 0,
                               new QTableWidgetItem(ToQ(content.level.Values[i].Name)));
        VariableTable->setItem(static_cast<int>(i), 1,
                               new QTableWidgetItem(ToQ(content.level.Values[i].Value)));
    }
    const int items = std::max(0, getConfigInt(content.inventory, "main", "count"));
    ItemTable->setRowCount(std::min(items, 10000));
    for (int i = 0; i < ItemTable->rowCount(); ++i) {
        ItemTable->setItem(
            i, 0, new QTableWidgetItem(ToQ(getConfigValue(content.inventory, std::to_string(i), "ID"))));
        ItemTable->setItem(
            i, 1, new QTableWidgetItem(ToQ(getConfigValue(content.inventory, std::to_string(i), "I"))));
    }
    const bool hasItem = selection_.item.kind != AreaItem::Kind::None;
    DuplicateBtn->setEnabled(hasItem);
    DeleteBtn->setEnabled(hasItem);
    AddObjectBtn->setEnabled(area != nullptr);
    AddSpawnBtn->setEnabled(area != nullptr);
    refreshing_ = false;
}

bool LevelEditor::Save()
{
    std::string error;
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
    Refresh();
    emit Changed();
    return true;
}

void LevelEditor::AddArea()
{
    RecordChange(QStringLiteral("Add area"), [](LevelContent& c) {
        TCAreaRecord area;
        area.ID = "area" + std::to_string(c.level.Areas.size());
        area.SpawnPoints.push_back({"start", {64, 64, 1}, U'S'});
        c.level.Areas.push_back(std::move(area));
    });
    Select({static_cast<int>(document_.Content.level.Areas.size()) - 1, {}});
}

void LevelEditor::AddObject()
{
    // A new object is a floor tile of the first tile set, so that it shows and loads at once;
    // its type and picture are then changed in its properties.
    StringList sets;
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
        for (int n = 0; object.ID.empty() || ids.contains(object.ID); ++n)
            object.ID = "object" + std::to_string(n);
        object.Texture = texture;
        object.Width = tiles.TileWidth;
        object.Height = tiles.TileHeight;
        object.CollisionRect = {0, 0, object.Width, object.Height};
        object.Pos = {std::round(centre.x()), std::round(centre.y()), 1};
        object.EntityType = cnFloor;
        area->Objects.push_back(std::move(object));
        index = static_cast<int>(area->Objects.size()) - 1;
        selection_.item = {AreaItem::Kind::Object, index};
    });
    Refresh();
}

void LevelEditor::AddSpawn()
{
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
    findings_.clear();
    CheckList->clear();
    const int number = document_.LevelNumber();
    if (number < 2) {
        prompts_.ShowError(this, "The level folder " + document_.Folder().string() +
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
    const std::string prefix = "lvl/" + std::to_string(document_.LevelNumber()) + "/";
    for (const Diagnostic& diagnostic : result.diagnostics) {
        if (diagnostic.path.starts_with(prefix)) {
            findings_.push_back(diagnostic);
            CheckList->addItem(ToQ(FormatDiagnostic(diagnostic)));
        }
    }
    if (findings_.empty())
        CheckList->addItem(QStringLiteral("No problems found in this level."));
    SideTabs->setCurrentWidget(CheckList);
}

void LevelEditor::RunTests()
{
    SideTabs->setCurrentWidget(Tests);
    if (Tests->Running())
        return;
    const int number = document_.LevelNumber();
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
    Tests->Run(program, *copy, document_.GameFolder(), scripts);
}

void LevelEditor::GoToFinding(int row)
{
    if (row < 0 || row >= static_cast<int>(findings_.size()))
        return;
    // "lvl/N/A<i>/o<j>/<file>": the area, the object and, for a script, which one.
    const std::string prefix = "lvl/" + std::to_string(document_.LevelNumber()) + "/";
    QStringList parts =
        ToQ(findings_[static_cast<size_t>(row)].path.substr(prefix.size())).split(QLatin1Char('/'));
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
    Select(target);
    SideTabs->setCurrentWidget(PropertyStack);
}

fs::path LevelEditor::PlayFromHere()
{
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
    const QString program = TessaryProgram();
    if (program.isEmpty() ||
        !QProcess::startDetached(program, {QStringLiteral("--game-dir"), ToQ(copy->string())},
                                 ToQ(copy->string()))) {
        prompts_.ShowError(this,
                           "The game program tessary was not found beside Quillery or on the PATH; the level "
                           "to play is in " +
                               copy->string());
        return {};
    }
    return *copy;
}

} // namespace kelvane::editor
