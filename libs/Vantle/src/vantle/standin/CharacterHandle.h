#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/display/Character.h"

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

private:
    weak_ptr<Character> m_character;
};

} // namespace vantle
