// Edit-text tags and the texts scripts put into fields are outside data. The
// first byte of the input picks the mode: even, the rest is a DefineEditText
// body (its id first) read through the tag's loader into a definition whose
// movie holds a font under the id the body names; an instance is made, laid
// out from its plain text, measured and hit-tested. Odd, the rest is text
// set as plain text and then as markup on a 200 x 100 run-time field with
// word wrap, and used as the field's restrict string. Glyphs come from
// DejaVu Sans through the FreeType provider of one player context kept for
// the run.
#include "TagBodyLoad.h"
#include "FontFuzzHost.h"
#include "support/BdfFont.h"
#include "support/FontTextTags.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/Player.h"
#include "vantle/player/TagLoaders.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int kDefineFont2 = 48;
constexpr int kDefineEditText = 37;

void measure(vantle::EditTextCharacter& field)
{
    vantle::Rect bounds;
    for (int i = -1; i <= field.m_text.length() + 1; i += 1 + field.m_text.length() / 8) {
        field.getCharBounds(i, &bounds, false);
        field.getCharBounds(i, &bounds, true);
    }
    field.findShapeHit(field.m_bounds.xMin, field.m_bounds.yMax);
    vantle::ASValue value;
    for (int member = 0; member < 64; ++member)
        field.getStandardMember(member, &value);
}

void fieldFromBody(vantle::Player* player, vantle::Character* parent, const std::uint8_t* data, std::size_t size)
{
    vantle::SmartPtr<vantle::MovieDefImpl> movie(new vantle::MovieDefImpl(player));
    vantle_test::loadTagBody(movie.get(), kDefineEditText, data, size);
    const int id = size >= 2 ? data[0] | data[1] << 8 : -1;
    auto* definition = dynamic_cast<vantle::EditTextCharacterDef*>(movie->getCharacterDef(id));
    if (!definition)
        return;
    if (definition->m_fontId >= 0 && definition->m_fontId != id) {
        vantle_test::FontTag font;
        font.id = std::uint16_t(definition->m_fontId);
        font.name = "Font";
        vantle_test::loadTagBody(movie.get(), kDefineFont2, vantle_test::defineFont2Body(font));
    }
    vantle::SmartPtr<vantle::Character> made(definition->createCharacterInstance(parent, 1));
    auto* field = static_cast<vantle::EditTextCharacter*>(made.get());
    field->m_htmlText = "";
    field->relayout();
    measure(*field);
}

void textOnField(vantle::Player* player, vantle::Character* parent, const std::uint8_t* data, std::size_t size)
{
    vantle::SmartPtr<vantle::EditTextCharacterDef> definition(new vantle::EditTextCharacterDef(player, 200, 100));
    definition->m_wordWrap = 1;
    definition->m_readOnly = 0;
    vantle::SmartPtr<vantle::Character> made(definition->createCharacterInstance(parent, 1));
    auto* field = static_cast<vantle::EditTextCharacter*>(made.get());
    const std::string text(reinterpret_cast<const char*>(data), size);
    field->setText(vantle::String(text.c_str()), false);
    measure(*field);
    field->setText(vantle::String(text.c_str()), true);
    measure(*field);
    field->m_restrict.setString(text.c_str());
    for (std::uint32_t code = 0; code < 0x10000; code += 1021)
        field->isCharAllowed(std::uint16_t(code));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const vantle_test::Bytes& font = vantle_test::dejaVuSans();
    vantle_test::MemoryFileHost& host = vantle_test::fontFuzzHost("DejaVuSans.ttf", font.data(), font.size(), true);
    host.fonts["Times New Roman"] = host.fonts["Font"];
    vantle::tag_loaders::registerAll();
    {
        vantle::SmartPtr<vantle::Player> player(new vantle::Player(vantle_test::textFuzzContext()));
        vantle::SmartPtr<vantle::Character> parent(new vantle::Character(player.get()));
        if (data[0] % 2 == 0)
            fieldFromBody(player.get(), parent.get(), data + 1, size - 1);
        else
            textOnField(player.get(), parent.get(), data + 1, size - 1);
    }
    host.lines.clear();
    return 0;
}
