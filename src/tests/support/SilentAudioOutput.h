#pragma once

// The audio engine's silent output ("null") and no engine threads for the
// engines initialised while the scope lives; the previous output choice is
// put back afterwards.

#include <cstdlib>
#include <string>

#include "tymp_engine.h"

namespace gametest {

class SilentAudioOutput
{
public:
    SilentAudioOutput()
    {
        const char* previous = std::getenv("ARKWARDEN_AUDIO");
        m_hadChoice = previous != nullptr;
        m_previousChoice = previous ? previous : "";
        ::setenv("ARKWARDEN_AUDIO", "null", 1);
        tymp::TympEngine::SetThreadsForInitialize(false);
    }
    ~SilentAudioOutput()
    {
        tymp::TympEngine::SetThreadsForInitialize(true);
        if (m_hadChoice)
            ::setenv("ARKWARDEN_AUDIO", m_previousChoice.c_str(), 1);
        else
            ::unsetenv("ARKWARDEN_AUDIO");
    }
    SilentAudioOutput(const SilentAudioOutput&) = delete;
    SilentAudioOutput& operator=(const SilentAudioOutput&) = delete;

private:
    std::string m_previousChoice;
    bool m_hadChoice = false;
};

} // namespace gametest
