/*
 * Turns script calls from the menus into requests to the sound manager, the running level's world
 * and the main menu. Interface sounds and the volume preview go through Play and Stop, which drop
 * an id of -1 and a missing manager, so the natives that use them need no checks of their own. The
 * options page's music acts on the world directly, while the default and credit music only leave
 * an id with the main menu.
 */
#include "menus/SoundNatives.h"

#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "menus/NativeCall.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "world/World.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::int32_t kNoSound = -1;
// The sound the options page plays to preview the sound volume.
constexpr std::int32_t kVolumeSample = 2;
constexpr std::int32_t kStopFadeMs = 400;
constexpr std::int32_t kVolumeSampleFadeMs = 250;
constexpr std::int32_t kCreditMusic = 6759;

// A non-positional sound at its own distances, gain and pitch 1.
void Play(std::int32_t id, bool topPriority)
{
    if (id == kNoSound || SoundManager::s_instance == nullptr)
        return;
    SoundManager::s_instance->PlaySoundEx(id, nullptr, false, 1.0f, 1.0f, 0, topPriority, nullptr, -1, -1.0f, -1.0f,
                                          nullptr, -1, nullptr);
}

void Stop(std::int32_t id, std::int32_t fadeMs)
{
    if (id != kNoSound && SoundManager::s_instance != nullptr)
        SoundManager::s_instance->StopSound(id, fadeMs);
}

World* LevelWorld()
{
    // Null both without a running game and for a game that has no world, so callers test a single
    // pointer.
    return Gameplay::s_instance != nullptr ? Gameplay::s_instance->m_world : nullptr;
}

} // namespace

void NativePlaySound(const vantle::FunctionCall& fn)
{
    Play(NativeCall(fn).Int(0), false);
}

void NativeStopSound(const vantle::FunctionCall& fn)
{
    Stop(NativeCall(fn).Int(0), kStopFadeMs);
}

void NativePlayOptionsSFX(const vantle::FunctionCall& fn)
{
    // The preview plays with top priority, unlike sounds from NativePlaySound, and its stop passes
    // 250 ms instead of 400.
    if (NativeCall(fn).Bool(0))
        Play(kVolumeSample, true);
    else
        Stop(kVolumeSample, kVolumeSampleFadeMs);
}

void NativePlayOptionsMusic(const vantle::FunctionCall& fn)
{
    World* world = LevelWorld();
    if (world == nullptr)
        return;
    if (NativeCall(fn).Bool(0))
        world->StartMusic(false, 0);
    else
        world->StopMusic();
}

// The main menu starts the chosen music on its next update.
void NativeSetDefaultMusic(const vantle::FunctionCall&)
{
    if (FlashMenu::s_instance != nullptr)
        FlashMenu::s_instance->SetWantedMusic(FlashMenu::kMenuMusic);
}

void NativeSetCreditMusic(const vantle::FunctionCall&)
{
    if (FlashMenu::s_instance != nullptr)
        FlashMenu::s_instance->SetWantedMusic(kCreditMusic);
}
