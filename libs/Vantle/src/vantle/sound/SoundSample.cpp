/*
 * Ties a handler's sound to the lifetime of a character definition.
 */
#include "vantle/sound/SoundSample.h"

#include "vantle/script/ClassId.h"
#include "vantle/sound/SoundHandler.h"

namespace vantle {

SoundSample::SoundSample(Player* player, int handle)
    : CharacterDef(player)
    , m_handle(handle)
{
}

SoundSample::~SoundSample()
{
    // Uses the installed handler even when it reports itself unusable, so its sound is still
    // deleted then.
    if (SoundHandler* handler = getInstalledSoundHandler())
        handler->deleteSound(m_handle);
}

bool SoundSample::is(int classId) const
{
    return classId == CLASS_SOUND_SAMPLE || CharacterDef::is(classId);
}

} // namespace vantle
