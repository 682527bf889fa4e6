/*
 * Turns button tags into definitions: a button tag makes a new definition, reads it and registers
 * it under its id, while a sound tag finds a button already registered and lets it read the rest.
 */
#include "vantle/display/buttonLoaders.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/log.h"
#include "vantle/display/button_character_definition.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"

namespace vantle {

void button_character_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    const int id = in->readU16();
    Player* player = definition->getPlayer();
    if (in->isOverrun() || !player)
        return;
    SmartPtr<button_character_definition> button(new button_character_definition(player));
    button->read(in, tagType, definition);
    // Registration follows the read, which reports no failure, so a button whose data ran out is
    // still registered with what it had read.
    definition->addCharacter(id, button.get());
}

void button_sound_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    const int id = in->readU16();
    if (in->isOverrun())
        return;
    // Only a button reads button sounds: every character definition answers
    // the same kind, so the class itself is asked.
    auto* button = dynamic_cast<button_character_definition*>(definition->getCharacterDef(id));
    if (!button) {
        logError("error: DefineButtonSound: character %d is not a button\n", id);
        return;
    }
    button->read(in, tagType, definition);
}

} // namespace vantle
