#pragma once

#include "vantle/display/CharacterDef.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// A sound of a movie; its samples are not read yet.
class SoundSample : public CharacterDef
{
public:
    explicit SoundSample(Player* player)
        : CharacterDef(player)
    {
    }
    bool is(int classId) const override { return classId == CLASS_SOUND_SAMPLE || CharacterDef::is(classId); }
};

} // namespace vantle
