// Player records and membership: joining through the records, leaving,
// outfits and teams, ranks, names, and the checks on what a client may say
// about other participants.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "progression/PlayerInfo.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "support/CallLog.h"
#include "support/LevelKit.h"
#include "support/ProgressionTables.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/SyncPeers.h"
#include "weapons/Weapon.h"

namespace {

using gametest::SyncMatch;
using gametest::SyncPeer;
using gametest::Contains;
using gametest::Occurrences;
using gametest::Queue;
using Bytes = std::vector<std::uint8_t>;

Bytes Record(std::uint8_t slot, const char* name, bool host = false)
{
    PlayerInfo info;
    info.SetName(name);
    info.SetRank(9);
    info.SetMatchHost(host);
    Bytes bytes;
    bytes.reserve(1 + PlayerInfo::kSize);
    bytes.push_back(slot);
    bytes.insert(bytes.end(), info.bytes, info.bytes + PlayerInfo::kSize);
    return bytes;
}

TEST(WorldSynchronizerJoin, AClientsOwnRecordSpawnsItOnTheServerWithWeaponsAndAMatchState)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    auto record = gametest::ReadObjectRecord(gametest::BuildKindRecord(GameObject::kTypeWeapon));
    Weapon rifle(GameObject::kTypeWeapon, record.release(), host.main, &host.world);
    gametest::GiveWeapons(host.main, {&rifle});
    match.MakeAll();
    match.network.Settle();
    const std::string log = gametest::SyncLog([&] { host.Pump(); });
    GameObject* joined = host.sync->GetPlayer(1);
    ASSERT_NE(nullptr, joined);
    EXPECT_STREQ("Guest0", host.sync->m_playerSlots[1].info.GetName());
    EXPECT_EQ(1, host.sync->m_matchState.players[1].GetConnection());
    EXPECT_TRUE(Contains(log, "Sending weapons settings to client id 0")) << "a local-network server";
    EXPECT_TRUE(Contains(log, "message: kSyncMatchState")) << "in the same frame";
    // The join notice (the new match that follows may dress it anew).
    std::int32_t notices = 0;
    for (const std::string& call : host.calls)
        notices += call.rfind("ShowPlayerMessage 132265 132269 ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(1, notices);

    // The guest takes the server's records: the host's character appears.
    match.network.Settle();
    guest.Pump();
    EXPECT_NE(nullptr, guest.sync->GetPlayer(0));
    EXPECT_STREQ("Host", guest.sync->m_playerSlots[0].info.GetName());
    EXPECT_EQ(guest.main, guest.sync->GetPlayer(1));
    gametest::GiveWeapons(host.main, {});
}

// Players who never chose a name (a fresh profile) take the localised
// default name (string 262481) into their settings; that name is none of
// their own, and the host names each after its slot, the localised default
// name and the slot's number from 1, which every peer's records (which its
// score, kill lines and results page show) then carry. A name of the
// player's own is kept; a joiner saying the default name as its own is
// named as one without a name.
TEST(WorldSynchronizerJoin, PlayersWithoutANameOfTheirOwnAreNamedByTheHostAfterTheirSlot)
{
    std::vector<gametest::LanguagePack> packs(5);
    packs[4].entries.resize(338);
    packs[4].entries[337] = {"default_name", "Joueur"};
    gametest::LevelResources resources;
    resources.SetNamed(1, "text_fr_lang", gametest::BuildLanguageFile(packs));
    resources.Mount();
    StringTable strings;
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_FR));
    struct Case
    {
        const char* label;
        const char* hostName; // "" for none
        const char* guestName;
        const char* hostShown;
        const char* guestShown;
    };
    const Case cases[] = {
        {"neither has a name", "", "", "Joueur 1", "Joueur 2"},
        {"the host has its own", "Ada", "", "Ada", "Joueur 2"},
        {"the joiner's is the default name", "", "Joueur", "Joueur 1", "Joueur 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameSettings settings;
        SyncMatch match(1);
        SyncPeer& host = *match.server;
        SyncPeer& guest = *match.clients[0];
        host.playerName = c.hostName;
        guest.playerName = c.guestName;
        match.MakeAll();
        for (int frame = 0; frame < 3; ++frame)
            match.Exchange();
        if (c.hostName[0] == '\0') {
            EXPECT_STREQ("Joueur", settings.playerName);
        }
        ASSERT_NE(nullptr, host.sync->GetPlayer(1));
        ASSERT_NE(nullptr, guest.sync->GetPlayer(0));
        for (SyncPeer* peer : {&host, &guest}) {
            EXPECT_STREQ(c.hostShown, peer->sync->GetPlayerName(peer->sync->GetPlayer(0)));
            EXPECT_STREQ(c.guestShown, peer->sync->GetPlayerName(peer->sync->GetPlayer(1)));
        }
    }
}

// The match's own flow marks who takes part: the server's spawn, the
// match state that carries it to the clients, the leave that clears it.
TEST(WorldSynchronizerJoin, ASpawnedPlayerTakesPartOnEveryPeerAndALeaverOnNone)
{
    SyncMatch match(2);
    SyncPeer& host = *match.server;
    SyncPeer& stayer = *match.clients[0];
    SyncPeer& leaver = *match.clients[1];
    match.MakeAll();
    for (int frame = 0; frame < 4; ++frame)
        match.Exchange();
    for (SyncPeer* peer : {&host, &stayer, &leaver}) {
        WorldSynchronizer& sync = *peer->sync;
        for (std::int32_t slot = 0; slot < 3; ++slot) {
            ASSERT_NE(nullptr, sync.GetPlayer(slot)) << peer->playerName << " slot " << slot;
            EXPECT_TRUE(sync.IsPlayerInMatch(sync.GetPlayer(slot))) << peer->playerName << " slot " << slot;
        }
        // Characters of the level that no participant uses take no part.
        for (Character* outfit : peer->outfits)
            if (sync.GetNetworkId(outfit) < 0) {
                EXPECT_FALSE(sync.IsPlayerInMatch(outfit)) << peer->playerName;
            }
        EXPECT_FALSE(sync.IsPlayerInMatch(nullptr));
    }

    GameObject* leftOnHost = host.sync->GetPlayer(2);
    GameObject* leftOnStayer = stayer.sync->GetPlayer(2);
    leaver.sync->SendDisconnect(true);
    for (int frame = 0; frame < 4; ++frame)
        match.Exchange();
    EXPECT_EQ(nullptr, host.sync->GetPlayer(2));
    EXPECT_EQ(nullptr, stayer.sync->GetPlayer(2));
    EXPECT_FALSE(host.sync->IsPlayerInMatch(leftOnHost));
    EXPECT_FALSE(stayer.sync->IsPlayerInMatch(leftOnStayer));
    EXPECT_TRUE(stayer.sync->IsPlayerInMatch(stayer.sync->GetPlayer(0)));
    EXPECT_TRUE(host.sync->IsPlayerInMatch(host.sync->GetPlayer(1)));
}

TEST(WorldSynchronizerJoin, AServerTakesFromAClientOnlyTheClientsOwnRecord)
{
    SyncMatch match(2);
    SyncPeer& host = *match.server;
    WorldSynchronizer& sync = host.Make();
    sync.SpawnPlayer(2, false, 1);
    sync.m_playerSlots[2].info.SetName("Second");
    Bytes message = {WorldSynchronizer::kSyncPlayerInfo};
    for (const Bytes& entry : {Record(0, "Forged", true), Record(2, "Renamed"), Record(1, "First", true)})
        message.insert(message.end(), entry.begin(), entry.end());
    Queue(*host.comms, message, 0);
    const std::string log = gametest::SyncLog([&] { host.Pump(); });
    EXPECT_STREQ("Host", sync.m_playerSlots[0].info.GetName());
    EXPECT_STREQ("Second", sync.m_playerSlots[2].info.GetName());
    EXPECT_STREQ("First", sync.m_playerSlots[1].info.GetName());
    EXPECT_FALSE(sync.m_playerSlots[1].info.IsMatchHost()) << "the host mark is not a client's to set";
    EXPECT_TRUE(Contains(log, "may not write slot 0"));

    // A record cut short changes nothing and the rest of the message ends.
    Bytes cut = {WorldSynchronizer::kSyncPlayerInfo, 1, 'X'};
    Queue(*host.comms, cut, 0);
    EXPECT_TRUE(Contains(gametest::SyncLog([&] { host.Pump(); }), "cut short"));
    EXPECT_STREQ("First", sync.m_playerSlots[1].info.GetName());
}

TEST(WorldSynchronizerJoin, AClientUnspawnsAParticipantMissingFromTheServersRecords)
{
    SyncMatch match(1);
    SyncPeer& guest = *match.clients[0];
    guest.settings.leadingValue = 0;
    WorldSynchronizer& sync = guest.Make();
    for (std::uint8_t slot : {0, 5}) {
        sync.m_matchState.players[slot].SetConnection(1);
        sync.m_matchState.players[slot].SetOutfit(slot);
        sync.SpawnPlayer(slot, false, -1);
    }
    GameObject* five = sync.GetPlayer(5);
    ASSERT_NE(nullptr, five);
    Bytes message = {WorldSynchronizer::kSyncPlayerInfo};
    for (const Bytes& entry : {Record(0, "Host"), Record(1, "Guest0")})
        message.insert(message.end(), entry.begin(), entry.end());
    Queue(*guest.comms, message, 0);
    guest.Pump();
    EXPECT_EQ(nullptr, sync.GetPlayer(5));
    EXPECT_NE(nullptr, sync.GetPlayer(0));
    EXPECT_TRUE(guest.Called(std::string("ShowPlayerMessage 132266 132269 ") + five->GetName()));
    EXPECT_EQ(guest.main, sync.GetPlayer(1)) << "its own slot stays";
}

TEST(WorldSynchronizerTeams, FullTeamsAndTakenOutfits)
{
    SyncMatch match(7);
    SyncPeer& host = *match.server;
    host.settings.gameMode = 1;
    WorldSynchronizer& sync = host.Make();
    sync.UnspawnPlayer(0, false);
    for (std::int32_t slot = 0; slot < 6; ++slot)
        sync.SpawnPlayer(slot, false, 0);
    for (std::int32_t slot = 0; slot < 6; ++slot)
        ASSERT_NE(nullptr, sync.GetPlayer(slot)) << slot;
    EXPECT_EQ(0u, sync.m_freeOutfitMask & 0x3F) << "every outfit of team 0 taken";
    EXPECT_EQ(-1, sync.PickFreeOutfit(0));
    sync.SpawnPlayer(6, false, 0);
    EXPECT_EQ(nullptr, sync.GetPlayer(6)) << "no outfit: no character";
    EXPECT_EQ(-1, sync.m_matchState.players[6].GetTeam());

    // Slot 1 asks for team 0 while dead: refused, the team is full.
    sync.SpawnPlayer(7, false, 1);
    GameObject* seventh = sync.GetPlayer(7);
    ASSERT_NE(nullptr, seventh);
    seventh->AsCharacter()->health = 0.0f;
    Queue(*host.comms, {WorldSynchronizer::kRequestChangeTeam, 7, 0}, 6);
    host.Pump();
    EXPECT_EQ(1, sync.m_matchState.players[7].GetTeam());
    // Another participant's character cannot be moved by a client.
    Queue(*host.comms, {WorldSynchronizer::kRequestChangeTeam, 7, 0}, 0);
    EXPECT_TRUE(Contains(gametest::SyncLog([&] { host.Pump(); }), "may not move object 7"));
}

TEST(WorldSynchronizerTeams, TheTeamChoiceBalancesSidesAndNeverDividesByZero)
{
    SyncMatch match(0);
    SyncPeer& host = *match.server;
    host.settings.gameMode = 1;
    WorldSynchronizer& sync = host.Make();
    sync.m_matchState.players[0].SetTeam(0);
    EXPECT_EQ(1, sync.ChooseTeamForNewPlayer(1)) << "team 0 has more players";
    host.settings.gameMode = 0;
    EXPECT_EQ(-1, sync.ChooseTeamForNewPlayer(1)) << "outside team modes";
    // Both sides above the maximum player count: the smaller side.
    host.settings.gameMode = 1;
    host.settings.maxPlayers = 1;
    for (std::int32_t slot = 0; slot < 5; ++slot) {
        sync.m_playerSlots[slot].player = host.outfits[slot];
        sync.m_matchState.players[slot].SetTeam(slot < 3 ? 0 : 1);
    }
    sync.m_playerSlotCount = 5;
    EXPECT_EQ(1, sync.ChooseTeamForNewPlayer(5));
    sync.m_matchState.players[2].SetTeam(1);
    EXPECT_EQ(0, sync.ChooseTeamForNewPlayer(5));
}

TEST(WorldSynchronizerRecords, RanksNamesAndTheHostMark)
{
    EXPECT_EQ(52, WorldSynchronizer::ComputeDisplayRank(30, 2, 50));
    EXPECT_EQ(30, WorldSynchronizer::ComputeDisplayRank(30, 0, 50));
    PlayerInfo info;
    info.SetName("TwentyCharactersLong");
    EXPECT_STREQ("TwentyCharacter", info.GetName());
    info.SetMatchHost(true);
    info.SetRank(200);
    EXPECT_EQ(200 & 0x7F, info.GetRank());
    EXPECT_TRUE(info.IsMatchHost()) << "setting the rank keeps the mark";
    info.SetSignatureBackground(0x2D);
    info.SetVeteranRank(9);
    EXPECT_EQ(0x2D, info.GetSignatureBackground());
    EXPECT_EQ(9, info.GetVeteranRank());

    SyncMatch match(1);
    SyncPeer& host = *match.server;
    host.veteranRank = 2;
    host.playerName = "TwentyCharactersLong";
    WorldSynchronizer& sync = host.Make();
    EXPECT_STREQ("TwentyCharacter", sync.m_playerSlots[0].info.GetName());
    sync.SpawnPlayer(1, false, 0);
    GameObject* other = sync.GetPlayer(1);
    sync.m_playerSlots[1].info.SetVeteranRank(2);
    EXPECT_EQ(52, sync.GetPlayerDisplayRank(other));

    // The server takes no rank from its clients.
    Queue(*host.comms, {WorldSynchronizer::kUpdatePlayerRank, 1, 40}, 0);
    host.Pump();
    EXPECT_EQ(0, sync.m_playerSlots[1].info.GetRank());
}

// Every device names each participant's character by the record of its
// slot: the local player by its own, the others by what their devices
// sent; an object outside the slots only by a name given to it.
TEST(WorldSynchronizerRecords, EachSideNamesEveryParticipantByItsSlotsRecord)
{
    SyncMatch match(1);
    match.MakeAll();
    match.Exchange();
    match.server->sync->SendSyncMatchState(255);
    match.Exchange();
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    for (SyncPeer* peer : {&host, &guest}) {
        SCOPED_TRACE(peer->playerName);
        WorldSynchronizer& sync = *peer->sync;
        ASSERT_NE(nullptr, sync.GetPlayer(0));
        ASSERT_NE(nullptr, sync.GetPlayer(1));
        EXPECT_STREQ("Host", sync.GetPlayerName(sync.GetPlayer(0)));
        EXPECT_STREQ("Guest0", sync.GetPlayerName(sync.GetPlayer(1)));
        EXPECT_EQ(nullptr, sync.GetPlayerName(peer->objects[0])) << "no participant";
        EXPECT_EQ(nullptr, sync.GetPlayerName(nullptr));
    }
}

TEST(WorldSynchronizerRecords, AClientNamesOnlyItselfAsLeavingOrAsTheNewHost)
{
    SyncMatch match(2);
    SyncPeer& host = *match.server;
    host.online = true;
    WorldSynchronizer& sync = host.Make();
    sync.SpawnPlayer(1, false, 0);
    sync.SpawnPlayer(2, false, 1);
    sync.m_playerSlots[2].info.SetName("Owner");
    host.roomOwnerName = "Owner";
    // Device 1 (slot 2) names slot 1 as leaving: its own device goes.
    Queue(*host.comms, {WorldSynchronizer::kDisconnect, 1}, 1);
    const std::string log = gametest::SyncLog([&] { host.Pump(); });
    EXPECT_TRUE(Contains(log, "named slot 1, its own is used"));
    EXPECT_NE(nullptr, sync.GetPlayer(1));
    EXPECT_EQ(nullptr, sync.GetPlayer(2));

    host.comms->AddDevice(new CommsDevice(), 1, false, false);
    host.comms->Connected(1);
    sync.SpawnPlayer(2, false, 1);
    sync.m_playerSlots[2].info.SetName("Owner");
    // Slot 1 is not the room's owner; slot 2 names slot 1; slot 2 names itself.
    Queue(*host.comms, {WorldSynchronizer::kSetMatchHost, 1}, 0);
    Queue(*host.comms, {WorldSynchronizer::kSetMatchHost, 1}, 1);
    host.Pump();
    EXPECT_FALSE(sync.m_playerSlots[1].info.IsMatchHost());
    Queue(*host.comms, {WorldSynchronizer::kSetMatchHost, 2}, 1);
    EXPECT_TRUE(Contains(gametest::SyncLog([&] { host.Pump(); }), "New host found"));
    EXPECT_TRUE(sync.m_playerSlots[2].info.IsMatchHost());

    host.online = false;
    Queue(*host.comms, {WorldSynchronizer::kSetMatchHost, 2}, 1);
    EXPECT_TRUE(Contains(gametest::SyncLog([&] { host.Pump(); }), "DecodeSetMatchHost: ignored")) << "off-line the server hosts";
}

TEST(WorldSynchronizerRecords, TheVoiceChatRoomIsPassedOnOnlyByADedicatedServer)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    WorldSynchronizer& sync = host.Make();
    const Bytes room = {WorldSynchronizer::kVoiceChatRoom, 4, 'r', 'o', 'o', 'm'};
    Queue(*host.comms, room, 0);
    EXPECT_FALSE(Contains(gametest::SyncLog([&] { host.Pump(); }), "Sending Voice chat room info"));
    sync.m_localSlot = -1;
    Queue(*host.comms, room, 0);
    EXPECT_TRUE(Contains(gametest::SyncLog([&] { host.Pump(); }), "Sending Voice chat room info"));
    // A length past the message, or negative, carries no name.
    for (const Bytes& bad : {Bytes{WorldSynchronizer::kVoiceChatRoom, 9, 'x'}, Bytes{WorldSynchronizer::kVoiceChatRoom, 0x80}}) {
        Queue(*host.comms, bad, 0);
        EXPECT_FALSE(Contains(gametest::SyncLog([&] { host.Pump(); }), "Sending Voice chat room info"));
    }
}

TEST(WorldSynchronizerRecords, TheLocalRecordCarriesTheProfilesKillSignatureCutToItsFields)
{
    struct Row
    {
        SyncContext::KillSignatureChoice choice;
        std::int32_t text, background, sound, picture;
    };
    const Row rows[] = {
        {{7, 45, 5, 200}, 7, 45, 5, 200},
        // None everywhere: the byte fields keep 255, the 6-bit ones keep 63.
        {{255, 255, 255, 255}, 255, 63, 63, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.choice.background);
        SyncMatch match(1);
        SyncPeer& host = *match.server;
        SyncPeer& guest = *match.clients[0];
        host.killSignature = row.choice;
        match.MakeAll();
        match.Exchange();
        match.Exchange();
        const PlayerInfo& own = host.sync->m_playerSlots[0].info;
        EXPECT_EQ(row.text, own.GetSignatureText());
        EXPECT_EQ(row.background, own.GetSignatureBackground());
        EXPECT_EQ(row.sound, own.GetSignatureSound());
        EXPECT_EQ(row.picture, own.GetSignaturePicture());
        EXPECT_EQ(7, own.GetRank()) << "the rank shares the record's last bytes";
        // The guest's copy is what its kill signature of the host shows.
        GameObject* hostOnGuest = guest.sync->GetPlayer(0);
        ASSERT_NE(nullptr, hostOnGuest);
        EXPECT_EQ(row.text, guest.sync->GetPlayerKillSignatureText(hostOnGuest));
        EXPECT_EQ(row.background, guest.sync->GetPlayerKillSignatureBackground(hostOnGuest));
        EXPECT_EQ(row.sound, guest.sync->GetPlayerKillSignatureSound(hostOnGuest));
        EXPECT_EQ(row.picture, guest.sync->GetPlayerKillSignaturePicture(hostOnGuest));
    }

    // The tables refuse a catalogue larger than a field at load, so
    // catalogues at the fields' limits are all the check can see.
    gametest::ProgressionTables tables;
    using Items = std::vector<contentkit::KillSignatureSource>;
    tables.SetKillSignatures(Items(255), Items(255), Items(64), Items(64));
    const std::string log = gametest::SyncLog([] { WorldSynchronizer::CheckKillSignatureCatalogue(); });
    EXPECT_FALSE(Contains(log, "GetKillSignatureMgr()")) << log;
}

// What the host queued reaches the participant once; of a received
// message only whole entries that are valid and name a known action (or a
// rank-up or a challenge) pay anything.
TEST(WorldSynchronizerRecords, TheServerHandsAParticipantItsExperienceRecordsOnce)
{
    gametest::ProgressionTables tables;
    tables.SetActions(std::vector<contentkit::ActionSource>(5));
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    guest.profile.ValidateProfile();
    match.MakeAll();
    match.Exchange();
    GameObject* guestOnHost = host.sync->GetPlayer(1);
    ASSERT_NE(nullptr, guestOnHost);
    SyncContext::SetCurrent(&host);
    // 300 experience and 20 credits of action 3, then a rank-up event.
    host.sync->m_stats->QueueXPEvent(guestOnHost, 3, 300, 20, 0);
    host.sync->m_stats->AddRankUpEvent(guestOnHost, 2);
    std::int32_t queued = 0;
    host.sync->m_stats->GetXPEvents(guestOnHost, &queued);
    ASSERT_EQ(queued, 2);
    host.sync->SendSyncPlayerXp(guestOnHost);
    host.sync->m_stats->GetXPEvents(guestOnHost, &queued);
    EXPECT_EQ(queued, 0) << "handed over once";
    match.network.Settle();
    guest.Pump();
    EXPECT_EQ(300, guest.profile.GetCurrentXP());
    EXPECT_EQ(PlayerProfileOnline::kDefaultCredits + 20, guest.profile.GetCredits());
    EXPECT_EQ(1, guest.profile.GetActionCount(3)) << "off line the receiver counts the action";

    // Nothing more to hand over; a count past the entries, a negative count,
    // an entry not marked valid and an unknown action pay nothing; a good
    // entry after them still does.
    SyncContext::SetCurrent(&host);
    host.sync->SendSyncPlayerXp(guestOnHost);
    match.network.Settle();
    guest.Pump();
    Queue(*guest.comms, {WorldSynchronizer::kSyncPlayerXp, 5, 9, 0, 1, 0, 0, 0, 0, 0, 7}, 0);
    Queue(*guest.comms, {WorldSynchronizer::kSyncPlayerXp, 0xFF, 3, 0, 1, 0, 0, 0, 1, 0}, 0);
    Queue(*guest.comms, {WorldSynchronizer::kSyncPlayerXp, 3, 3, 0, 9, 0, 9, 0, 0, 0, 200, 0, 9, 0, 9, 0, 1, 0,
                         2, 0, 4, 0, 1, 0, 1, 0},
          0);
    guest.Pump();
    EXPECT_EQ(304, guest.profile.GetCurrentXP());
    EXPECT_EQ(PlayerProfileOnline::kDefaultCredits + 21, guest.profile.GetCredits());
}

// Off-line the experience handed over is the profile's own: each entry
// adds its experience and credits. On line the profile is left as it is.
TEST(WorldSynchronizerRecords, OffLineTheHandedOverExperienceIsTheProfiles)
{
    for (const bool online : {false, true}) {
        gametest::ProgressionTables tables;
        tables.SetActions(std::vector<contentkit::ActionSource>(5));
        SyncMatch match(1);
        SyncPeer& host = *match.server;
        SyncPeer& guest = *match.clients[0];
        guest.ranks = RanksMP({{0, 0}, {0, 100}, {0, 300}}, {});
        guest.profile.ValidateProfile();
        guest.profile.AddXp(50);
        match.MakeAll();
        match.Exchange();
        guest.online = online;
        GameObject* guestOnHost = host.sync->GetPlayer(1);
        ASSERT_NE(nullptr, guestOnHost);
        // 40 experience and 5 credits (still rank 1), then 260 (rank 3).
        SyncContext::SetCurrent(&host);
        host.sync->m_stats->QueueXPEvent(guestOnHost, 3, 40, 5, 0);
        host.sync->m_stats->QueueXPEvent(guestOnHost, 4, 260, 0, 0);
        host.sync->SendSyncPlayerXp(guestOnHost);
        match.network.Settle();
        guest.Pump();
        EXPECT_EQ(online ? 50 : 350, guest.profile.GetCurrentXP()) << online;
        // The peer's profile holds an online profile's credits before its
        // inventory is read.
        EXPECT_EQ(PlayerProfileOnline::kDefaultCredits + (online ? 0 : 5), guest.profile.GetCredits()) << online;
    }
}

// The room publishes the average of the occupied slots' ranks (a veteran
// counts its veteran rank times the number of ranks), read as experience
// in the rank table; an empty room is the rank of no experience.
TEST(WorldSynchronizerRecords, TheRoomsRankIsTheAverageReadThroughTheRankTable)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    host.ranks = RanksMP({{0, 0}, {0, 10}, {0, 20}, {0, 30}}, {});
    WorldSynchronizer& sync = host.Make();
    sync.SpawnPlayer(1, false, 0);
    sync.m_playerSlots[0].info.SetRank(12);
    sync.m_playerSlots[1].info.SetRank(3);
    sync.m_playerSlots[1].info.SetVeteranRank(2);
    EXPECT_EQ(2, sync.GetRoomRankValue()) << "(12 + 2 x 4) / 2 = 10 reaches rank 2";
    sync.m_playerSlots[1].info.SetVeteranRank(0);
    EXPECT_EQ(1, sync.GetRoomRankValue()) << "(12 + 3) / 2 = 7";
    sync.UnspawnPlayer(1, false);
    sync.m_playerSlots[0].player = nullptr;
    host.ranks = RanksMP({{0, -10}, {0, -5}, {0, 0}}, {});
    EXPECT_EQ(3, sync.GetRoomRankValue()) << "no occupied slot";
}

TEST(WorldSynchronizerRecords, AvatarsAreAskedForOnlyWhileTheManagerHasRoom)
{
    struct Row
    {
        const char* what;
        bool online;
        std::int32_t firstPending;
        bool grows;
        bool flags[3];
    };
    const Row rows[] = {
        {"room for all", true, 0, false, {true, true, true}},
        {"full", true, 20, false, {false, false, false}},
        {"filling up per slot", true, 18, true, {true, true, false}},
        {"off-line", false, 0, false, {false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SyncMatch match(2);
        SyncPeer& host = *match.server;
        host.online = row.online;
        WorldSynchronizer& sync = host.Make();
        sync.SpawnPlayer(1, false, 0);
        sync.SpawnPlayer(2, false, 1);
        for (std::int32_t slot = 0; slot < 3; ++slot)
            sync.m_playerSlots[slot].avatar = false;
        std::int32_t pending = row.firstPending;
        host.pendingAvatars = [&pending, &row] { return row.grows ? pending++ : pending; };
        host.Pump();
        for (std::int32_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(row.flags[slot], sync.m_playerSlots[slot].avatar) << slot;

        // A participant's own spawn follows the same limit.
        sync.UnspawnPlayer(2, false);
        pending = row.firstPending;
        sync.SpawnPlayer(2, false, 1);
        EXPECT_EQ(row.flags[0], sync.m_playerSlots[2].avatar);
    }

    // A leaving participant's avatar is forgotten.
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    WorldSynchronizer& sync = host.Make();
    sync.SpawnPlayer(1, false, 0);
    sync.m_playerSlots[1].info.SetName("Leaver");
    sync.UnspawnPlayer(1, true);
    EXPECT_TRUE(host.Called("RemoveAvatar 4 Leaver"));
}

// A server with a guest in slot 1 (team 1) in a running match of a mode;
// the world's mode events reach the server's synchroniser.
struct LeavingInMode
{
    explicit LeavingInMode(std::int32_t mode)
    {
        gameSettings.matchSettings.gameMode = mode;
        host.settings.gameMode = mode;
        host.settings.scoreLimit = 0;
        WorldSynchronizer& sync = host.Make();
        sync.SpawnPlayer(1, false, 1);
        sync.m_matchState.state = MatchState::kPlaying;
        sync.m_waitingForPlayers = false;
        sync.m_spawnConfirmed[1] = true;
        sync.m_matchState.clock = 60000;
        guest = sync.GetPlayer(1)->AsCharacter();
        guest->health = 100.0f;
        gameplay.m_synchronizer = &sync;
        Gameplay::s_instance = &gameplay;
    }
    ~LeavingInMode()
    {
        gameplay.m_synchronizer = nullptr;
        Gameplay::s_instance = nullptr;
    }
    GameSettings gameSettings;
    Gameplay gameplay;
    SyncMatch match{1};
    SyncPeer& host = *match.server;
    Character* guest = nullptr;
};

TEST(WorldSynchronizerJoin, ALeavingCharacterGivesUpWhatItHeldOfTheGameMode)
{
    struct Row
    {
        std::int32_t mode;
        std::function<void(WorldSynchronizer&, Character*, GameObject*)> hold;
        std::function<bool(WorldSynchronizer&, Character*)> stillHeld;
    };
    const Row rows[] = {
        {4,
         [](WorldSynchronizer& sync, Character* guest, GameObject* zone) {
             sync.m_zoneObjects = {{zone, 1}};
             sync.AddZoneMember(1, guest);
         },
         [](WorldSynchronizer& sync, Character* guest) { return sync.IsZoneMember(1, guest); }},
        {7, [](WorldSynchronizer& sync, Character* guest, GameObject*) { sync.SetVIP(1, guest); },
         [](WorldSynchronizer& sync, Character*) { return sync.GetVIP(1) != nullptr; }},
        {2,
         [](WorldSynchronizer& sync, Character* guest, GameObject* flag) {
             sync.m_modeFlags[0] = flag;
             sync.m_flagHolders[0] = guest;
         },
         [](WorldSynchronizer& sync, Character* guest) { return sync.GetFlagHolder(0) == guest; }},
        {6,
         [](WorldSynchronizer& sync, Character* guest, GameObject* bomb) {
             sync.m_bomb = bomb;
             sync.SetBombOwner(guest);
             sync.AddDefuser(guest);
         },
         [](WorldSynchronizer& sync, Character* guest) {
             return sync.GetBombOwner() == guest || sync.IsDefuser(guest);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        LeavingInMode fixture(row.mode);
        WorldSynchronizer& sync = *fixture.host.sync;
        row.hold(sync, fixture.guest, fixture.host.objects[0]);
        ASSERT_TRUE(row.stillHeld(sync, fixture.guest));
        sync.UnspawnPlayer(1, true);
        EXPECT_FALSE(row.stillHeld(sync, fixture.guest));
        EXPECT_EQ(nullptr, sync.GetPlayer(1));
    }
}

} // namespace

namespace {

// A participant leaving takes its killstreak use records along on the
// server: whoever takes the slot next launches free of its cooldowns and
// counts, while the others keep theirs.
TEST(WorldSynchronizerJoin, AnUnspawnedSlotsKillStreakUsesStartAfresh)
{
    SyncMatch match(0);
    SyncPeer& host = *match.server;
    WorldSynchronizer& sync = host.Make();
    for (std::uint8_t slot : {1, 2}) {
        sync.m_matchState.players[slot].SetConnection(1);
        sync.m_matchState.players[slot].SetOutfit(slot);
        sync.SpawnPlayer(slot, false, -1);
        ASSERT_NE(nullptr, sync.GetPlayer(slot));
    }
    sync.UseKillStreak(sync.GetPlayer(1), 2);
    sync.UseKillStreak(sync.GetPlayer(1), 2);
    sync.UseKillStreak(sync.GetPlayer(2), 0);
    ASSERT_EQ(2, sync.m_killStreakUses[1].launches[2]);
    ASSERT_GE(sync.m_killStreakUses[1].lastLaunch[2], 0);

    sync.UnspawnPlayer(1, false);
    for (std::int32_t index = 0; index < WorldSynchronizer::kKillStreakRecords; ++index) {
        EXPECT_EQ(0, sync.m_killStreakUses[1].launches[index]) << index;
        EXPECT_EQ(-1, sync.m_killStreakUses[1].lastLaunch[index]) << index;
    }
    EXPECT_EQ(1, sync.m_killStreakUses[2].launches[0]) << "the others keep theirs";
    EXPECT_GE(sync.m_killStreakUses[2].lastLaunch[0], 0);
}

} // namespace
