/*
 * Parses a button's tags into records, actions and sounds, and makes instances from the result.
 * The tag type picks the layout: tag 7 has one action straight after the records, tag 34 a chain
 * of sized actions reached through an offset, and tag 17 only sounds. The action pointers belong
 * to the definition, which deletes them when it goes.
 */
#include "vantle/display/button_character_definition.h"

#include "vantle/display/ButtonConditionAction.h"
#include "vantle/display/ButtonStateSound.h"
#include "vantle/display/button_character_instance.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"

namespace vantle {

button_character_definition::button_character_definition(Player* player)
    : CharacterDef(player)
{
}

button_character_definition::~button_character_definition()
{
    m_sounds.reset();
    for (ButtonConditionAction* action : m_actions)
        delete action;
    m_actions.clear();
    m_records.clear();
}

void button_character_definition::read(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    if (tagType == 17) {
        readSounds(in, definition);
        return;
    }
    std::int32_t offsetPosition = 0;
    std::uint32_t offset = 0;
    if (tagType == 34) {
        m_trackAsMenu = in->readU8() != 0;
        // The offset counts from its own field, so that position is taken before the field is
        // read: a field at 103 holding 20 puts the first action at 123.
        offsetPosition = in->getPosition();
        offset = in->readU16();
    }
    while (!in->isOverrun()) {
        ButtonPart record;
        if (!record.read(in, tagType, definition))
            break;
        m_records.push_back(record);
    }
    if (in->isOverrun())
        return;
    if (tagType == 7) {
        auto* action = new ButtonConditionAction;
        action->read(in, tagType);
        m_actions.push_back(action);
    } else if (offset != 0) {
        readButton2Actions(in, offsetPosition, offset);
    }
}

void button_character_definition::readButton2Actions(Stream* in, std::int32_t offsetPosition, std::uint32_t offset)
{
    // Offsets and sizes are the file's: they are followed only inside the
    // tag, and each record moves forward.
    const std::int32_t end = in->getTagEndPosition();
    // The sum is made in 64 bits so that it cannot wrap before it is compared with the tag's end.
    std::int64_t next = std::int64_t(offsetPosition) + offset;
    while (next < end) {
        in->setPosition(std::int32_t(next));
        const std::int32_t sizePosition = in->getPosition();
        const std::uint32_t size = in->readU16();
        auto* action = new ButtonConditionAction;
        action->read(in, 34);
        if (in->isOverrun()) {
            delete action;
            return;
        }
        m_actions.push_back(action);
        // A size of 0 marks the last action. Otherwise the size counts from its own field: one at
        // 123 holding 12 leads to 135.
        if (size == 0 || in->getPosition() >= end)
            return;
        next = std::int64_t(sizePosition) + size;
    }
}

void button_character_definition::readSounds(Stream* in, MovieDefinitionSub* definition)
{
    m_sounds.reset(new ButtonStateSound[SOUND_SLOTS]);
    for (int slot = 0; slot < SOUND_SLOTS && !in->isOverrun(); ++slot) {
        ButtonStateSound& sound = m_sounds[slot];
        sound.soundId = in->readU16();
        if (sound.soundId == 0 || in->isOverrun()) {
            // A slot with id 0 has no sound info in the data, so none is read. Clearing the id
            // also covers one cut short by the end of the data.
            sound.soundId = 0;
            continue;
        }
        sound.sample = definition->getSoundSample(sound.soundId);
        sound.info.read(in);
    }
}

Character* button_character_definition::createCharacterInstance(Character* parent, std::int32_t id)
{
    Player* player = getPlayer();
    if (!player)
        return nullptr;
    return new button_character_instance(player, this, parent, id);
}

} // namespace vantle
