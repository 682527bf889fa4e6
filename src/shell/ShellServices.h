#pragma once

#include "services/ArmoryLight.h"
#include "services/GameServices.h"
#include "services/CampaignPlace.h"
#include "services/SceneEvents.h"

// The shell's answers to what the low floors ask (GameServices,
// CampaignPlace, ArmoryLight) and tell (SceneEvents): read at each question
// from the application, the game in play and the settings, so that they
// follow whichever of these exist. Installed by the application and the game
// when they are made (tests install them at each test's start).
class ShellServices : public GameServices, public SceneEvents, public CampaignPlace, public ArmoryLight
{
public:
    // Installs the one instance unless other services are installed.
    static void Install();

    zanith::IDevice* Device() const override;
    zanith::video::IVideoDriver* VideoDriver() const override;
    Structs::PerformanceProfile* ActiveProfile() const override;
    const GraphicsSettings* Graphics() const override;
    std::int32_t PostEffectsLevel() const override;
    bool SurfaceSwitch() const override;
    void PumpWhileLoading() override;
    bool IsMatchHost() const override;
    bool CastRay(const float from[3], const float vector[3], std::int32_t filter, RayCastResult& hit) const override;
    bool HasWorld() const override;
    bool IsMultiplayer() const override;
    bool StreamsEverySound() const override;
    float SoundsVolume() const override;
    float MusicVolume() const override;
    bool RoomReverb(std::int32_t& preset) const override;
    void PauseFadingMusic() override;
    // The framework's monotonic clock.
    double Seconds() const override;

    // What the engine side's scenes tell the game in play (SceneEvents).
    void RaiseCameraCut(std::int32_t value) override;
    // Where the game in play sits in the campaign (CampaignPlace).
    bool FindCurrentPlace(std::int32_t& chapter, std::int32_t& map) const override;
    // The main menu's armoury view (ArmoryLight).
    bool FindLightAngle(float& angle) const override;
};
