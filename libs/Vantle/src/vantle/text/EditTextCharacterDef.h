#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"

#include <cstdint>

namespace vantle {

class Font;
class MovieDefinitionSub;

// A text field's description: its box, font, size and colour, its flags,
// margins, the script variable it is bound to and its initial text. Loaded
// from DefineEditText, or made at run time for a box of a given size when a
// script creates a text field.
class EditTextCharacterDef : public CharacterDef
{
public:
    // A definition of the movie's DefineEditText tag; the body is read by
    // read.
    EditTextCharacterDef(Player* player, MovieDefinitionSub* owningMovie);
    // A run-time definition of a width x height box: read-only, no movie,
    // and a new device font of its own, which it owns.
    EditTextCharacterDef(Player* player, std::int32_t width, std::int32_t height);
    ~EditTextCharacterDef() override;

    // The body after the character id. Strings end at the tag end at the
    // latest; a body cut short keeps what was read and logs one line.
    void read(Stream* in);
    void getBound(Rect* bounds) override;
    // A new text field under parent. While the definition has no font it
    // asks its movie for the font of m_fontId on every call.
    Character* createCharacterInstance(Character* parent, std::int32_t id) override;
    void readCsmTextSettings(Stream* in, std::int32_t tagType) override;

    MovieDefinitionSub* getOwningMovie() const { return m_owningMovie; }
    Font* getFont() const { return m_font; }

    // The contents of the innermost element that is closed first: the text
    // between the first "</" and the nearest '>' before it. Without either,
    // text stays as it is.
    static void reduceInitialText(String& text);

    Rect m_rect;
    String m_variableName;
    std::uint8_t m_wordWrap = 0;
    std::uint8_t m_multiline = 0;
    std::uint8_t m_password = 0;
    // Not editable ("dynamic"); 0 is an input field.
    std::uint8_t m_readOnly = 0;
    std::uint8_t m_autoSize = 0;
    std::uint8_t m_noSelect = 0;
    std::uint8_t m_border = 0;
    std::uint8_t m_html = 0;
    std::uint8_t m_useOutlines = 0;
    std::int32_t m_fontId = -1;
    // Pixels.
    float m_textHeight = 12.0f;
    RGBA m_color{0, 0, 0, 255};
    // 0: no limit.
    std::int32_t m_maxLength = 0;
    // 0 left, 1 right, 2 centre, 3 justify.
    std::int32_t m_alignment = 0;
    float m_leftMargin = 0.0f;
    float m_rightMargin = 0.0f;
    float m_indent = 0.0f;
    float m_leading = 0.0f;
    String m_initialText;
    // CSMTextSettings, kept only.
    std::uint8_t m_useFlashType = 0;
    std::int32_t m_gridFit = 0;
    float m_thickness = 0.0f;
    float m_sharpness = 0.0f;

private:
    MovieDefinitionSub* m_owningMovie;
    // The movie's font (not owned) or the run-time definition's own.
    Font* m_font = nullptr;
    SmartPtr<Font> m_ownFont;
};

// The loader of DefineEditText (37): the character id, a new definition
// that reads the body, handed to the movie under the id.
void define_edit_text_loader(Stream* in, int tagType, MovieDefinitionSub* movie);

} // namespace vantle
