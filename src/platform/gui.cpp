#include "platform/gui.h"

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/nine_slice.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_set>
#include <utility>

namespace kelvane {

// =============================================================================================
// Components

std::string_view GuiKindName(GuiKind kind)
{
    switch (kind) {
    case GuiKind::Root:
        return "root";
    case GuiKind::Form:
        return "form";
    case GuiKind::Button:
        return "button";
    case GuiKind::CheckBox:
        return "checkbox";
    case GuiKind::Label:
        return "label";
    case GuiKind::Container:
        return "container";
    case GuiKind::ScrollBar:
        return "scrollbar";
    case GuiKind::ListBox:
        return "listbox";
    }
    return "component";
}

GuiComponent::GuiComponent(GuiKind kind, std::string name) : kind_(kind), name_(std::move(name))
{
}

GuiComponent::~GuiComponent() = default;

void GuiComponent::SetPosition(int left, int top)
{
    left_ = left;
    top_ = top;
}

void GuiComponent::SetSize(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

Rect GuiComponent::ScreenBounds() const
{
    int x = left_;
    int y = top_;
    for (const GuiComponent* p = parent_; p != nullptr; p = p->parent_) {
        x += p->left_;
        y += p->top_;
    }
    return Rect::FromSize(x, y, width_, height_);
}

bool GuiComponent::IsShowing() const
{
    for (const GuiComponent* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_)
            return false;
    }
    return true;
}

bool GuiComponent::IsEffectivelyEnabled() const
{
    for (const GuiComponent* c = this; c != nullptr; c = c->parent_) {
        if (!c->enabled_)
            return false;
    }
    return true;
}

void GuiComponent::BringToFront()
{
    if (parent_ == nullptr)
        return;
    auto& siblings = parent_->children_;
    auto found =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (found != siblings.end())
        std::rotate(found, found + 1, siblings.end());
}

GuiComponent& GuiComponent::Add(std::unique_ptr<GuiComponent> child)
{
    KELVANE_ASSERT(child != nullptr && CanHoldChildren());
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

bool GuiComponent::CanHoldChildren() const
{
    return kind_ == GuiKind::Root || kind_ == GuiKind::Form || kind_ == GuiKind::Container;
}

void GuiScrollBar::SetPosition(int position)
{
    position_ = std::clamp(position, kMin, kMax);
}

void GuiListBox::SetItems(std::vector<std::string> items)
{
    items_ = std::move(items);
    selected_ = -1;
    top_ = 0;
}

int GuiListBox::VisibleRows() const
{
    return std::max(1, (Height() - 2) / rowHeight_);
}

void GuiListBox::SetSelectedIndex(int index)
{
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    if (selected_ < 0)
        return;
    if (selected_ < top_)
        SetTopIndex(selected_);
    else if (selected_ >= top_ + VisibleRows())
        SetTopIndex(selected_ - VisibleRows() + 1);
}

void GuiListBox::SetTopIndex(int index)
{
    const int last = std::max(0, static_cast<int>(items_.size()) - VisibleRows());
    top_ = std::clamp(index, 0, last);
}

// =============================================================================================
// Files

namespace {

[[noreturn]] void FailIn(std::string_view file, const std::string& problem)
{
    throw LoadError(std::string(file), "", "", problem);
}

// An XML file of the game folder, kept with its text so errors can name lines.
struct XmlFile {
    std::string name; // as the caller named it, for messages
    std::string text;
    pugi::xml_document document;

    int LineAt(ptrdiff_t offset) const
    {
        if (offset < 0)
            return 0;
        const auto end = text.begin() + std::min<ptrdiff_t>(offset, static_cast<ptrdiff_t>(text.size()));
        return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
    }

    std::string Where(const pugi::xml_node& node) const
    {
        const int line = LineAt(node.offset_debug());
        return line > 0 ? "line " + std::to_string(line) + ": " : "";
    }

    [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& problem) const
    {
        FailIn(name, Where(node) + problem);
    }
};

void ParseXml(XmlFile& xml, std::string_view rootName)
{
    const pugi::xml_parse_result result = xml.document.load_buffer(xml.text.data(), xml.text.size());
    if (!result) {
        FailIn(xml.name, "line " + std::to_string(xml.LineAt(result.offset)) + ": the XML is malformed (" +
                             result.description() + ")");
    }
    const pugi::xml_node root = xml.document.document_element();
    if (std::string_view(root.name()) != rootName)
        xml.Fail(root, "the root element is <" + std::string(root.name()) + ">, expected <" +
                           std::string(rootName) + ">");
}

void ReadXmlFile(XmlFile& xml, std::string_view file, std::string_view rootName)
{
    xml.name = std::string(file);
    const std::filesystem::path path = ResolveGamePath(file);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        FailIn(file, "the file does not exist");
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        FailIn(file, "the file cannot be read");
    xml.text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    ParseXml(xml, rootName);
}

std::optional<bool> ParseBool(std::string_view text)
{
    const std::string_view value = Trim(text);
    if (value == "1" || EqualsIgnoreCase(value, "true"))
        return true;
    if (value == "0" || EqualsIgnoreCase(value, "false"))
        return false;
    return std::nullopt;
}

std::optional<Rgba> ParseRgba(std::string_view text)
{
    std::string_view value = Trim(text);
    if (!value.empty() && value.front() == '#')
        value.remove_prefix(1);
    if (value.size() != 6 && value.size() != 8)
        return std::nullopt;
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < value.size() / 2; ++i) {
        int byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char c = value[i * 2 + k];
            int digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::nullopt;
            byte = byte * 16 + digit;
        }
        bytes[i] = static_cast<uint8_t>(byte);
    }
    return Rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::string AttributeProblem(std::string_view attribute, std::string_view what, std::string_view value)
{
    return "the attribute " + Quoted(attribute) + " is not " + std::string(what) + ": " + Quoted(value);
}

int ReadIntAttribute(const XmlFile& xml, const pugi::xml_node& node, const pugi::xml_attribute& attribute,
                     int minimum)
{
    const auto value = ParseInt32(Trim(attribute.value()));
    if (!value)
        xml.Fail(node, AttributeProblem(attribute.name(), "a whole number", attribute.value()));
    if (*value < minimum)
        xml.Fail(node, "the attribute " + Quoted(attribute.name()) + " must be at least " +
                           std::to_string(minimum) + ": " + Quoted(attribute.value()));
    return *value;
}

bool ReadBoolAttribute(const XmlFile& xml, const pugi::xml_node& node, const pugi::xml_attribute& attribute)
{
    const auto value = ParseBool(attribute.value());
    if (!value)
        xml.Fail(node, AttributeProblem(attribute.name(), "\"true\" or \"false\"", attribute.value()));
    return *value;
}

std::unique_ptr<Image> LoadSkinImage(Surface& surface, const XmlFile& xml, const pugi::xml_node& node,
                                     const pugi::xml_attribute& attribute)
{
    auto image = std::make_unique<Image>(surface, attribute.value());
    try {
        image->LoadFromFile(ResolveDataPath(attribute.value(), xml.name));
    } catch (const LoadError& error) {
        xml.Fail(node,
                 "the picture " + Quoted(attribute.value()) + " cannot be loaded (" + error.what() + ")");
    }
    return image;
}

} // namespace

// The look of every kind of component; the defaults are the built-in dark theme.
struct Gui::Skin {
    FontSettings textFontSettings{.family = "Carlito", .size = 11, .height = 0, .style = {}, .color = {}};
    FontSettings captionFontSettings{
        .family = "Carlito", .size = 12, .height = 0, .style = {.bold = true}, .color = {}};
    std::unique_ptr<Font> textFont;
    std::unique_ptr<Font> captionFont;

    Rgba formFill{29, 32, 38, 248};
    Rgba formBorder{62, 69, 80, 255};
    Rgba formText{230, 232, 235, 255};
    Rgba captionFill{43, 48, 56, 255};
    Rgba captionText{255, 255, 255, 255};
    Rgba closeColor{201, 206, 214, 255};
    Rgba closeHover{255, 107, 107, 255};
    int captionHeight = 26;
    std::unique_ptr<Image> formImage;
    std::unique_ptr<Image> captionImage;
    int formSlice = 6;

    Rgba buttonFill{52, 58, 68, 255};
    Rgba buttonHoverFill{66, 75, 87, 255};
    Rgba buttonDownFill{34, 38, 44, 255};
    Rgba buttonDisabledFill{40, 44, 50, 255};
    Rgba buttonBorder{83, 92, 106, 255};
    Rgba buttonText{232, 234, 237, 255};
    Rgba buttonDisabledText{120, 126, 136, 255};
    std::unique_ptr<Image> buttonImage;
    std::unique_ptr<Image> buttonHoverImage;
    std::unique_ptr<Image> buttonDownImage;
    std::unique_ptr<Image> buttonDisabledImage;
    int buttonSlice = 5;

    Rgba boxFill{20, 23, 27, 255};
    Rgba boxBorder{92, 101, 115, 255};
    Rgba checkMark{79, 143, 230, 255};
    Rgba checkText{222, 225, 230, 255};
    Rgba checkDisabledText{120, 126, 136, 255};
    int boxSize = 18;
    std::unique_ptr<Image> boxImage;
    std::unique_ptr<Image> boxCheckedImage;

    Rgba labelText{200, 205, 212, 255};
    Rgba labelDisabledText{120, 126, 136, 255};

    Rgba containerFill{15, 17, 20, 255};
    Rgba containerBorder{52, 58, 68, 255};

    Rgba scrollTrack{22, 25, 29, 255};
    Rgba scrollThumb{78, 86, 99, 255};
    Rgba scrollThumbHover{103, 140, 196, 255};
    Rgba scrollArrow{170, 176, 186, 255};
    Rgba scrollDisabled{50, 55, 63, 255};

    Rgba listFill{18, 20, 24, 255};
    Rgba listBorder{62, 69, 80, 255};
    Rgba listText{222, 225, 230, 255};
    Rgba listSelectedFill{79, 143, 230, 255};
    Rgba listSelectedText{255, 255, 255, 255};

    Rgba hintFill{250, 244, 214, 245};
    Rgba hintBorder{90, 84, 60, 255};
    Rgba hintText{30, 30, 30, 255};
    double hintDelay = 0.6;

    void OpenFonts()
    {
        textFont = std::make_unique<Font>(textFontSettings);
        captionFont = std::make_unique<Font>(captionFontSettings);
    }
};

struct Gui::CursorLibrary {
    struct Cursor {
        std::string name;
        std::unique_ptr<Image> image;
        int hotX = 0;
        int hotY = 0;
    };
    std::vector<Cursor> cursors;

    const Cursor* Find(std::string_view name) const
    {
        for (const Cursor& cursor : cursors) {
            if (EqualsIgnoreCase(cursor.name, name))
                return &cursor;
        }
        return nullptr;
    }
};

namespace {

void ReadFontElement(const XmlFile& xml, const pugi::xml_node& node, FontSettings& settings)
{
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "family") {
            settings.family = attribute.value();
        } else if (name == "size") {
            const auto size = ParseInt32(Trim(attribute.value()));
            if (!size || *size < 4 || *size > 96)
                xml.Fail(node, AttributeProblem(name, "a font size from 4 to 96", attribute.value()));
            settings.size = *size;
        } else if (name == "bold") {
            settings.style.bold = ReadBoolAttribute(xml, node, attribute);
        } else if (name == "italic") {
            settings.style.italic = ReadBoolAttribute(xml, node, attribute);
        } else {
            xml.Fail(node, "unknown attribute " + Quoted(name) + " of <" + node.name() + ">");
        }
    }
}

// One attribute of a skin element and where its value goes.
struct SkinField {
    const char* element;
    const char* attribute;
    Rgba* color = nullptr;
    int* number = nullptr;
    std::unique_ptr<Image>* image = nullptr;
    double* seconds = nullptr;
};

std::vector<SkinField> SkinFields(Gui::Skin& s)
{
    return {
        {"form", "fill", &s.formFill},
        {"form", "border", &s.formBorder},
        {"form", "text", &s.formText},
        {"form", "caption-fill", &s.captionFill},
        {"form", "caption-text", &s.captionText},
        {"form", "close", &s.closeColor},
        {"form", "close-hover", &s.closeHover},
        {"form", "caption-height", nullptr, &s.captionHeight},
        {"form", "image", nullptr, nullptr, &s.formImage},
        {"form", "caption-image", nullptr, nullptr, &s.captionImage},
        {"form", "slice", nullptr, &s.formSlice},
        {"button", "fill", &s.buttonFill},
        {"button", "hover-fill", &s.buttonHoverFill},
        {"button", "down-fill", &s.buttonDownFill},
        {"button", "disabled-fill", &s.buttonDisabledFill},
        {"button", "border", &s.buttonBorder},
        {"button", "text", &s.buttonText},
        {"button", "disabled-text", &s.buttonDisabledText},
        {"button", "image", nullptr, nullptr, &s.buttonImage},
        {"button", "hover-image", nullptr, nullptr, &s.buttonHoverImage},
        {"button", "down-image", nullptr, nullptr, &s.buttonDownImage},
        {"button", "disabled-image", nullptr, nullptr, &s.buttonDisabledImage},
        {"button", "slice", nullptr, &s.buttonSlice},
        {"checkbox", "box-fill", &s.boxFill},
        {"checkbox", "box-border", &s.boxBorder},
        {"checkbox", "check", &s.checkMark},
        {"checkbox", "text", &s.checkText},
        {"checkbox", "disabled-text", &s.checkDisabledText},
        {"checkbox", "box-size", nullptr, &s.boxSize},
        {"checkbox", "image", nullptr, nullptr, &s.boxImage},
        {"checkbox", "checked-image", nullptr, nullptr, &s.boxCheckedImage},
        {"label", "text", &s.labelText},
        {"label", "disabled-text", &s.labelDisabledText},
        {"container", "fill", &s.containerFill},
        {"container", "border", &s.containerBorder},
        {"scrollbar", "track", &s.scrollTrack},
        {"scrollbar", "thumb", &s.scrollThumb},
        {"scrollbar", "thumb-hover", &s.scrollThumbHover},
        {"scrollbar", "arrow", &s.scrollArrow},
        {"scrollbar", "disabled", &s.scrollDisabled},
        {"listbox", "fill", &s.listFill},
        {"listbox", "border", &s.listBorder},
        {"listbox", "text", &s.listText},
        {"listbox", "selected-fill", &s.listSelectedFill},
        {"listbox", "selected-text", &s.listSelectedText},
        {"hint", "fill", &s.hintFill},
        {"hint", "border", &s.hintBorder},
        {"hint", "text", &s.hintText},
        {"hint", "delay", nullptr, nullptr, nullptr, &s.hintDelay},
    };
}

} // namespace

// =============================================================================================
// Gui: loading and finding

Gui::Gui(Surface& surface)
    : surface_(surface), skin_(std::make_unique<Skin>()),
      root_(std::make_unique<GuiComponent>(GuiKind::Root, ""))
{
    skin_->OpenFonts();
    root_->SetSize(surface_.Width(), surface_.Height());
}

Gui::~Gui() = default;

void Gui::LoadSkin(std::string_view file)
{
    XmlFile xml;
    ReadXmlFile(xml, file, "skin");
    auto skin = std::make_unique<Skin>();
    const std::vector<SkinField> fields = SkinFields(*skin);
    for (const pugi::xml_node& node : xml.document.document_element().children()) {
        if (node.type() != pugi::node_element)
            continue;
        const std::string_view element = node.name();
        if (element == "font") {
            ReadFontElement(xml, node, skin->textFontSettings);
            continue;
        }
        if (element == "caption-font") {
            ReadFontElement(xml, node, skin->captionFontSettings);
            continue;
        }
        const bool known = std::any_of(fields.begin(), fields.end(),
                                       [&](const SkinField& f) { return element == f.element; });
        if (!known)
            xml.Fail(node, "unknown skin element <" + std::string(element) + ">");
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string_view name = attribute.name();
            auto field = std::find_if(fields.begin(), fields.end(), [&](const SkinField& f) {
                return element == f.element && name == f.attribute;
            });
            if (field == fields.end())
                xml.Fail(node, "unknown attribute " + Quoted(name) + " of <" + std::string(element) + ">");
            if (field->color != nullptr) {
                const auto color = ParseRgba(attribute.value());
                if (!color)
                    xml.Fail(node,
                             AttributeProblem(name, "a colour #RRGGBB or #RRGGBBAA", attribute.value()));
                *field->color = *color;
            } else if (field->number != nullptr) {
                *field->number = ReadIntAttribute(xml, node, attribute, 0);
            } else if (field->image != nullptr) {
                *field->image = LoadSkinImage(surface_, xml, node, attribute);
            } else if (field->seconds != nullptr) {
                double value = 0;
                // The skin is an XML file of ours, so numbers use a dot whatever the locale.
                std::istringstream in{std::string(Trim(attribute.value()))};
                in.imbue(std::locale::classic());
                if (!(in >> value) || !in.eof() || value < 0)
                    xml.Fail(node, AttributeProblem(name, "a number of seconds", attribute.value()));
                *field->seconds = value;
            }
        }
    }
    try {
        skin->OpenFonts();
    } catch (const LoadError& error) {
        FailIn(file, std::string("the font cannot be opened (") + error.what() + ")");
    }
    skin_ = std::move(skin);
    ApplyRowHeights(*root_);
}

void Gui::LoadCursors(std::string_view file)
{
    XmlFile xml;
    ReadXmlFile(xml, file, "cursors");
    auto library = std::make_unique<CursorLibrary>();
    for (const pugi::xml_node& node : xml.document.document_element().children()) {
        if (node.type() != pugi::node_element)
            continue;
        if (std::string_view(node.name()) != "cursor")
            xml.Fail(node, "unknown element <" + std::string(node.name()) + ">, expected <cursor>");
        CursorLibrary::Cursor cursor;
        pugi::xml_attribute image;
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string_view name = attribute.name();
            if (name == "name")
                cursor.name = attribute.value();
            else if (name == "image")
                image = attribute;
            else if (name == "hotx")
                cursor.hotX = ReadIntAttribute(xml, node, attribute, 0);
            else if (name == "hoty")
                cursor.hotY = ReadIntAttribute(xml, node, attribute, 0);
            else
                xml.Fail(node, "unknown attribute " + Quoted(name) + " of <cursor>");
        }
        if (cursor.name.empty())
            xml.Fail(node, "the cursor has no attribute \"name\"");
        if (!image)
            xml.Fail(node, "the cursor " + Quoted(cursor.name) + " has no attribute \"image\"");
        if (library->Find(cursor.name) != nullptr)
            xml.Fail(node, "the cursor " + Quoted(cursor.name) + " is defined twice");
        cursor.image = LoadSkinImage(surface_, xml, node, image);
        library->cursors.push_back(std::move(cursor));
    }
    if (library->Find("default") == nullptr)
        FailIn(file, "there is no cursor named \"default\"");
    cursors_ = std::move(library);
}

namespace {

std::unique_ptr<GuiComponent> MakeComponent(GuiKind kind, std::string name)
{
    switch (kind) {
    case GuiKind::Form:
        return std::make_unique<GuiForm>(std::move(name));
    case GuiKind::Button:
        return std::make_unique<GuiButton>(std::move(name));
    case GuiKind::CheckBox:
        return std::make_unique<GuiCheckBox>(std::move(name));
    case GuiKind::Label:
        return std::make_unique<GuiLabel>(std::move(name));
    case GuiKind::Container:
        return std::make_unique<GuiContainer>(std::move(name));
    case GuiKind::ScrollBar:
        return std::make_unique<GuiScrollBar>(std::move(name));
    case GuiKind::ListBox:
        return std::make_unique<GuiListBox>(std::move(name));
    case GuiKind::Root:
        break;
    }
    return nullptr;
}

std::optional<GuiKind> KindFromName(std::string_view name)
{
    for (GuiKind kind : {GuiKind::Form, GuiKind::Button, GuiKind::CheckBox, GuiKind::Label,
                         GuiKind::Container, GuiKind::ScrollBar, GuiKind::ListBox}) {
        if (EqualsIgnoreCase(name, GuiKindName(kind)))
            return kind;
    }
    return std::nullopt;
}

void ReadComponents(const XmlFile& xml, const pugi::xml_node& parentNode, GuiComponent& parent,
                    std::unordered_set<std::string>& names)
{
    for (const pugi::xml_node& node : parentNode.children()) {
        if (node.type() != pugi::node_element)
            continue;
        if (std::string_view(node.name()) != "component")
            xml.Fail(node, "unknown element <" + std::string(node.name()) + ">, expected <component>");
        if (!parent.CanHoldChildren())
            xml.Fail(node, "the " + std::string(GuiKindName(parent.Kind())) + " " + Quoted(parent.Name()) +
                               " cannot hold components");

        const pugi::xml_attribute kindAttribute = node.attribute("kind");
        const pugi::xml_attribute nameAttribute = node.attribute("name");
        if (!kindAttribute)
            xml.Fail(node, "a component has no attribute \"kind\"");
        if (!nameAttribute || std::string_view(nameAttribute.value()).empty())
            xml.Fail(node, "a component has no attribute \"name\"");
        const std::string name = nameAttribute.value();
        const auto kind = KindFromName(kindAttribute.value());
        if (!kind)
            xml.Fail(node, "the component " + Quoted(name) + " has an unknown kind " +
                               Quoted(kindAttribute.value()));
        if (!names.insert(name).second)
            xml.Fail(node, "the name " + Quoted(name) + " is used by two components");
        for (const char* required : {"width", "height"}) {
            if (!node.attribute(required))
                xml.Fail(node, "the component " + Quoted(name) + " has no attribute " + Quoted(required));
        }

        auto component = MakeComponent(*kind, name);
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string_view key = attribute.name();
            if (key == "kind" || key == "name") {
                continue;
            } else if (key == "x") {
                left = ReadIntAttribute(xml, node, attribute, -100000);
            } else if (key == "y") {
                top = ReadIntAttribute(xml, node, attribute, -100000);
            } else if (key == "width") {
                width = ReadIntAttribute(xml, node, attribute, 0);
            } else if (key == "height") {
                height = ReadIntAttribute(xml, node, attribute, 0);
            } else if (key == "caption") {
                component->SetCaption(attribute.value());
            } else if (key == "hint") {
                component->SetHint(attribute.value());
            } else if (key == "visible") {
                component->SetVisible(ReadBoolAttribute(xml, node, attribute));
            } else if (key == "enabled") {
                component->SetEnabled(ReadBoolAttribute(xml, node, attribute));
            } else if (key == "closable" && *kind == GuiKind::Form) {
                static_cast<GuiForm&>(*component).SetClosable(ReadBoolAttribute(xml, node, attribute));
            } else if (key == "checked" && *kind == GuiKind::CheckBox) {
                static_cast<GuiCheckBox&>(*component).SetChecked(ReadBoolAttribute(xml, node, attribute));
            } else if (key == "position" && *kind == GuiKind::ScrollBar) {
                const int position = ReadIntAttribute(xml, node, attribute, GuiScrollBar::kMin);
                if (position > GuiScrollBar::kMax)
                    xml.Fail(node, AttributeProblem(key, "a position from 0 to 100", attribute.value()));
                static_cast<GuiScrollBar&>(*component).SetPosition(position);
            } else {
                xml.Fail(node, "the " + std::string(GuiKindName(*kind)) + " " + Quoted(name) +
                                   " has an unknown attribute " + Quoted(key));
            }
        }
        component->SetPosition(left, top);
        component->SetSize(width, height);
        GuiComponent& added = parent.Add(std::move(component));
        ReadComponents(xml, node, added, names);
    }
}

GuiComponent* FindIn(const GuiComponent& component, std::string_view name)
{
    for (const auto& child : component.Children()) {
        if (child->Name() == name)
            return child.get();
        if (GuiComponent* found = FindIn(*child, name))
            return found;
    }
    return nullptr;
}

} // namespace

void Gui::LoadComponents(std::string_view file)
{
    XmlFile xml;
    ReadXmlFile(xml, file, "gui");
    auto root = std::make_unique<GuiComponent>(GuiKind::Root, "");
    std::unordered_set<std::string> names;
    ReadComponents(xml, xml.document.document_element(), *root, names);
    root->SetSize(surface_.Width(), surface_.Height());
    ResetInteraction();
    root_ = std::move(root);
    treeFile_ = std::string(file);
    ApplyRowHeights(*root_);
}

void Gui::LoadComponentsFromText(std::string_view text, std::string_view sourceName)
{
    XmlFile xml;
    xml.name = std::string(sourceName);
    xml.text = std::string(text);
    ParseXml(xml, "gui");
    auto root = std::make_unique<GuiComponent>(GuiKind::Root, "");
    std::unordered_set<std::string> names;
    ReadComponents(xml, xml.document.document_element(), *root, names);
    root->SetSize(surface_.Width(), surface_.Height());
    ResetInteraction();
    root_ = std::move(root);
    treeFile_ = std::string(sourceName);
    ApplyRowHeights(*root_);
}

void Gui::ResetInteraction()
{
    hovered_ = nullptr;
    pressed_ = nullptr;
    closePressed_ = nullptr;
    dragged_ = nullptr;
    thumbDragged_ = nullptr;
    hoverSeconds_ = 0;
}

void Gui::CancelPress()
{
    pressed_ = nullptr;
    closePressed_ = nullptr;
    dragged_ = nullptr;
    thumbDragged_ = nullptr;
}

void Gui::ApplyRowHeights(GuiComponent& component)
{
    if (component.Kind() == GuiKind::ListBox)
        static_cast<GuiListBox&>(component).SetRowHeight(skin_->textFont->LineHeight() + 4);
    for (const auto& child : component.Children())
        ApplyRowHeights(*child);
}

GuiComponent* Gui::Find(std::string_view name) const
{
    return FindIn(*root_, name);
}

GuiComponent& Gui::FindComponent(std::string_view name) const
{
    GuiComponent* component = Find(name);
    if (component == nullptr)
        FailIn(treeFile_, "there is no component named " + Quoted(name));
    return *component;
}

namespace {

template <typename T>
T& FindTyped(const Gui& gui, std::string_view name, GuiKind kind, const std::string& treeFile)
{
    GuiComponent& component = gui.FindComponent(name);
    if (component.Kind() != kind) {
        FailIn(treeFile, "the component " + Quoted(name) + " is a " +
                             std::string(GuiKindName(component.Kind())) + ", not a " +
                             std::string(GuiKindName(kind)));
    }
    return static_cast<T&>(component);
}

} // namespace

GuiForm& Gui::FindForm(std::string_view name) const
{
    return FindTyped<GuiForm>(*this, name, GuiKind::Form, treeFile_);
}
GuiButton& Gui::FindButton(std::string_view name) const
{
    return FindTyped<GuiButton>(*this, name, GuiKind::Button, treeFile_);
}
GuiCheckBox& Gui::FindCheckBox(std::string_view name) const
{
    return FindTyped<GuiCheckBox>(*this, name, GuiKind::CheckBox, treeFile_);
}
GuiLabel& Gui::FindLabel(std::string_view name) const
{
    return FindTyped<GuiLabel>(*this, name, GuiKind::Label, treeFile_);
}
GuiContainer& Gui::FindContainer(std::string_view name) const
{
    return FindTyped<GuiContainer>(*this, name, GuiKind::Container, treeFile_);
}
GuiScrollBar& Gui::FindScrollBar(std::string_view name) const
{
    return FindTyped<GuiScrollBar>(*this, name, GuiKind::ScrollBar, treeFile_);
}
GuiListBox& Gui::FindListBox(std::string_view name) const
{
    return FindTyped<GuiListBox>(*this, name, GuiKind::ListBox, treeFile_);
}

// =============================================================================================
// Gui: input

namespace {

GuiComponent* HitTest(GuiComponent& component, int x, int y, const Rect& clip, int originX, int originY)
{
    // Children are hit only inside their parent, as they are drawn only there.
    for (auto it = component.Children().rbegin(); it != component.Children().rend(); ++it) {
        GuiComponent& child = **it;
        if (!child.Visible())
            continue;
        const Rect bounds =
            Rect::FromSize(originX + child.Left(), originY + child.Top(), child.Width(), child.Height());
        const Rect visible{std::max(bounds.Left, clip.Left), std::max(bounds.Top, clip.Top),
                           std::min(bounds.Right, clip.Right), std::min(bounds.Bottom, clip.Bottom)};
        if (!visible.Contains(x, y))
            continue;
        if (GuiComponent* inner = HitTest(child, x, y, visible, bounds.Left, bounds.Top))
            return inner;
        return &child;
    }
    return nullptr;
}

struct ScrollBarGeometry {
    Rect upArrow;
    Rect downArrow;
    Rect track;
    Rect thumb;
};

ScrollBarGeometry Geometry(const GuiScrollBar& bar)
{
    const Rect r = bar.ScreenBounds();
    const int arrow = std::min(r.Width(), r.Height() / 3);
    ScrollBarGeometry g;
    g.upArrow = Rect{r.Left, r.Top, r.Right, r.Top + arrow};
    g.downArrow = Rect{r.Left, r.Bottom - arrow, r.Right, r.Bottom};
    g.track = Rect{r.Left, r.Top + arrow, r.Right, r.Bottom - arrow};
    const int trackHeight = g.track.Height();
    const int thumbHeight = std::clamp(trackHeight / 5, std::min(12, trackHeight), std::max(trackHeight, 0));
    const int travel = trackHeight - thumbHeight;
    const int thumbTop = g.track.Top + static_cast<int>(RoundHalfEven(travel * bar.Position() / 100.0));
    g.thumb = Rect{r.Left, thumbTop, r.Right, thumbTop + thumbHeight};
    return g;
}

constexpr int kArrowStep = 10;
constexpr int kPageStep = 25;
constexpr int kCloseSize = 16;

} // namespace

GuiComponent* Gui::ComponentAt(int x, int y) const
{
    const Rect everywhere{-1000000, -1000000, 1000000, 1000000};
    return HitTest(*root_, x, y, everywhere, root_->Left(), root_->Top());
}

Rect Gui::CloseControlRect(const GuiForm& form) const
{
    const Rect r = form.ScreenBounds();
    const int captionHeight = std::min(skin_->captionHeight, r.Height());
    return Rect::FromSize(r.Right - 6 - kCloseSize, r.Top + (captionHeight - kCloseSize) / 2, kCloseSize,
                          kCloseSize);
}

bool Gui::InCloseControl(const GuiForm& form, int x, int y) const
{
    return form.Closable() && CloseControlRect(form).Contains(x, y);
}

GuiForm* Gui::FormCaptionAt(const GuiComponent& hit, int /*x*/, int y) const
{
    if (hit.Kind() != GuiKind::Form)
        return nullptr;
    const Rect r = hit.ScreenBounds();
    if (y >= r.Top + skin_->captionHeight)
        return nullptr;
    return const_cast<GuiForm*>(static_cast<const GuiForm*>(&hit));
}

bool Gui::KeyDown(int /*key*/, ShiftState /*shift*/)
{
    return false;
}
bool Gui::KeyUp(int /*key*/, ShiftState /*shift*/)
{
    return false;
}
bool Gui::Character(std::string_view /*text*/)
{
    return false;
}

bool Gui::MouseMove(int x, int y)
{
    mouseKnown_ = true;
    mouseX_ = x;
    mouseY_ = y;
    bool consumed = false;
    if (dragged_ != nullptr) {
        const GuiComponent* parent = dragged_->Parent();
        int left = x - dragOffsetX_;
        int top = y - dragOffsetY_;
        if (parent != nullptr) {
            // A form stays inside its parent so its title bar can always be reached again.
            const Rect p = parent->ScreenBounds();
            left = std::clamp(left, p.Left, std::max(p.Left, p.Right - dragged_->Width())) - p.Left;
            top = std::clamp(top, p.Top, std::max(p.Top, p.Bottom - dragged_->Height())) - p.Top;
        }
        dragged_->SetPosition(left, top);
        consumed = true;
    }
    if (thumbDragged_ != nullptr) {
        ScrollBarDrag(*thumbDragged_, y);
        consumed = true;
    }
    GuiComponent* hit = ComponentAt(x, y);
    if (hit != hovered_) {
        hovered_ = hit;
        hoverSeconds_ = 0;
    }
    return consumed || hit != nullptr || pressed_ != nullptr || closePressed_ != nullptr;
}

bool Gui::MouseDown(MouseButton button, int x, int y)
{
    MouseMove(x, y);
    GuiComponent* hit = hovered_;
    if (hit == nullptr)
        return false;
    if (button != MouseButton::Left)
        return true;
    hoverSeconds_ = 0;

    // A click anywhere on a form raises it above the other forms.
    for (GuiComponent* c = hit; c != nullptr; c = c->Parent()) {
        if (c->Kind() == GuiKind::Form)
            c->BringToFront();
    }
    if (!hit->IsEffectivelyEnabled())
        return true;

    if (GuiForm* form = FormCaptionAt(*hit, x, y)) {
        if (InCloseControl(*form, x, y)) {
            closePressed_ = form;
        } else {
            const Rect r = form->ScreenBounds();
            dragged_ = form;
            dragOffsetX_ = x - r.Left;
            dragOffsetY_ = y - r.Top;
        }
        return true;
    }
    switch (hit->Kind()) {
    case GuiKind::Button:
    case GuiKind::CheckBox:
        pressed_ = hit;
        break;
    case GuiKind::ScrollBar:
        ScrollBarPress(static_cast<GuiScrollBar&>(*hit), y);
        break;
    case GuiKind::ListBox:
        ListBoxPress(static_cast<GuiListBox&>(*hit), y);
        break;
    default:
        break;
    }
    return true;
}

bool Gui::MouseUp(MouseButton button, int x, int y)
{
    MouseMove(x, y);
    if (button != MouseButton::Left)
        return hovered_ != nullptr;
    const bool wasActive =
        pressed_ != nullptr || closePressed_ != nullptr || dragged_ != nullptr || thumbDragged_ != nullptr;
    GuiComponent* pressed = std::exchange(pressed_, nullptr);
    GuiForm* closePressed = std::exchange(closePressed_, nullptr);
    dragged_ = nullptr;
    thumbDragged_ = nullptr;
    const bool consumed = wasActive || hovered_ != nullptr;

    // Events run last: a handler may hide forms or change anything in the tree.
    if (closePressed != nullptr && hovered_ == closePressed && InCloseControl(*closePressed, x, y) &&
        closePressed->IsShowing() && closePressed->IsEffectivelyEnabled()) {
        closePressed->Hide();
        if (closePressed->OnClose)
            closePressed->OnClose();
        return true;
    }
    if (pressed == nullptr || pressed != hovered_ || !pressed->IsShowing() ||
        !pressed->IsEffectivelyEnabled())
        return consumed;
    if (pressed->Kind() == GuiKind::Button) {
        auto& buttonComponent = static_cast<GuiButton&>(*pressed);
        if (buttonComponent.OnClick) {
            auto handler = buttonComponent.OnClick;
            handler();
        }
    } else if (pressed->Kind() == GuiKind::CheckBox) {
        auto& box = static_cast<GuiCheckBox&>(*pressed);
        box.SetChecked(!box.Checked());
        if (box.OnClick) {
            auto handler = box.OnClick;
            handler();
        }
    }
    return true;
}

bool Gui::MouseWheel(int delta, int x, int y)
{
    MouseMove(x, y);
    GuiComponent* hit = hovered_;
    if (hit == nullptr)
        return false;
    if (!hit->IsEffectivelyEnabled())
        return true;
    // One notch is one arrow step; partial deltas of fine-grained wheels round to whole steps.
    const int notches = static_cast<int>(RoundHalfEven(static_cast<double>(delta) / kWheelNotch));
    if (hit->Kind() == GuiKind::ScrollBar) {
        auto& bar = static_cast<GuiScrollBar&>(*hit);
        ChangeScrollBar(bar, bar.Position() - notches * kArrowStep);
    } else if (hit->Kind() == GuiKind::ListBox) {
        auto& list = static_cast<GuiListBox&>(*hit);
        list.SetTopIndex(list.TopIndex() - notches);
    }
    return true;
}

bool Gui::HandleEvent(const InputEvent& event)
{
    switch (event.type) {
    case InputEventType::KeyDown:
        return KeyDown(event.key, event.shift);
    case InputEventType::KeyUp:
        return KeyUp(event.key, event.shift);
    case InputEventType::Character:
        return Character(event.text);
    case InputEventType::MouseDown:
        return MouseDown(event.button, event.x, event.y);
    case InputEventType::MouseUp:
        return MouseUp(event.button, event.x, event.y);
    case InputEventType::MouseMove:
        return MouseMove(event.x, event.y);
    case InputEventType::MouseWheel:
        return MouseWheel(event.wheelDelta, event.x, event.y);
    case InputEventType::Quit:
        return false;
    }
    return false;
}

void Gui::ChangeScrollBar(GuiScrollBar& bar, int position)
{
    const int before = bar.Position();
    bar.SetPosition(position);
    if (bar.Position() != before && bar.OnChange) {
        auto handler = bar.OnChange;
        handler();
    }
}

void Gui::ScrollBarPress(GuiScrollBar& bar, int y)
{
    const ScrollBarGeometry g = Geometry(bar);
    if (y < g.upArrow.Bottom) {
        ChangeScrollBar(bar, bar.Position() - kArrowStep);
    } else if (y >= g.downArrow.Top) {
        ChangeScrollBar(bar, bar.Position() + kArrowStep);
    } else if (y < g.thumb.Top) {
        ChangeScrollBar(bar, bar.Position() - kPageStep);
    } else if (y >= g.thumb.Bottom) {
        ChangeScrollBar(bar, bar.Position() + kPageStep);
    } else {
        thumbDragged_ = &bar;
        thumbGrab_ = y - g.thumb.Top;
    }
}

void Gui::ScrollBarDrag(GuiScrollBar& bar, int y)
{
    const ScrollBarGeometry g = Geometry(bar);
    const int travel = g.track.Height() - g.thumb.Height();
    if (travel <= 0)
        return;
    const double fraction = static_cast<double>(y - thumbGrab_ - g.track.Top) / travel;
    ChangeScrollBar(bar, static_cast<int>(RoundHalfEven(fraction * 100.0)));
}

void Gui::ListBoxPress(GuiListBox& list, int y)
{
    const Rect r = list.ScreenBounds();
    const int row = list.TopIndex() + (y - r.Top - 1) / list.RowHeight();
    if (row < 0 || row >= static_cast<int>(list.Items().size()) || row == list.SelectedIndex())
        return;
    list.SetSelectedIndex(row);
    if (list.OnChange) {
        auto handler = list.OnChange;
        handler();
    }
}

// =============================================================================================
// Gui: drawing

struct Gui::Painter {
    Surface& surface;

    void Clip(const Rect& rect) { surface.SetClipRect(rect); }

    void Fill(const Rect& rect, Rgba color)
    {
        if (color.a != 0 && !rect.IsEmpty())
            surface.FillRect(rect, color);
    }

    void Outline(const Rect& rect, Rgba color)
    {
        if (color.a != 0 && !rect.IsEmpty())
            surface.DrawRectOutline(rect, color, 1);
    }

    void Text(Font& font, Rgba color, int x, int y, std::string_view text)
    {
        if (text.empty() || color.a == 0)
            return;
        font.SetColor(color);
        font.TextOut(surface, x, y, text);
    }

    // A solid triangle pointing up or down, centred in Box.
    void Arrow(const Rect& box, bool up, Rgba color)
    {
        const int half = std::max(2, std::min(box.Width(), box.Height()) / 4);
        const int cx = box.Left + box.Width() / 2;
        const int top = box.Top + (box.Height() - half) / 2;
        for (int i = 0; i < half; ++i) {
            const int spread = up ? i : half - 1 - i;
            surface.DrawLine(cx - spread, top + i, cx + spread, top + i, color);
        }
    }
};

namespace {

Rect Intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
           std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        r = Rect{a.Left, a.Top, a.Left, a.Top};
    return r;
}

// Breaks text into lines no wider than Width at spaces; explicit line breaks are kept.
std::vector<std::string> WrapText(const Font& font, std::string_view text, int width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        std::string line;
        size_t pos = 0;
        while (pos < paragraph.size()) {
            size_t next = paragraph.find(' ', pos);
            if (next == std::string_view::npos)
                next = paragraph.size();
            const std::string_view word = paragraph.substr(pos, next - pos);
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && font.TextWidth(candidate) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
            pos = next + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

void Gui::Update(double seconds)
{
    // A form that opened or closed under a resting pointer changes what it points at; its hint
    // must not stay behind from the component now covered.
    if (pressed_ == nullptr && dragged_ == nullptr) {
        GuiComponent* hit = ComponentAt(mouseX_, mouseY_);
        if (hit != hovered_) {
            hovered_ = hit;
            hoverSeconds_ = 0;
        }
    }
    if (hovered_ != nullptr && pressed_ == nullptr && dragged_ == nullptr)
        hoverSeconds_ += std::max(0.0, seconds);
}

void Gui::Frame(double seconds)
{
    root_->SetPosition(0, 0);
    root_->SetSize(surface_.Width(), surface_.Height());
    Update(seconds);
    Draw();
    DrawCursor();
}

void Gui::Draw()
{
    Painter painter{surface_};
    const Rect screen = Rect::FromSize(0, 0, surface_.Width(), surface_.Height());
    for (const auto& child : root_->Children()) {
        if (child->Visible())
            PaintComponent(painter, *child, screen);
    }
    surface_.ClearClipRect();
    PaintHint(painter);
}

void Gui::PaintComponent(Painter& painter, const GuiComponent& component, const Rect& clip)
{
    const Skin& s = *skin_;
    const Rect r = component.ScreenBounds();
    const Rect area = Intersect(r, clip);
    if (area.IsEmpty())
        return;
    painter.Clip(area);
    const bool enabled = component.IsEffectivelyEnabled();
    const bool hovered = hovered_ == &component && enabled;
    Font& font = *s.textFont;
    const int lineHeight = font.LineHeight();

    switch (component.Kind()) {
    case GuiKind::Form: {
        const auto& form = static_cast<const GuiForm&>(component);
        if (s.formImage) {
            DrawNineSlice(*s.formImage, s.formSlice, r);
        } else {
            painter.Fill(r, s.formFill);
            painter.Outline(r, s.formBorder);
        }
        const Rect caption{r.Left, r.Top, r.Right, r.Top + std::min(s.captionHeight, r.Height())};
        if (s.captionImage)
            DrawNineSlice(*s.captionImage, s.formSlice, caption);
        else
            painter.Fill(caption, s.captionFill);
        const Rect close = CloseControlRect(form);
        const int textRight = form.Closable() ? close.Left - 4 : caption.Right - 8;
        painter.Clip(Intersect(Rect{caption.Left, caption.Top, textRight, caption.Bottom}, area));
        Font& captionFont = *s.captionFont;
        painter.Text(captionFont, s.captionText, caption.Left + 10,
                     caption.Top + (caption.Height() - captionFont.LineHeight()) / 2, form.Caption());
        painter.Clip(area);
        if (form.Closable()) {
            const bool overClose = hovered_ == &form && close.Contains(mouseX_, mouseY_);
            const Rgba color = overClose ? s.closeHover : s.closeColor;
            // Two strokes of two pixels make the cross.
            for (int d = 0; d < 2; ++d) {
                painter.surface.DrawLine(close.Left + 4 + d, close.Top + 4, close.Right - 5,
                                         close.Bottom - 5 - d, color);
                painter.surface.DrawLine(close.Left + 4, close.Top + 4 + d, close.Right - 5 - d,
                                         close.Bottom - 5, color);
                painter.surface.DrawLine(close.Right - 5 - d, close.Top + 4, close.Left + 4,
                                         close.Bottom - 5 - d, color);
                painter.surface.DrawLine(close.Right - 5, close.Top + 4 + d, close.Left + 4 + d,
                                         close.Bottom - 5, color);
            }
        }
        break;
    }
    case GuiKind::Button: {
        const bool down = pressed_ == &component && hovered_ == &component;
        const Image* image = s.buttonImage.get();
        Rgba fill = s.buttonFill;
        if (!enabled) {
            image = s.buttonDisabledImage ? s.buttonDisabledImage.get() : image;
            fill = s.buttonDisabledFill;
        } else if (down) {
            image = s.buttonDownImage ? s.buttonDownImage.get() : image;
            fill = s.buttonDownFill;
        } else if (hovered) {
            image = s.buttonHoverImage ? s.buttonHoverImage.get() : image;
            fill = s.buttonHoverFill;
        }
        if (image != nullptr) {
            DrawNineSlice(*image, s.buttonSlice, r);
        } else {
            painter.Fill(r, fill);
            painter.Outline(r, s.buttonBorder);
        }
        const int shift = down ? 1 : 0;
        const int textWidth = font.TextWidth(component.Caption());
        painter.Text(font, enabled ? s.buttonText : s.buttonDisabledText,
                     r.Left + (r.Width() - textWidth) / 2 + shift,
                     r.Top + (r.Height() - lineHeight) / 2 + shift, component.Caption());
        break;
    }
    case GuiKind::CheckBox: {
        const auto& box = static_cast<const GuiCheckBox&>(component);
        const int size = std::min(s.boxSize, r.Height());
        const Rect boxRect = Rect::FromSize(r.Left, r.Top + (r.Height() - size) / 2, size, size);
        const Image* image = box.Checked() ? s.boxCheckedImage.get() : s.boxImage.get();
        if (image != nullptr) {
            image->DrawStretch(boxRect);
        } else {
            painter.Fill(boxRect, s.boxFill);
            painter.Outline(boxRect, hovered ? s.checkMark : s.boxBorder);
            if (box.Checked()) {
                painter.Fill(Rect{boxRect.Left + 4, boxRect.Top + 4, boxRect.Right - 4, boxRect.Bottom - 4},
                             s.checkMark);
            }
        }
        if (!enabled)
            painter.Fill(boxRect, Rgba{0, 0, 0, 110});
        painter.Text(font, enabled ? s.checkText : s.checkDisabledText, boxRect.Right + 8,
                     r.Top + (r.Height() - lineHeight) / 2, component.Caption());
        break;
    }
    case GuiKind::Label: {
        int y = r.Top;
        for (const std::string& line : WrapText(font, component.Caption(), r.Width())) {
            painter.Text(font, enabled ? s.labelText : s.labelDisabledText, r.Left, y, line);
            y += lineHeight;
        }
        break;
    }
    case GuiKind::Container:
        painter.Fill(r, s.containerFill);
        painter.Outline(r, s.containerBorder);
        break;
    case GuiKind::ScrollBar: {
        const auto& bar = static_cast<const GuiScrollBar&>(component);
        const ScrollBarGeometry g = Geometry(bar);
        painter.Fill(r, s.scrollTrack);
        const Rgba arrow = enabled ? s.scrollArrow : s.scrollDisabled;
        painter.Arrow(g.upArrow, true, arrow);
        painter.Arrow(g.downArrow, false, arrow);
        const bool thumbHot =
            enabled && (thumbDragged_ == &bar || (hovered && g.thumb.Contains(mouseX_, mouseY_)));
        const Rgba thumb = !enabled ? s.scrollDisabled : thumbHot ? s.scrollThumbHover : s.scrollThumb;
        painter.Fill(Rect{g.thumb.Left + 2, g.thumb.Top + 1, g.thumb.Right - 2, g.thumb.Bottom - 1}, thumb);
        break;
    }
    case GuiKind::ListBox: {
        auto& list = static_cast<const GuiListBox&>(component);
        painter.Fill(r, s.listFill);
        const Rect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        painter.Clip(Intersect(inner, area));
        const int rowHeight = list.RowHeight();
        for (int i = list.TopIndex(); i < static_cast<int>(list.Items().size()); ++i) {
            const int y = inner.Top + (i - list.TopIndex()) * rowHeight;
            if (y >= inner.Bottom)
                break;
            const bool selected = i == list.SelectedIndex();
            if (selected)
                painter.Fill(Rect{inner.Left, y, inner.Right, y + rowHeight}, s.listSelectedFill);
            painter.Text(font, selected ? s.listSelectedText : s.listText, inner.Left + 6,
                         y + (rowHeight - lineHeight) / 2, list.Items()[static_cast<size_t>(i)]);
        }
        painter.Clip(area);
        painter.Outline(r, s.listBorder);
        break;
    }
    case GuiKind::Root:
        break;
    }

    for (const auto& child : component.Children()) {
        if (child->Visible())
            PaintComponent(painter, *child, area);
    }
}

void Gui::PaintHint(Painter& painter)
{
    if (hovered_ == nullptr || hovered_->Hint().empty() || hoverSeconds_ < skin_->hintDelay || !mouseKnown_)
        return;
    Font& font = *skin_->textFont;
    const int width = font.TextWidth(hovered_->Hint()) + 12;
    const int height = font.LineHeight() + 8;
    const int left = std::clamp(mouseX_ + 14, 0, std::max(0, surface_.Width() - width));
    const int top = std::clamp(mouseY_ + 22, 0, std::max(0, surface_.Height() - height));
    const Rect box = Rect::FromSize(left, top, width, height);
    painter.Fill(box, skin_->hintFill);
    painter.Outline(box, skin_->hintBorder);
    painter.Text(font, skin_->hintText, left + 6, top + 4, hovered_->Hint());
}

void Gui::DrawCursor()
{
    if (cursors_ == nullptr || !mouseKnown_)
        return;
    const CursorLibrary::Cursor* cursor = nullptr;
    if (dragged_ != nullptr)
        cursor = cursors_->Find("move");
    if (cursor == nullptr)
        cursor = cursors_->Find("default");
    if (cursor != nullptr && cursor->image)
        cursor->image->Draw(mouseX_ - cursor->hotX, mouseY_ - cursor->hotY);
}

} // namespace kelvane
