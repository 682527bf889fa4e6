#pragma once

#include "vantle/core/array.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Rect.h"
#include "vantle/text/TextRecord.h"

#include <cstdint>

namespace vantle {

class MovieDefinitionSub;

// Static text (DefineText, DefineText2): runs of glyphs of the movie's
// fonts inside a rectangle, placed through the text matrix. The records are
// kept in pixels, like the rectangle, the matrices and the records of edit
// text, so one drawer serves both.
class TextCharacterDef : public CharacterDef
{
public:
    TextCharacterDef(Player* player, MovieDefinitionSub* owningMovie);
    ~TextCharacterDef() override;

    // The body after the character id; tag 11 colours are opaque RGB, tag 33
    // RGBA. A record or field the tag cannot hold ends the list with one log
    // line, keeping the records read before it.
    void read(Stream* in, int tagType);
    // Draws the records through the text matrix when the instance is
    // visible.
    void display(Character* instance) override;
    void getBound(Rect* bounds) override;
    // The CSMTextSettings body after the text id.
    void readCsmTextSettings(Stream* in, std::int32_t tagType) override;

    MovieDefinitionSub* getOwningMovie() const { return m_owningMovie; }

    Rect m_rect;
    Matrix m_matrix;
    array<TextRecord> m_textRecords;
    std::uint8_t m_useFlashType = 0;
    std::int32_t m_gridFit = 0;
    float m_thickness = 0.0f;
    float m_sharpness = 0.0f;

private:
    MovieDefinitionSub* m_owningMovie;
};

// The CSMTextSettings body after the text id into the four fields of a text
// definition; false (one log line, fields untouched) when the tag ends
// first.
bool readCsmTextSettingsBody(Stream* in, std::uint8_t* useFlashType, std::int32_t* gridFit, float* thickness,
    float* sharpness);

// The loader of DefineText (11) and DefineText2 (33): the character id, a
// new definition that reads the body, handed to the movie under the id.
void define_text_loader(Stream* in, int tagType, MovieDefinitionSub* movie);

} // namespace vantle
