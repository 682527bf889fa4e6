#pragma once

#include "vantle/core/array.h"
#include "vantle/display/ButtonPart.h"
#include "vantle/display/CharacterDef.h"

#include <cstdint>
#include <memory>

namespace vantle {

class ButtonConditionAction;
class MovieDefinitionSub;
struct ButtonStateSound;

// A button of a movie: the child characters of its states, the actions of
// its transitions and, once a DefineButtonSound tag names it, the sounds of
// four transitions. Read once while loading; instances only read it (and
// cache the resolved definitions of the records).
class button_character_definition : public CharacterDef
{
public:
    // Slots of the transition sounds.
    enum SoundSlot { SOUND_ROLL_OUT = 0, SOUND_ROLL_OVER = 1, SOUND_PRESS = 2, SOUND_RELEASE = 3, SOUND_SLOTS = 4 };

    explicit button_character_definition(Player* player);
    ~button_character_definition() override;

    // DefineButton (7) and DefineButton2 (34): the records and the actions;
    // DefineButtonSound (17): the four transition sounds, replacing any
    // read before.
    void read(Stream* in, int tagType, MovieDefinitionSub* definition);

    Character* createCharacterInstance(Character* parent, std::int32_t id) override;

    bool isTrackAsMenu() const { return m_trackAsMenu; }
    array<ButtonPart>& getRecords() { return m_records; }
    const array<ButtonPart>& getRecords() const { return m_records; }
    const array<ButtonConditionAction*>& getActions() const { return m_actions; }
    // Null until a DefineButtonSound tag is read.
    const ButtonStateSound* getSounds() const { return m_sounds.get(); }

private:
    void readSounds(Stream* in, MovieDefinitionSub* definition);
    void readButton2Actions(Stream* in, std::int32_t offsetPosition, std::uint32_t offset);

    bool m_trackAsMenu = false;
    array<ButtonPart> m_records;
    array<ButtonConditionAction*> m_actions;
    std::unique_ptr<ButtonStateSound[]> m_sounds;
};

} // namespace vantle
