#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"

#include <cstdint>

namespace vantle {

class MovieDefinitionSub;
class Stream;

// One child character of a button: the states it shows in, where it stands
// and how it is coloured.
class ButtonPart
{
public:
    // Reads one record of a DefineButton (7) or DefineButton2 (34) tag; false
    // at the flag byte 0 that ends the list (or when the tag ends first).
    bool read(Stream* in, int tagType, MovieDefinitionSub* definition);

    // Whether the record shows in a button's mouse state (0 up, 1 down,
    // 2 over).
    bool isActiveIn(std::int32_t mouseState) const;

    std::uint8_t hasBlendMode = 0;
    std::uint8_t hasFilterList = 0;
    std::uint8_t hitTest = 0;
    std::uint8_t down = 0;
    std::uint8_t over = 0;
    std::uint8_t up = 0;
    std::int32_t characterId = 0;
    // Resolved by the first instance of the button and kept for the next.
    weak_ptr<CharacterDef> characterDef;
    std::int32_t depth = 0;
    Matrix matrix;
    CxForm cxForm;
    Effect effect;
    std::uint8_t blendMode = 0;
};

} // namespace vantle
