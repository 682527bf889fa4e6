#pragma once

// The byte form in which the GUI attribute fuzz target receives attribute
// sets, and its writer for the seeds. A first byte names the element kind
// (GuiAttributeElementKind), then one attribute after another: a key byte (an
// index into the known keys; past them a name of its own), a kind byte and
// the kind's value. Reading stops where the bytes end.

#include "zanith/core/rect.h"
#include "zanith/gui/EGUIAlignment.h"
#include "zanith/io/IAttributes.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zanith {
namespace test {

// The keys of the element kinds built so far: the element base's in its
// order, then each kind's own.
inline const std::vector<const char*>& guiAttributeKeys()
{
    static const std::vector<const char*> keys = {
        "Id",        "Name",       "Caption",  "Rect",        "MinSize", "MaxSize",  "NoClip",
        "IgnoreAllClipping", "LeftAlign", "RightAlign", "TopAlign", "BottomAlign", "Visible", "Enabled",
        "TabStop",   "TabGroup",   "TabOrder",
        // Scroll bar, message box.
        "Horizontal", "Value", "Max", "SmallStep", "LargeStep", "OkayButton", "CancelButton", "YesButton", "NoButton",
        "MessageText",
        // Static text.
        "Border", "OverrideColorEnabled", "WordWrap", "Background", "OverrideColor", "HTextAlign", "VTextAlign",
        // Button, check box, image, in-out fader.
        "PushButton", "Pressed", "Image", "ImageRect", "PressedImage", "PressedImageRect", "UseAlphaChannel",
        "Checked", "Texture", "Color", "ScaleImage", "FullColor", "TransColor",
        // Edit box, spin box.
        "MaxChars", "MultiLine", "AutoScroll", "PasswordBox", "PasswordChar", "Min", "Max", "Step", "DecimalPlaces",
        // Table, tab, tab control.
        "ColumnCount", "RowCount", "Column0name", "Column0color", "Column0width", "Column0OrderingMode", "Column1name",
        "Column1width", "Row0cell0text", "Row0cell0color", "Row1cell1text", "Clip", "DrawBack", "MoveOverSelect",
        "ResizableColumns", "CellWidthPadding", "CellHeightPadding", "CurrentOrdering", "DrawFlags", "TabNumber",
        "DrawBackground", "BackColor", "TextColor", "ActiveTab", "FillBackground", "TabHeight", "TabVerticalAlignment",
        // List box, combo box, context menu, menu bar.
        "ItemCount", "text0", "text1", "UseColText0", "ColText0", "UseColTextHl0",
        "ColTextHl0", "UseColIcon1", "ColIcon1", "UseColIconHl1", "ColIconHl1", "Selected", "Item0Text", "Item1Text",
        "Position", "ParentItem", "IsSeparator0", "Text0", "CommandID0", "Enabled0", "Checked0", "IsSeparator1",
        "Text1", "CommandID1",
    };
    return keys;
}

// The element kinds that the first byte picks (modulo the count).
enum EGuiAttributeElementKind : std::uint8_t
{
    GAE_PLAIN,
    GAE_SCROLL_BAR,
    GAE_MODAL_SCREEN,
    GAE_WINDOW,
    GAE_MESSAGE_BOX,
    GAE_STATIC_TEXT,
    GAE_BUTTON,
    GAE_CHECK_BOX,
    GAE_IMAGE,
    GAE_IN_OUT_FADER,
    GAE_TOOL_BAR,
    GAE_EDIT_BOX,
    GAE_SPIN_BOX,
    GAE_TABLE,
    GAE_TAB_CONTROL,
    GAE_TAB,
    GAE_LIST_BOX,
    GAE_COMBO_BOX,
    GAE_CONTEXT_MENU,
    GAE_MENU,
    GAE_FILE_OPEN_DIALOG,
    GAE_COLOR_SELECT_DIALOG,
    GAE_MESH_VIEWER,
    GAE_COUNT,
};

enum EGuiAttributeKind : std::uint8_t
{
    GAK_INT,
    GAK_FLOAT,
    GAK_BOOL,
    GAK_STRING,
    GAK_STRINGW,
    GAK_RECT,
    GAK_POSITION,
    GAK_ENUM,
    GAK_COLOR,
    GAK_TEXTURE,
    GAK_COUNT,
};

// The most attributes one input makes: repeated keys and long runs stay cheap.
constexpr std::size_t MaxGuiAttributes = 512;

class GuiAttributeBytesReader
{
public:
    // Texture attributes pick one of textures by a byte (past them none).
    GuiAttributeBytesReader(const std::uint8_t* data, std::size_t size,
                            const std::vector<boost::intrusive_ptr<video::ITexture>>& textures = {})
        : m_data(data), m_size(size), m_textures(textures)
    {
    }

    // The element kind of the first byte; the plain element without one.
    EGuiAttributeElementKind elementKind()
    {
        std::uint8_t kind = 0;
        return byte(kind) ? static_cast<EGuiAttributeElementKind>(kind % GAE_COUNT) : GAE_PLAIN;
    }

    // Fills the set; the count of attributes added.
    std::size_t read(io::IAttributes& set)
    {
        std::size_t count = 0;
        std::uint8_t key = 0, kind = 0;
        while (count < MaxGuiAttributes && byte(key) && byte(kind)) {
            const std::vector<const char*>& keys = guiAttributeKeys();
            const std::string name = key < keys.size() ? keys[key] : "Key" + std::to_string(key);
            if (!add(set, name.c_str(), kind % GAK_COUNT))
                break;
            ++count;
        }
        return count;
    }

private:
    bool byte(std::uint8_t& value)
    {
        if (m_at >= m_size)
            return false;
        value = m_data[m_at++];
        return true;
    }
    bool i32(std::int32_t& value)
    {
        if (m_size - m_at < 4)
            return false;
        std::memcpy(&value, m_data + m_at, 4);
        m_at += 4;
        return true;
    }
    bool add(io::IAttributes& set, const char* name, int kind)
    {
        std::int32_t a = 0, b = 0, c = 0, d = 0;
        std::uint8_t n = 0;
        switch (kind) {
        case GAK_INT:
            return i32(a) && (set.addInt(name, a, false), true);
        case GAK_FLOAT: {
            if (!i32(a))
                return false;
            float f;
            std::memcpy(&f, &a, 4);
            set.addFloat(name, f, false);
            return true;
        }
        case GAK_BOOL:
            return byte(n) && (set.addBool(name, (n & 1) != 0, false), true);
        case GAK_STRING: {
            if (!byte(n) || m_size - m_at < n)
                return false;
            const std::string text(reinterpret_cast<const char*>(m_data + m_at), n);
            m_at += n;
            set.addString(name, text.c_str(), false);
            return true;
        }
        case GAK_STRINGW: {
            if (!byte(n))
                return false;
            std::wstring text;
            for (std::uint8_t i = 0; i < n; ++i) {
                if (!i32(a))
                    return false;
                text.push_back(static_cast<wchar_t>(a));
            }
            set.addStringW(name, text.c_str(), false);
            return true;
        }
        case GAK_RECT:
            return i32(a) && i32(b) && i32(c) && i32(d) && (set.addRect(name, core::recti(a, b, c, d), false), true);
        case GAK_POSITION:
            return i32(a) && i32(b) && (set.addVector2DI(name, core::vector2di(a, b), false), true);
        case GAK_COLOR:
            return i32(a) && (set.addColor(name, video::SColor(static_cast<std::uint32_t>(a)), false), true);
        case GAK_TEXTURE:
            if (!byte(n))
                return false;
            set.addTexture(name, n < m_textures.size() ? m_textures[n] : nullptr, false);
            return true;
        default: {
            // An index into the alignment names, or past them a literal of
            // no table.
            static const char* const stray[] = {"upperleft", "", nullptr};
            if (!byte(n))
                return false;
            if (n < 4)
                set.addEnumByIndex(name, n, gui::getAlignmentNames(), false);
            else
                set.addEnumByIndex(name, n & 1, stray, false);
            return true;
        }
        }
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::vector<boost::intrusive_ptr<video::ITexture>> m_textures;
    std::size_t m_at = 0;
};

// Writes attributes in the reader's form.
class GuiAttributeBytesWriter
{
public:
    explicit GuiAttributeBytesWriter(EGuiAttributeElementKind kind = GAE_PLAIN) { bytes.push_back(kind); }

    // The index of a known key.
    static std::uint8_t keyIndex(const char* name)
    {
        const std::vector<const char*>& keys = guiAttributeKeys();
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (std::strcmp(keys[i], name) == 0)
                return static_cast<std::uint8_t>(i);
        return 255;
    }

    GuiAttributeBytesWriter& integer(const char* key, std::int32_t value)
    {
        head(key, GAK_INT);
        i32(value);
        return *this;
    }
    GuiAttributeBytesWriter& boolean(const char* key, bool value)
    {
        head(key, GAK_BOOL);
        bytes.push_back(value ? 1 : 0);
        return *this;
    }
    GuiAttributeBytesWriter& string(const char* key, const std::string& value)
    {
        head(key, GAK_STRING);
        bytes.push_back(static_cast<std::uint8_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.begin() + (value.size() & 0xFF));
        return *this;
    }
    GuiAttributeBytesWriter& wide(const char* key, const std::wstring& value)
    {
        head(key, GAK_STRINGW);
        bytes.push_back(static_cast<std::uint8_t>(value.size()));
        for (std::size_t i = 0; i < (value.size() & 0xFF); ++i)
            i32(static_cast<std::int32_t>(value[i]));
        return *this;
    }
    GuiAttributeBytesWriter& rect(const char* key, const core::recti& r)
    {
        head(key, GAK_RECT);
        i32(r.UpperLeftCorner.X);
        i32(r.UpperLeftCorner.Y);
        i32(r.LowerRightCorner.X);
        i32(r.LowerRightCorner.Y);
        return *this;
    }
    GuiAttributeBytesWriter& position(const char* key, std::int32_t x, std::int32_t y)
    {
        head(key, GAK_POSITION);
        i32(x);
        i32(y);
        return *this;
    }
    GuiAttributeBytesWriter& color(const char* key, std::uint32_t argb)
    {
        head(key, GAK_COLOR);
        i32(static_cast<std::int32_t>(argb));
        return *this;
    }
    GuiAttributeBytesWriter& floating(const char* key, float value)
    {
        head(key, GAK_FLOAT);
        std::int32_t bits;
        std::memcpy(&bits, &value, 4);
        i32(bits);
        return *this;
    }
    GuiAttributeBytesWriter& texture(const char* key, std::uint8_t index)
    {
        head(key, GAK_TEXTURE);
        bytes.push_back(index);
        return *this;
    }
    GuiAttributeBytesWriter& alignment(const char* key, std::uint8_t index)
    {
        head(key, GAK_ENUM);
        bytes.push_back(index);
        return *this;
    }

    std::vector<std::uint8_t> bytes;

private:
    void head(const char* key, EGuiAttributeKind kind)
    {
        bytes.push_back(keyIndex(key));
        bytes.push_back(kind);
    }
    void i32(std::int32_t value)
    {
        std::uint8_t b[4];
        std::memcpy(b, &value, 4);
        bytes.insert(bytes.end(), b, b + 4);
    }
};

} // namespace test
} // namespace zanith
