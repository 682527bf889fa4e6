#pragma once

// The audio engine's sound manager installed as the application's while the
// scope lives, on the engine's silent output without threads and with no
// pack read (its start-up is not run): for the flags of its own that the
// game sets. The recording manager is installed again afterwards.

#include "sound/SoundManagerTymp.h"
#include "support/RecordingSoundManager.h"
#include "support/SilentAudioOutput.h"

namespace gametest {

class TympSoundManagerScope
{
public:
    TympSoundManagerScope()
    {
        m_sound = new SoundManagerTymp(SoundManagerTymp::ProfileSwitches{});
        SoundManager::s_instance = m_sound;
    }
    ~TympSoundManagerScope()
    {
        // The manager takes the engine down with it.
        delete m_sound;
        SoundManager::s_instance = &RecordingSoundManager::Get();
    }
    TympSoundManagerScope(const TympSoundManagerScope&) = delete;
    TympSoundManagerScope& operator=(const TympSoundManagerScope&) = delete;

    SoundManagerTymp& Sound() const { return *m_sound; }

private:
    SilentAudioOutput m_output;
    SoundManagerTymp* m_sound = nullptr;
};

} // namespace gametest
