#pragma once

// The audio engine's sound manager installed as the application's while the
// scope lives, on the engine's silent output without threads and with no
// pack read (its start-up is not run): for the flags of its own that the
// game sets. The recording manager is installed again afterwards.

#include <cstdlib>
#include <string>

#include "sound/SoundManagerTymp.h"
#include "support/RecordingSoundManager.h"
#include "tymp_engine.h"

namespace gametest {

class TympSoundManagerScope
{
public:
    TympSoundManagerScope()
    {
        const char* previous = std::getenv("ARKWARDEN_AUDIO");
        m_hadChoice = previous != nullptr;
        m_previousChoice = previous ? previous : "";
        ::setenv("ARKWARDEN_AUDIO", "null", 1);
        tymp::TympEngine::SetThreadsForInitialize(false);
        m_sound = new SoundManagerTymp(SoundManagerTymp::ProfileSwitches{});
        SoundManager::s_instance = m_sound;
    }
    ~TympSoundManagerScope()
    {
        // The manager takes the engine down with it.
        delete m_sound;
        SoundManager::s_instance = &RecordingSoundManager::Get();
        tymp::TympEngine::SetThreadsForInitialize(true);
        if (m_hadChoice)
            ::setenv("ARKWARDEN_AUDIO", m_previousChoice.c_str(), 1);
        else
            ::unsetenv("ARKWARDEN_AUDIO");
    }
    TympSoundManagerScope(const TympSoundManagerScope&) = delete;
    TympSoundManagerScope& operator=(const TympSoundManagerScope&) = delete;

    SoundManagerTymp& Sound() const { return *m_sound; }

private:
    SoundManagerTymp* m_sound = nullptr;
    std::string m_previousChoice;
    bool m_hadChoice = false;
};

} // namespace gametest
