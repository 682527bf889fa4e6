#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/display/Character.h"
#include "vantle/display/Effect.h"

#include <cstdint>

namespace vantle {

// The host's handle on a display object; empty for null, and reads null once
// the character is gone.
class CharacterHandle
{
public:
    explicit CharacterHandle(Character* character)
        : m_character(character)
    {
    }
    Character* getCharacter() const { return m_character.get(); }
    // Recolours a drop shadow or glow of the character's effect (colour
    // lowest byte first); the character gets its own copy of the effect even
    // when the filter at that index has no colour.
    void setEffect(std::int32_t filterIndex, std::uint32_t color)
    {
        Character* character = getCharacter();
        if (!character)
            return;
        Effect copy(character->getEffect());
        copy.setFilterColor(filterIndex, color);
        character->setEffect(copy);
    }

private:
    weak_ptr<Character> m_character;
};

} // namespace vantle
