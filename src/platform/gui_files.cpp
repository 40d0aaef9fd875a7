// The GUI's three file formats: skin, cursor library and component tree (gui.h [Files]).

#include "common/fatal_error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/strings.h"
#include "platform/gui.h"
#include "platform/gui_shared.h"
#include "platform/surface.h"

#include <algorithm>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_set>
#include <utility>

namespace kelvane {

using gui_detail::FailIn;

namespace {

// An XML file of the game folder, kept with its text so errors can name lines.
struct XmlFile {
    std::string name; // as the caller named it, for messages
    // The whole text is kept after parsing because LineAt counts newlines in it to turn pugixml's
    // byte offsets into line numbers.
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
        // Throws through FailIn, so callers rely on Fail never returning and use the checked value
        // after it.
        FailIn(name, Where(node) + problem);
    }
};

void ParseXml(XmlFile& xml, std::string_view rootName)
{
    const pugi::xml_parse_result result = xml.document.load_buffer(xml.text.data(), xml.text.size());
    // A parse error reports the line of the offset where pugixml stopped, with pugixml's own
    // description of the problem.
    if (!result) {
        FailIn(xml.name, "line " + std::to_string(xml.LineAt(result.offset)) + ": the XML is malformed (" +
                             result.description() + ")");
    }
    const pugi::xml_node root = xml.document.document_element();
    // An empty document has no element, and pugixml's null node has an empty name, so it fails
    // here as a root named <>.
    if (std::string_view(root.name()) != rootName)
        xml.Fail(root, "the root element is <" + std::string(root.name()) + ">, expected <" +
                           std::string(rootName) + ">");
}

void ReadXmlFile(XmlFile& xml, std::string_view file, std::string_view rootName)
{
    xml.name = std::string(file);
    const std::filesystem::path path = ResolveGamePath(file);
    // The error_code overload keeps a filesystem error from throwing; exists then returns false
    // and the file is reported as missing.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        FailIn(file, "the file does not exist");
    std::string problem;
    if (!ReadDataFile(path, xml.text, problem))
        FailIn(file, "the file cannot be read: " + problem);
    // Parsed only once the whole file is in memory; ParseXml also checks the root element's name.
    ParseXml(xml, rootName);
}

std::optional<bool> ParseBool(std::string_view text)
{
    // Trimmed first; "1" and "0" must match exactly while the words ignore case, so " TRUE " is
    // true and "yes" is refused.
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
    // The # is optional; after it exactly 6 or 8 hex digits must follow, in either letter case.
    if (!value.empty() && value.front() == '#')
        value.remove_prefix(1);
    if (value.size() != 6 && value.size() != 8)
        return std::nullopt;
    // Alpha starts at 255, so a six-digit colour is opaque: "#FF8000" gives 255, 128, 0, 255.
    uint8_t bytes[4] = {0, 0, 0, 255};
    // Two digits per byte, three or four bytes; any non-hex character refuses the whole colour.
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
    // Surrounding spaces are allowed; anything ParseInt32 refuses is reported as not a whole
    // number before the minimum is checked.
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
    // The image keeps the attribute's text and is loaded from the path ResolveDataPath builds from
    // that text and the XML file's name.
    auto image = std::make_unique<Image>(surface, attribute.value());
    try {
        image->LoadFromFile(ResolveDataPath(attribute.value(), xml.name));
    } catch (const LoadError& error) {
        xml.Fail(node,
                 "the picture " + Quoted(attribute.value()) + " cannot be loaded (" + error.what() + ")");
    }
    return image;
}

void ReadFontElement(const XmlFile& xml, const pugi::xml_node& node, FontSettings& settings)
{
    // Attributes apply in file order over the settings passed in, so anything left out keeps its
    // earlier value; italic is read as well as bold.
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "family") {
            settings.family = attribute.value();
        } else if (name == "size") {
            const auto size = ParseInt32(Trim(attribute.value()));
            // Sizes that are not whole numbers or lie outside 4 .. 96 are refused with one
            // message.
            if (!size || *size < 4 || *size > 96)
                xml.Fail(node, AttributeProblem(name, "a font size from 4 to 96", attribute.value()));
            settings.size = *size;
        } else if (name == "bold") {
            settings.style.bold = ReadBoolAttribute(xml, node, attribute);
        } else if (name == "italic") {
            settings.style.italic = ReadBoolAttribute(xml, node, attribute);
        } else {
            // Any other attribute stops the load rather than being ignored.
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

// The pointers aim into the skin passed in, so the table is valid only while that skin lives;
// LoadSkin builds it for the new skin before filling it.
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
        {"focus", "ring", &s.focusRing},
    };
}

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
    // KindFromName never yields Root, so ReadComponents never receives this null.
    return nullptr;
}

std::optional<GuiKind> KindFromName(std::string_view name)
{
    // Root is left out of the list, so kind="root" is an unknown kind; the match ignores case, so
    // "Button" is accepted.
    for (GuiKind kind : {GuiKind::Form, GuiKind::Button, GuiKind::CheckBox, GuiKind::Label,
                         GuiKind::Container, GuiKind::ScrollBar, GuiKind::ListBox}) {
        if (EqualsIgnoreCase(name, GuiKindName(kind)))
            return kind;
    }
    return std::nullopt;
}

// Deeper than any menu needs; the tree is read, drawn and searched by recursion, so a file
// nested without end would otherwise exhaust the stack instead of being refused.
constexpr int kMaxNesting = 64;

void ReadComponents(const XmlFile& xml, const pugi::xml_node& parentNode, GuiComponent& parent,
                    std::unordered_set<std::string>& names, int depth = 1)
{
    // Nodes other than elements, such as text and comments, are skipped; each element is checked
    // for depth, element name and whether its parent can hold it before its attributes are read.
    for (const pugi::xml_node& node : parentNode.children()) {
        if (node.type() != pugi::node_element)
            continue;
        // Depth is the level of the children being read: top-level components are at 1, so a 65th
        // nested level is refused.
        if (depth > kMaxNesting)
            xml.Fail(node, "components are nested more than " + std::to_string(kMaxNesting) + " deep");
        if (std::string_view(node.name()) != "component")
            xml.Fail(node, "unknown element <" + std::string(node.name()) + ">, expected <component>");
        // A button with nested <component> elements is caught here, since its children are read
        // with the button as parent.
        if (!parent.CanHoldChildren())
            xml.Fail(node, "the " + std::string(GuiKindName(parent.Kind())) + " " + Quoted(parent.Name()) +
                               " cannot hold components");

        const pugi::xml_attribute kindAttribute = node.attribute("kind");
        const pugi::xml_attribute nameAttribute = node.attribute("name");
        if (!kindAttribute)
            xml.Fail(node, "a component has no attribute \"kind\"");
        // An empty name counts as missing.
        if (!nameAttribute || std::string_view(nameAttribute.value()).empty())
            xml.Fail(node, "a component has no attribute \"name\"");
        const std::string name = nameAttribute.value();
        const auto kind = KindFromName(kindAttribute.value());
        if (!kind)
            xml.Fail(node, "the component " + Quoted(name) + " has an unknown kind " +
                               Quoted(kindAttribute.value()));
        // The set is shared by the whole tree, so names are unique across every level, not just
        // among siblings.
        if (!names.insert(name).second)
            xml.Fail(node, "the name " + Quoted(name) + " is used by two components");
        // Width and height must be present here; the attribute loop below reads their values.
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
                // Positions may be negative, down to -100000; sizes must be at least 0.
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
                // Out-of-range positions are refused here rather than left to SetPosition's clamp,
                // so 150 stops the load instead of becoming 100.
                if (position > GuiScrollBar::kMax)
                    xml.Fail(node, AttributeProblem(key, "a position from 0 to 100", attribute.value()));
                static_cast<GuiScrollBar&>(*component).SetPosition(position);
            } else {
                xml.Fail(node, "the " + std::string(GuiKindName(*kind)) + " " + Quoted(name) +
                                   " has an unknown attribute " + Quoted(key));
            }
        }
        // Applied after all attributes, so their order in the element does not matter.
        component->SetPosition(left, top);
        component->SetSize(width, height);
        GuiComponent& added = parent.Add(std::move(component));
        // Nested elements are read into the component just added, one level deeper.
        ReadComponents(xml, node, added, names, depth + 1);
    }
}

} // namespace

void Gui::LoadSkin(std::string_view file)
{
    // Everything is read into a fresh Skin first; skin_ is replaced only at the end, so any
    // failure leaves the old skin in use.
    XmlFile xml;
    ReadXmlFile(xml, file, "skin");
    // A new Skin starts from the built-in theme, so elements and attributes left out keep those
    // values, not the previous skin's.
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
        // An element is known when any field names it; font and caption-font were handled above,
        // so they need no entries.
        const bool known = std::any_of(fields.begin(), fields.end(),
                                       [&](const SkinField& f) { return element == f.element; });
        if (!known)
            xml.Fail(node, "unknown skin element <" + std::string(element) + ">");
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string_view name = attribute.name();
            auto field = std::find_if(fields.begin(), fields.end(), [&](const SkinField& f) {
                return element == f.element && name == f.attribute;
            });
            // Element and attribute must match together, so slice on <checkbox> is unknown though
            // <form> and <button> take it.
            if (field == fields.end())
                xml.Fail(node, "unknown attribute " + Quoted(name) + " of <" + std::string(element) + ">");
            // The entry's non-null pointer decides how the text is read: colour, whole number of
            // at least 0, picture loaded at once, or seconds.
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
                // The eof test refuses trailing text such as "0.6s"; negative delays are refused
                // and 0 is allowed.
                if (!(in >> value) || !in.eof() || value < 0)
                    xml.Fail(node, AttributeProblem(name, "a number of seconds", attribute.value()));
                *field->seconds = value;
            }
        }
    }
    try {
        // Fonts open after every attribute is read and before the new skin is committed, so a font
        // that cannot be opened also keeps the old skin.
        skin->OpenFonts();
    } catch (const LoadError& error) {
        FailIn(file, std::string("the font cannot be opened (") + error.what() + ")");
    }
    skin_ = std::move(skin);
    // List boxes take their row height from the new skin's font, so the current tree is updated
    // after the swap.
    ApplyRowHeights(*root_);
}

void Gui::LoadCursors(std::string_view file)
{
    XmlFile xml;
    ReadXmlFile(xml, file, "cursors");
    // Built apart and committed only at the end, like the skin, so a failed load keeps the old
    // cursors.
    auto library = std::make_unique<CursorLibrary>();
    for (const pugi::xml_node& node : xml.document.document_element().children()) {
        if (node.type() != pugi::node_element)
            continue;
        if (std::string_view(node.name()) != "cursor")
            xml.Fail(node, "unknown element <" + std::string(node.name()) + ">, expected <cursor>");
        CursorLibrary::Cursor cursor;
        // The image attribute is only remembered during the loop and loaded after the name and
        // duplicate checks, so a bad cursor fails before its picture is read.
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
    // A library without "default" is refused as a whole; "move" is not required.
    if (library->Find("default") == nullptr)
        FailIn(file, "there is no cursor named \"default\"");
    cursors_ = std::move(library);
}

void Gui::LoadComponents(std::string_view file)
{
    XmlFile xml;
    ReadXmlFile(xml, file, "gui");
    // The new tree is built beside the current one; until it is complete the Gui keeps its old
    // tree and interaction state.
    auto root = std::make_unique<GuiComponent>(GuiKind::Root, "");
    std::unordered_set<std::string> names;
    ReadComponents(xml, xml.document.document_element(), *root, names);
    // Sized to the surface at once; Frame sizes it again every frame.
    root->SetSize(surface_.Width(), surface_.Height());
    // Hover, press, drag and focus pointers aim into the old tree, so they are cleared before
    // root_ is replaced and that tree is destroyed.
    ResetInteraction();
    root_ = std::move(root);
    // FindComponent's errors name this file.
    treeFile_ = std::string(file);
    // Gives every list box of the new tree the skin's row height.
    ApplyRowHeights(*root_);
}

void Gui::LoadComponentsFromText(std::string_view text, std::string_view sourceName)
{
    XmlFile xml;
    // No file is read: the name only labels messages, and the text is parsed as given.
    xml.name = std::string(sourceName);
    xml.text = std::string(text);
    ParseXml(xml, "gui");
    auto root = std::make_unique<GuiComponent>(GuiKind::Root, "");
    std::unordered_set<std::string> names;
    ReadComponents(xml, xml.document.document_element(), *root, names);
    root->SetSize(surface_.Width(), surface_.Height());
    ResetInteraction();
    root_ = std::move(root);
    // FindComponent's errors name the source given here.
    treeFile_ = std::string(sourceName);
    ApplyRowHeights(*root_);
}

} // namespace kelvane
