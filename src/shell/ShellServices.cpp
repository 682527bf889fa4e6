/*
 * Answers what lower-level code asks about the device, the graphics settings, the world, the sound
 * volumes and the menu's armoury light, and passes a few commands on to the game. One object
 * stands behind four interfaces. The application, the game, the settings and the menu are looked
 * up at the call and not kept, so the answers change as these come and go. Where one is absent, a
 * query returns a fallback, or false with its out-argument left alone.
 */
#include "shell/ShellServices.h"

#include "brum/Clock.h"
#include "menus/Armory3D.h"
#include "multiplayer/CWlanIPhone.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "shell/ShellFrontServices.h"
#include "shell/GameplayFields.h"
#include "records/WorldDescriptor.h"
#include "world/World.h"

void ShellServices::Install()
{
    // The same object is offered to all four interfaces. Each is tested on its own, so services
    // already installed for one stay in place while the others are filled.
    static ShellServices services;
    if (GameServices::Get() == nullptr)
        GameServices::Install(&services);
    if (SceneEvents::Get() == nullptr)
        SceneEvents::Install(&services);
    if (CampaignPlace::Get() == nullptr)
        CampaignPlace::Install(&services);
    if (ArmoryLight::Get() == nullptr)
        ArmoryLight::Install(&services);
    // What the profiles, the progression and the settings ask.
    ShellFrontServices::Install();
}

zanith::IDevice* ShellServices::Device() const
{
    return Application::s_instance ? Application::s_instance->GetDevice() : nullptr;
}

zanith::video::IVideoDriver* ShellServices::VideoDriver() const
{
    return Application::s_instance ? Application::s_instance->GetVideoDriver() : nullptr;
}

Structs::PerformanceProfile* ShellServices::ActiveProfile() const
{
    // The pointer leads into the application object itself, so it is valid only while that
    // application lives and should be fetched again instead of kept.
    return Application::s_instance ? &Application::s_instance->m_activeProfile : nullptr;
}

const GraphicsSettings* ShellServices::Graphics() const
{
    return Application::s_instance ? &Application::s_instance->m_graphicsSettings : nullptr;
}

std::int32_t ShellServices::PostEffectsLevel() const
{
    // Without an application the level is reported as 1, not 0.
    return Application::s_instance ? Application::s_instance->m_postEffectsLevel : 1;
}

bool ShellServices::SurfaceSwitch() const
{
    return Application::s_instance && Application::s_instance->GetSurfaceSwitch();
}

void ShellServices::PumpWhileLoading() { Application::PumpWhileLoading(); }

bool ShellServices::IsMatchHost() const
{
    // A missing application and a missing transport both count as not being the host.
    const CWlanIPhone* transport = Application::s_instance ? Application::s_instance->m_transport : nullptr;
    return transport && transport->IsServer();
}

bool ShellServices::CastRay(const float from[3], const float vector[3], std::int32_t filter,
                            RayCastResult& hit) const
{
    World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    if (!world)
        return false;
    // True means that there was a world to cast the ray in, not that the ray struck something;
    // that has to be read from hit, which stays unwritten when the method returns false.
    hit = world->CastRay(from, vector, nullptr, filter, nullptr);
    return true;
}

bool ShellServices::HasWorld() const { return Gameplay::s_instance && Gameplay::s_instance->m_world; }

bool ShellServices::IsMultiplayer() const { return Gameplay::s_instance && Gameplay::s_instance->IsMultiplayer(); }

// A multiplayer level streams every sound from its file: its level
// descriptor says so, or without one a synchroniser or the world's flag.
bool ShellServices::StreamsEverySound() const
{
    const Gameplay* game = Gameplay::s_instance;
    if (!game)
        return false;
    // A descriptor decides alone: when its word is not 1 the answer is false, even if a
    // synchroniser exists or the world's flag is set.
    if (game->m_levelDescriptor)
        return game->m_levelDescriptor->GetWord(GameplayFields::kMultiplayer) == 1;
    return game->m_synchronizer || (game->m_world && game->m_world->m_isMultiplayer);
}

float ShellServices::SoundsVolume() const
{
    const GameSettings* settings = GameSettings::GetInstance();
    // The setting is in hundredths, so 80 becomes 0.8; without settings the sounds play at full
    // volume.
    return settings ? static_cast<float>(settings->soundsVolume) * 0.01f : 1.0f;
}

float ShellServices::MusicVolume() const
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings ? static_cast<float>(settings->musicVolume) * 0.01f : 1.0f;
}

bool ShellServices::RoomReverb(std::int32_t& preset) const
{
    const Gameplay* game = Gameplay::s_instance;
    // preset keeps the caller's value when there is no world.
    if (!game || !game->m_world)
        return false;
    preset = game->m_world->GetRoomReverb();
    return true;
}

// Converted to double before the division, so fractions of a second survive: 1500 milliseconds
// give 1.5.
double ShellServices::Seconds() const { return static_cast<double>(brum::GetMilliseconds()) / 1000.0; }

void ShellServices::PauseFadingMusic()
{
    const Gameplay* game = Gameplay::s_instance;
    // Music that is not fading is left as it is.
    if (game && game->m_world && game->m_world->m_musicFading)
        game->m_world->PauseMusic();
}

// What the engine side's scenes tell the game in play.

void ShellServices::RaiseCameraCut(std::int32_t value)
{
    World* world = Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr;
    // The stored value can only rise here: with 3 already set, raising 2 changes nothing and
    // raising 5 makes it 5.
    if (world && world->m_cameraCut < value)
        world->m_cameraCut = value;
}

bool ShellServices::FindCurrentPlace(std::int32_t& chapter, std::int32_t& map) const
{
    Gameplay* gameplay = Gameplay::s_instance;
    // Without a game the lookup is not made, and chapter and map keep the caller's values.
    return gameplay && gameplay->FindWorldInCampaign(gameplay->m_currentWorldId, chapter, map);
}

// The main menu's armoury view, while the menu exists.

bool ShellServices::FindLightAngle(float& angle) const
{
    const FlashMenu* menu = FlashMenu::s_instance;
    // The menu can exist without its armoury view, so both are tested before the angle is read.
    if (!menu || !menu->m_armory)
        return false;
    angle = menu->m_armory->GetLightAngle();
    return true;
}
