#pragma once

// Peers of a multiplayer match in one process: each peer is a synchroniser
// context of its own (its transport end over the pipe network, its match
// settings, its world with the main character, the twelve outfit
// characters and two network objects) that records what the synchroniser
// asks of the HUD, menus, sounds and application. A peer is made current
// before it is pumped.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObjectManager.h"
#include "profile/RanksMP.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/ProgressBar.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "profile/PlayerProfileOnline.h"
#include "support/ScriptedProfileStorage.h"
#include "support/ConsoleCapture.h"
#include "support/KitKinds.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitObjects.h"
#include "support/LogFilterScope.h"
#include "support/PipeDevice.h"
#include "world/World.h"

namespace gametest {

class SyncPeer : public SyncContext
{
public:
    explicit SyncPeer(Comms* transport, const std::string& name = "Peer") : comms(transport), playerName(name)
    {
        world.m_objectManager = new GameObjectManager(&world);
        main = AddToLevel(world, MakeCharacter(name, 1, 0, GameObject::kTypeCharacter, nullptr, &world));
        main->characterFlags |= Character::kCharacterPlayer;
        world.m_mainCharacter = main;
        for (std::int32_t outfit = 0; outfit < 12; ++outfit)
            outfits[outfit] = AddToLevel(world, MakeCharacter("Outfit" + std::to_string(outfit), 1, 0,
                                                              GameObject::kTypeCharacter, nullptr, &world));
        for (std::int32_t i = 0; i < 2; ++i)
            AddNetworkObject();
        settings.worldId = 901;
        settings.timeLimit = 5;
        settings.scoreLimit = 10;
        settings.maxPlayers = 12;
        settings.customGame = false;
    }
    ~SyncPeer() override
    {
        if (&SyncContext::Current() == this)
            SyncContext::SetCurrent(nullptr);
        sync.reset();
        world.m_mainCharacter = nullptr;
    }

    // One more object of the level with the network-object flag (before the
    // synchroniser is made, which lists them).
    GameObject* AddNetworkObject()
    {
        GameObject* object = AddToLevel(
            world, KitKinds::Current().object(16, ReadObjectRecord(BuildKindRecord(0)).release(), nullptr, &world));
        object->m_initialFlags |= WorldSynchronizer::kNetworkObjectFlag;
        object->m_flags |= WorldSynchronizer::kNetworkObjectFlag;
        objects.push_back(object);
        return object;
    }

    // Builds and sets up the synchroniser, as loading a level does.
    WorldSynchronizer& Make()
    {
        SyncContext::SetCurrent(this);
        sync = std::make_unique<WorldSynchronizer>(&world);
        sync->SetUpMatch();
        return *sync;
    }
    void Pump(std::int32_t dt = 16)
    {
        SyncContext::SetCurrent(this);
        sync->Update(dt);
    }
    bool Called(const std::string& call) const
    {
        for (const std::string& entry : calls)
            if (entry == call)
                return true;
        return false;
    }
    std::int32_t Count(const std::string& call) const
    {
        std::int32_t count = 0;
        for (const std::string& entry : calls)
            count += entry == call ? 1 : 0;
        return count;
    }

    Comms* GetComms() override { return comms; }
    bool IsOnline() override { return online; }
    bool IsInNetworkSession() override { return session; }
    bool IsLocalUserRoomOwner() override { return roomOwner; }
    bool IsRoomOwner(const char* name) override { return name != nullptr && roomOwnerName == name; }
    MultiplayerMatchSettings& GetMatchSettings() override { return settings; }
    WorldSynchronizer* GetSynchronizer() override { return sync.get(); }
    void Quit() override { calls.push_back("Quit"); }
    void SaveSettings() override { calls.push_back("SaveSettings"); }
    void ShowErrorMP(std::int32_t code) override { calls.push_back("ShowErrorMP " + std::to_string(code)); }
    bool HasGameplay() override { return true; }
    bool IsMapIndex(std::int32_t index) override { return index >= 0 && index < 3; }
    bool IsHeld() override { return held; }
    bool IsGameOver() override { return false; }
    std::int32_t GetLoadedWorldId() override { return settings.worldId; }
    void LoadWorld(std::int32_t id) override { calls.push_back("LoadWorld " + std::to_string(id)); }
    void RestartInPlace() override { calls.push_back("RestartInPlace"); }
    void OnMatchEnded() override { calls.push_back("OnMatchEnded"); }
    void OpenMatchLobby() override { calls.push_back("OpenMatchLobby"); }
    GameObject* GetOutfitCharacter(World*, std::int32_t outfit) override
    {
        return outfit >= 0 && outfit < 12 && !withheld[outfit] ? outfits[outfit] : nullptr;
    }
    MultiplayerStatsManager* CreateStatsManager() override { return new MultiplayerStatsManager(); }
    const RanksMP& GetRanks() override { return ranks; }
    PlayerProfileBase* GetProfile() override { return &profile; }
    std::int32_t GetProfileRank() override { return rank; }
    std::int32_t GetProfileVeteranRank() override { return veteranRank; }
    // A peer without a name of its own has the game settings' (none without
    // settings).
    const char* GetPlayerName() override
    {
        return playerName.empty() ? SyncContext::GetPlayerName() : playerName.c_str();
    }
    void ShowPlayerMessage(std::int32_t text, std::int32_t detail, GameObject* character) override
    {
        calls.push_back("ShowPlayerMessage " + std::to_string(text) + " " + std::to_string(detail) + " " +
                        (character != nullptr ? character->GetName() : "(null)"));
    }
    void ShowHudMessage(std::int32_t text) override { calls.push_back("ShowHudMessage " + std::to_string(text)); }
    void SetMatchTimer(std::int64_t ms) override
    {
        hudClock = ms;
        calls.push_back("SetMatchTimer " + std::to_string(ms));
    }
    void ClearMatchTimer() override { calls.push_back("ClearMatchTimer"); }
    std::int64_t GetMatchTimer() override { return hudClock; }
    void SetScoreBar(std::int32_t bar, std::int32_t value, const char* name) override
    {
        calls.push_back("SetScoreBar " + std::to_string(bar) + " " + std::to_string(value) + " " + name);
    }
    void PlaySound(std::int32_t id) override { calls.push_back("PlaySound " + std::to_string(id)); }
    void PlayTeamTheme(std::int32_t team) override { calls.push_back("PlayTeamTheme " + std::to_string(team)); }
    void RecordMatchHistory(std::int32_t map, std::int32_t mode) override
    {
        calls.push_back("RecordMatchHistory " + std::to_string(map) + " " + std::to_string(mode));
    }
    KillSignatureChoice GetProfileKillSignature() override { return killSignature; }
    std::int32_t GetPendingAvatarRequests() override { return pendingAvatars(); }
    void RemoveAvatar(std::int32_t category, const char* name) override
    {
        calls.push_back("RemoveAvatar " + std::to_string(category) + " " + (name != nullptr ? name : ""));
    }
    ProgressBar* GetBombTimerBar() override { return &bombTimer; }

    Comms* comms = nullptr;
    std::string playerName;
    MultiplayerMatchSettings settings;
    World world;
    Character* main = nullptr;
    Character* outfits[12] = {};
    bool withheld[12] = {};
    std::vector<GameObject*> objects;
    std::unique_ptr<WorldSynchronizer> sync;
    std::vector<std::string> calls;
    bool online = false;
    bool session = true;
    bool roomOwner = false;
    std::string roomOwnerName;
    bool held = false;
    // Fifty ranks, all reached at once, unless a test sets its own.
    RanksMP ranks{std::vector<Structs::MPRank>(50), {}};
    gametest::FakeOnlineProfile profileOnline;
    PlayerProfileOnline& profile = profileOnline.profile;
    std::int32_t rank = 7;
    std::int32_t veteranRank = 0;
    std::int64_t hudClock = -1;
    // The peer's HUD bomb timer.
    ProgressBar bombTimer;
    KillSignatureChoice killSignature;
    // The avatar manager's pending requests, read once per call.
    std::function<std::int32_t()> pendingAvatars = [] { return 0; };
};

// A server and its clients over the pipe network, each authenticated and
// holding its connection id.
class SyncMatch
{
public:
    explicit SyncMatch(int clients, std::int32_t mode = Comms::COMMS_MODE_LOCAL) : network("sync match secret", mode)
    {
        for (int i = 0; i < clients; ++i)
            network.AddClient();
        network.Run(200);
        for (int i = 0; i < clients; ++i)
            network.Client(i).RequestConnectionId();
        network.Run(200);
        server = std::make_unique<SyncPeer>(&network.Server(), "Host");
        server->settings.leadingValue = 0;
        for (int i = 0; i < clients; ++i)
            this->clients.push_back(std::make_unique<SyncPeer>(&network.Client(i), "Guest" + std::to_string(i)));
    }
    // Every peer's synchroniser, the server's first; the clients hold the
    // settings of match 0 already.
    void MakeAll()
    {
        server->Make();
        for (auto& client : clients) {
            client->settings.leadingValue = 0;
            client->Make();
        }
    }
    // Carries what is in flight, then lets every peer process it, the
    // server first.
    void Exchange(std::int32_t dt = 16)
    {
        network.Settle();
        server->Pump(dt);
        network.Settle();
        for (auto& client : clients)
            client->Pump(dt);
        network.Settle();
    }
    // The messages waiting in a transport's queue are taken out as bytes.
    static std::vector<std::vector<std::uint8_t>> Drain(Comms& comms)
    {
        std::vector<std::vector<std::uint8_t>> messages;
        std::uint32_t length = 0;
        std::uint8_t device = 0;
        while (std::uint8_t* payload = comms.GetCustomMessageInQueue(&length, &device))
            messages.emplace_back(payload, payload + length);
        return messages;
    }

    LogFilterScope filters{true, 0};
    PipeNetwork network;
    std::unique_ptr<SyncPeer> server;
    std::vector<std::unique_ptr<SyncPeer>> clients;
};

// What the action logs in the synchroniser's category from level 1 on.
inline std::string SyncLog(const std::function<void()>& action)
{
    LogFilterScope filters(false, 1);
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    ConsoleCapture console;
    action();
    return console.Take();
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::int32_t Occurrences(const std::string& text, const std::string& part)
{
    std::int32_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A message in the transport's incoming queue, as from the device.
inline void Queue(Comms& comms, std::vector<std::uint8_t> bytes, std::uint8_t device = 0)
{
    comms.PutCustomMessageInQueue(bytes.data(), static_cast<std::uint32_t>(bytes.size()), device);
}

} // namespace gametest
