#pragma once

#include "vantle/display/CharacterDef.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// A font of a movie; its glyphs are not read yet.
class Font : public CharacterDef
{
public:
    explicit Font(Player* player)
        : CharacterDef(player)
    {
    }
    bool is(int classId) const override { return classId == CLASS_FONT || CharacterDef::is(classId); }
};

} // namespace vantle
