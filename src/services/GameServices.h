#pragma once

#include <cstdint>

namespace zanith {
class IDevice;
namespace video {
class IVideoDriver;
}
} // namespace zanith
namespace Structs {
class PerformanceProfile;
}
class GraphicsSettings;
struct RayCastResult;

// What the base and the engine side ask of the running game, which lives on
// the floors above them: the engine device and its driver, the active
// performance profile and graphics settings, the loading pump, and a few
// answers about the current play for the sound. The shell installs its
// answers when its objects are made; tests may install their own. Without
// services, callers answer as without a device and without a game.
class GameServices
{
public:
    virtual ~GameServices() = default;

    // The engine device and its driver; null before they exist.
    virtual zanith::IDevice* Device() const = 0;
    virtual zanith::video::IVideoDriver* VideoDriver() const = 0;
    // The active performance profile; null without an application.
    virtual Structs::PerformanceProfile* ActiveProfile() const = 0;
    // The graphics settings chosen at start; null without an application.
    virtual const GraphicsSettings* Graphics() const = 0;
    // How many post-effect render targets the application asks for.
    virtual std::int32_t PostEffectsLevel() const = 0;
    // Whether the collision surfaces' switch is on.
    virtual bool SurfaceSwitch() const = 0;
    // Keeps the window answering while a long load runs.
    virtual void PumpWhileLoading() = 0;
    // Whether this program hosts the match it plays.
    virtual bool IsMatchHost() const = 0;

    // The current world's ray through the level and its objects (the
    // collision filter's groups); false, with the hit untouched, without a
    // world.
    virtual bool CastRay(const float from[3], const float vector[3], std::int32_t filter,
                         RayCastResult& hit) const = 0;
    // Whether a world is played, so that rays can be cast.
    virtual bool HasWorld() const = 0;

    // The current play as the sound sees it.
    // Whether a match is played.
    virtual bool IsMultiplayer() const = 0;
    // Whether the level streams every sound from its file (a multiplayer
    // level).
    virtual bool StreamsEverySound() const = 0;
    // The settings' effects and music volumes, 0 to 1 (1 without settings).
    virtual float SoundsVolume() const = 0;
    virtual float MusicVolume() const = 0;
    // The reverb preset of the room the camera is in; false without a world.
    virtual bool RoomReverb(std::int32_t& preset) const = 0;
    // Pauses the world's music when it is fading out; nothing without a
    // world.
    virtual void PauseFadingMusic() = 0;

    // The seconds that the online session's time-outs count, on a clock
    // that only goes forward.
    virtual double Seconds() const = 0;

    // The installed services, or null.
    static GameServices* Get() { return s_installed; }
    // The installed services' engine device and driver, or null.
    static zanith::IDevice* CurrentDevice() { return s_installed ? s_installed->Device() : nullptr; }
    static zanith::video::IVideoDriver* CurrentDriver() { return s_installed ? s_installed->VideoDriver() : nullptr; }
    // The installed services' active profile, or null.
    static Structs::PerformanceProfile* Profile() { return s_installed ? s_installed->ActiveProfile() : nullptr; }
    static void Install(GameServices* services) { s_installed = services; }

private:
    static inline GameServices* s_installed = nullptr;
};
