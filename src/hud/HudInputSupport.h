#pragma once

#include <cstdint>

#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "sound/SoundManager.h"
#include "profile/PlayerProfileBase.h"
#include "profile/PlayerProfileOnline.h"
#include "vantle/script/ASValue.h"
#include "zanith/IDevice.h"
#include "zanith/ITimer.h"

// What the HUD's input, controls, look, button and display steps share.
namespace hudinput {

// A sound with the manager's plain defaults: no position, full gain and
// pitch, no routing.
inline void PlayDefaultSound(std::int32_t id)
{
    if (SoundManager* sounds = SoundManager::s_instance)
        sounds->PlaySoundEx(id, nullptr, false, 1.0f, 1.0f, 0, false, nullptr, 0, 0.0f, 0.0f, nullptr, 0, nullptr);
}

// A skipped cutscene or intro: every sound group but 0x20 stops and group
// 0x20 pauses, both fading out over half a second.
inline void FadeOutSkippedSounds()
{
    constexpr std::uint32_t kPausedGroups = 0x20;
    constexpr float kSkipFadeSeconds = 0.5f;
    if (SoundManager* sounds = SoundManager::s_instance) {
        sounds->StopGroups(sounds->GetSoundGroupsMask() & ~kPausedGroups, 0, kSkipFadeSeconds);
        sounds->PauseGroups(kPausedGroups, kSkipFadeSeconds);
    }
}

// A boolean for a movie method (a plain bool would be taken as a number).
inline vantle::ASValue Boolean(bool value)
{
    vantle::ASValue result;
    result.setBool(value);
    return result;
}

// The text of a string id; "" without a string table or a text.
inline const char* StringText(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings ? strings->GetString(id) : nullptr;
    return text ? text : "";
}

inline bool IsMultiplayerMatch() { return Gameplay::s_instance && Gameplay::s_instance->IsMultiplayer(); }

// The settings' current player profile; null without settings.
inline PlayerProfileBase* CurrentProfile()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->GetProfile() : nullptr;
}

// The current profile when it is the online one (the lottery lives there).
inline PlayerProfileOnline* CurrentOnlineProfile() { return dynamic_cast<PlayerProfileOnline*>(CurrentProfile()); }

// The running match's game mode; 0 outside a match.
inline std::int32_t MatchGameMode()
{
    const MultiplayerMatchSettings* match = Gameplay::MatchSettings();
    return match ? match->gameMode : 0;
}

// The engine clock in milliseconds; 0 without a device.
inline std::int64_t EngineClock()
{
    const Application* application = Application::s_instance;
    const zanith::IDevice* device = application ? application->GetDevice() : nullptr;
    const zanith::ITimer* timer = device ? device->getTimer() : nullptr;
    return timer ? static_cast<std::int64_t>(timer->getTime()) : 0;
}

} // namespace hudinput
