/*
 * Carries a sound's start settings from loading to playback; read must run before execute has any
 * effect.
 */
#include "vantle/sound/start_sound_tag.h"

#include "vantle/sound/SoundHandler.h"
#include "vantle/sound/SoundSample.h"

namespace vantle {

void start_sound_tag::read(Stream* in, int, MovieDefinitionSub*, SoundSample* sample)
{
    m_info.read(in);
    // The handle is copied, so execute does not need the sample object.
    m_handle = sample->getHandle();
}

void start_sound_tag::execute(Character*)
{
    SoundHandler* handler = getInstalledSoundHandler();
    if (!handler || m_handle < 0)
        return;
    if (m_info.stop)
        handler->stopSound(m_handle);
    else
        handler->playSound(m_handle, m_info.loopCount);
}

} // namespace vantle
