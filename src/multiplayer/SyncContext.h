#pragma once

#include <cstdint>

class Comms;
class GameObject;
class MultiplayerMatchSettings;
class MultiplayerStatsManager;
class PlayerProfileBase;
class RanksMP;
class ProgressBar;
class World;
class WorldSynchronizer;

// Everything the synchroniser reaches outside itself: the transport, the
// application's session and online state, the match settings, the in-game
// state, the world's player characters, the HUD, menus and sounds, the
// profile's ranks and the settings' save. The default context reads the
// running application; a test installs one of its own per peer and makes
// it current before pumping that peer, so that several peers live in one
// process. Main thread only.
class SyncContext
{
public:
    virtual ~SyncContext() = default;

    // The installed context, else the application's.
    static SyncContext& Current();
    // Null goes back to the application's context.
    static void SetCurrent(SyncContext* context);

    // ---- Session.
    virtual Comms* GetComms();
    virtual bool IsOnline();
    virtual bool IsInNetworkSession();
    // The online room's owner is the local user (names compared without case).
    virtual bool IsLocalUserRoomOwner();
    // The online room's owner is the participant of that name.
    virtual bool IsRoomOwner(const char* playerName);
    virtual MultiplayerMatchSettings& GetMatchSettings();
    // The synchroniser of the loaded level; null without one.
    virtual WorldSynchronizer* GetSynchronizer();
    // Stops the application (the dedicated server without clients).
    virtual void Quit();
    // Off-line, after a decided match: the settings' save.
    virtual void SaveSettings();
    virtual void ShowErrorMP(std::int32_t code);

    // ---- The in-game state.
    virtual bool HasGameplay();
    // The multiplayer chapter holds a map of that index.
    virtual bool IsMapIndex(std::int32_t index);
    // While set, message processing waits.
    virtual bool IsHeld();
    virtual bool IsGameOver();
    // The match moves to another world (a new level, a new synchroniser)
    // or restarts in place.
    virtual std::int32_t GetLoadedWorldId();
    virtual void LoadWorld(std::int32_t worldId);
    virtual void RestartInPlace();
    // The end-of-match update after a decided or stopped state (clients).
    virtual void OnMatchEnded();
    virtual void OpenMatchLobby();

    // ---- The world.
    // The player character of an outfit (0 to 11); null when the world has
    // none to give.
    virtual GameObject* GetOutfitCharacter(World* world, std::int32_t outfit);
    virtual MultiplayerStatsManager* CreateStatsManager();

    // ---- The profile.
    // The multiplayer manager's rank table (an empty one without a manager).
    virtual const RanksMP& GetRanks();
    // The current profile; null without settings.
    virtual PlayerProfileBase* GetProfile();
    virtual std::int32_t GetProfileRank();
    virtual std::int32_t GetProfileVeteranRank();
    virtual const char* GetPlayerName();
    // Stores the settings' player name (an empty one becomes the localised
    // default name).
    virtual void SetPlayerName(const char* name);
    // The localised default name (string 262481): the one a player who
    // never chose a name is given.
    virtual const char* GetDefaultPlayerName();

    // ---- HUD, menus and sounds.
    // The notice that a player joined or left, on the HUD's message queue:
    // textId's format with the character's name in the colour of colourTextId.
    virtual void ShowPlayerMessage(std::int32_t textId, std::int32_t colourTextId, GameObject* character);
    // The tie notices (kTieNoticeText in a free-for-all match,
    // kTeamTieNoticeText in a team match) and other texts of the match on
    // the HUD's message queue.
    virtual void ShowHudMessage(std::int32_t textId);
    static constexpr std::int32_t kTieNoticeText = 132399;
    static constexpr std::int32_t kTeamTieNoticeText = 16;
    virtual void SetMatchTimer(std::int64_t ms);
    virtual void ClearMatchTimer();
    // The HUD's running match clock (milliseconds left, -1 none).
    virtual std::int64_t GetMatchTimer();
    virtual void SetScoreBar(std::int32_t bar, std::int32_t value, const char* name);
    // A kill the match registered, shown in the HUD's kill feed.
    virtual void ShowKill(GameObject* killer, GameObject* victim);
    // The notice that a participant became the match host.
    virtual void ShowNewHostNotice(GameObject* host);
    // The in-game state's end-of-match timer back to 0 (the result not yet
    // handled), and the match report closed.
    virtual void ResetEndOfMatchTimer();
    virtual void CloseMatchReport();
    virtual void PlaySound(std::int32_t soundId);
    // The world's theme of a side.
    virtual void PlayTeamTheme(std::int32_t team);
    virtual void RefreshLobbyMenus();
    virtual void RefreshVoteMenus();
    // The end-of-match results after a score display update.
    virtual void RefreshResultMenus();
    // The HUD's bomb timer, which the bomb's plant starts; null without a
    // HUD.
    virtual ProgressBar* GetBombTimerBar();
    // The profile's match history takes a decided match.
    virtual void RecordMatchHistory(std::int32_t mapIndex, std::int32_t gameMode);

    // ---- Records: the profile's kill signature and the avatar manager.
    // The profile's selected kill-signature text, background, sound and
    // picture (255 each: none).
    struct KillSignatureChoice
    {
        std::int32_t text = 255;
        std::int32_t background = 255;
        std::int32_t sound = 255;
        std::int32_t picture = 255;
    };
    virtual KillSignatureChoice GetProfileKillSignature();
    // The avatar manager's pending requests (0 without one) and its
    // forgetting a participant's avatar of a category.
    virtual std::int32_t GetPendingAvatarRequests();
    virtual void RemoveAvatar(std::int32_t category, const char* playerName);

private:
    static SyncContext* s_current;
};
