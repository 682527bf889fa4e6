#pragma once

#include "vantle/display/CharacterDef.h"

#include <cstdint>

namespace vantle {

// An empty edit-text definition of a size; its instances are plain
// characters until text fields are built.
class EditTextCharacterDef : public CharacterDef
{
public:
    EditTextCharacterDef(Player* player, std::int32_t width, std::int32_t height)
        : CharacterDef(player)
        , m_width(width)
        , m_height(height)
    {
    }
    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }

private:
    std::int32_t m_width;
    std::int32_t m_height;
};

} // namespace vantle
