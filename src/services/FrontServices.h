#pragma once

#include <cstdint>
#include <string>

class GameObject;
class PlayerProfileOnline;

// What the player's profiles, the progression and the settings ask of the
// application above them: its online mode, the logged-in player and the
// names it gives the online services. The shell installs its answers when
// the application or the game is made; tests may install their own.
// Without services, callers answer as without an application: offline,
// nobody logged in.
class FrontServices
{
public:
    virtual ~FrontServices() = default;

    // Whether the application plays through the online services.
    virtual bool IsOnlineMode() const = 0;
    // Online and not in a custom game: what ranked play counts.
    virtual bool IsRankedOnlineMode() const = 0;
    // The credential name of the player logged in on this device; empty
    // when nobody is.
    virtual std::string LoggedInCredential() const = 0;
    // The application's product number and platform name, as the online
    // services know them.
    virtual std::int32_t ProductId() const = 0;
    virtual const char* ServicePlatformName() const = 0;
    // The online profile of the player logged in; null without one.
    virtual PlayerProfileOnline* CurrentOnlineProfile() const = 0;
    // The language the device asks for (what the settings start with).
    virtual std::int32_t DeviceLanguage() const = 0;

    // What the settings change in the application; nothing without one.
    // Loads the language's texts.
    virtual void ChangeLanguage(std::int32_t language) = 0;
    virtual void SetGyroscopeAiming(bool on) = 0;
    // The control scheme the application restores the HUD to.
    virtual void SetSavedHudMode(std::int32_t scheme) = 0;
    virtual void SetDebugOverlay(bool on) = 0;

    // The current play as the profiles and the achievements see it.
    // Whether a HUD is shown, to tell the player of an unlocked trophy.
    virtual bool HasHud() const = 0;
    // Shows the trophy's banner on the HUD; nothing without one.
    virtual void ShowTrophy(std::int32_t id, std::int32_t name, std::int32_t description) = 0;
    // Whether the player watches a cutscene.
    virtual bool IsPlayerInCutscene() const = 0;
    // Whether the object is the player's own character (the one this device
    // plays); false for null.
    virtual bool IsPlayer(GameObject* object) const = 0;
    // The campaign's mission count; -1 without a game.
    virtual std::int32_t CampaignMissionCount() const = 0;
    // The first world of the chapter after the one played; -1 without one.
    virtual std::int32_t NextChapterWorld() const = 0;
    // Ends the mission played as a debriefed one that earns nothing, the
    // next one being nextWorld.
    virtual void SkipChapter(std::int32_t nextWorld) = 0;
    // The player's character throws its turret; false when it cannot.
    virtual bool ThrowTurret() = 0;
    // How many of the match's other humanoid characters lie dead from a
    // bullet of the player whose network id is killer; 0 when killer is no
    // player or no match runs.
    virtual std::int32_t DeadBulletVictimsOf(std::int32_t killer) const = 0;

    // The game in play as the settings see it.
    // Whether a game (campaign or match) is made.
    virtual bool HasGame() const = 0;
    virtual bool IsMultiplayerGame() const = 0;
    // The campaign chapter of the level played; -1 without one.
    virtual std::int32_t CurrentCampaignChapter() const = 0;
    // Rebuilds the player's first-person arms when a level is loaded.
    virtual void RefreshArms() = 0;
    // The level's HUD takes the settings' values; false without a HUD.
    virtual bool SetHudControlScheme(std::int32_t scheme) = 0;
    // Lays the HUD out again in its current scheme (the hand changed).
    virtual void RepeatHudControlScheme() = 0;
    virtual void SetHudControlsSensitivity(float factor) = 0;
    virtual void SetHudControlOpacity(float opacity) = 0;
    // Keeps the player's loadout of the moment while a campaign level is
    // played; nothing otherwise.
    virtual void StoreCampaignLoadout() = 0;
    // Flag n of the active performance profile; false without one.
    virtual bool PerformanceFlag(std::int32_t n) const = 0;
    // The match played: its rank and connected players (at least 1); false
    // without a match.
    virtual bool MatchStanding(std::int32_t& rank, std::int32_t& players) const = 0;

    // The installed services, or null.
    static FrontServices* Get() { return s_installed; }
    static void Install(FrontServices* services) { s_installed = services; }

private:
    static inline FrontServices* s_installed = nullptr;
};
