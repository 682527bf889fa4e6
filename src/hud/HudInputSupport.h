#pragma once

#include <cstdint>

#include "shell/Gameplay.h"
#include "sound/SoundManager.h"

// What the HUD's input, controls and look steps share.
namespace hudinput {

// A sound with the manager's plain defaults: no position, full gain and
// pitch, no routing.
inline void PlayDefaultSound(std::int32_t id)
{
    if (SoundManager* sounds = SoundManager::s_instance)
        sounds->PlaySoundEx(id, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, 0, 0.0f, 0.0f, nullptr, 0, nullptr);
}

inline bool IsMultiplayerMatch() { return Gameplay::s_instance && Gameplay::s_instance->IsMultiplayer(); }

} // namespace hudinput
