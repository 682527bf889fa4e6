#pragma once

#include "services/FrontServices.h"

// The shell's answers to what the profiles, the progression and the settings
// ask (FrontServices): read at each question from the application, so that
// they follow whether one exists. Installed with the shell's other services.
class ShellFrontServices : public FrontServices
{
public:
    // Installs the one instance unless other services are installed.
    static void Install();

    bool IsOnlineMode() const override;
    bool IsRankedOnlineMode() const override;
    std::string LoggedInCredential() const override;
    std::int32_t ProductId() const override;
    const char* ServicePlatformName() const override;
    PlayerProfileOnline* CurrentOnlineProfile() const override;
    std::int32_t DeviceLanguage() const override;
    void ChangeLanguage(std::int32_t language) override;
    void SetGyroscopeAiming(bool on) override;
    void SetSavedHudMode(std::int32_t scheme) override;
    void SetDebugOverlay(bool on) override;
    bool HasHud() const override;
    void ShowTrophy(std::int32_t id, std::int32_t name, std::int32_t description) override;
    bool IsPlayerInCutscene() const override;
    bool IsPlayer(GameObject* object) const override;
    std::int32_t CampaignMissionCount() const override;
    std::int32_t NextChapterWorld() const override;
    void SkipChapter(std::int32_t nextWorld) override;
    bool ThrowTurret() override;
    std::int32_t DeadBulletVictimsOf(std::int32_t killer) const override;
    bool HasGame() const override;
    bool IsMultiplayerGame() const override;
    std::int32_t CurrentCampaignChapter() const override;
    void RefreshArms() override;
    bool SetHudControlScheme(std::int32_t scheme) override;
    void RepeatHudControlScheme() override;
    void SetHudControlsSensitivity(float factor) override;
    void SetHudControlOpacity(float opacity) override;
    void StoreCampaignLoadout() override;
    bool PerformanceFlag(std::int32_t n) const override;
    bool MatchStanding(std::int32_t& rank, std::int32_t& players) const override;
};
