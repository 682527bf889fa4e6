/*
 * Reads the font and text-setting tags. One loader creates a font and files it under its id; the
 * others look up an object by id and let it read the rest or change it. The tag that defines the
 * font or text must therefore come before those that refine it.
 */
#include "vantle/player/fontLoaders.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/text/Font.h"

namespace vantle {

void define_font_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    int id = in->readU16();
    Player* player = definition->getPlayer();
    if (in->isOverrun() || !player)
        return;
    SmartPtr<Font> font(new Font(player));
    font->read(in, tagType, definition);
    // Filed only after reading, so a lookup during the read does not find this font under its id.
    definition->addFont(id, font.get());
}

void define_font_info_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    int id = in->readU16();
    if (in->isOverrun())
        return;
    if (Font* font = definition->getFont(id))
        font->readFontInfo(in, tagType);
    else
        logError("define_font_info_loader: can't find font w/ id %d\n", id);
}

void define_font_alignzones(Stream* in, int, MovieDefinitionSub* definition)
{
    int id = in->readU16();
    if (in->isOverrun())
        return;
    if (Font* font = definition->getFont(id))
        font->readAlignZones(in);
    else
        logError("define_font_alignzones: can't find font w/ id %d\n", id);
}

void define_font_name(Stream* in, int, MovieDefinitionSub* definition)
{
    int id = in->readU16();
    String name;
    in->readString(&name);
    String notice;
    in->readString(&notice);
    // Both strings must be whole: a notice that is cut short leaves the name and style unchanged
    // too.
    if (in->isOverrun())
        return;
    if (Font* font = definition->getFont(id)) {
        font->setName(name);
        font->m_italic = 0;
        font->m_bold = 0;
    }
}

void define_csm_textsetting_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    int id = in->readU16();
    if (in->isOverrun())
        return;
    // The lookup is among characters, not fonts, because the settings belong to a text.
    if (CharacterDef* text = definition->getCharacterDef(id))
        text->readCsmTextSettings(in, tagType);
    else
        logError("define_csm_textsetting_loader: can't find text w/ id %d\n", id);
}

} // namespace vantle
