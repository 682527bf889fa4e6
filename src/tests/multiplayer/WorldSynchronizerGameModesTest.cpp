// The game modes between two peers in one process: the match result's
// ranking and winners, scores the server tells the client (a flag brought
// home, a zone captured, conquest and hill points), flag carriers, zone
// presence, VIP election, the start of a match, and the messages the
// receivers refuse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "progression/MatchResult.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "world/GameModes.h"
#include "support/CallLog.h"
#include "support/FakeTimer.h"
#include "support/LevelKitCharacters.h"
#include "support/RecordingSoundManager.h"
#include "support/SyncModeMatch.h"
#include "support/SyncPeers.h"

namespace {

using gametest::ModeMatch;
using gametest::Queue;
using gametest::SyncMatch;
using gametest::SyncPeer;
using Bytes = std::vector<std::uint8_t>;

void S32(Bytes& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

Bytes CaptureZone(std::int32_t match, std::int32_t sequence, std::int8_t team, std::int8_t zone)
{
    Bytes bytes = {WorldSynchronizer::kCaptureZone};
    S32(bytes, match);
    S32(bytes, sequence);
    bytes.push_back(static_cast<std::uint8_t>(team));
    bytes.push_back(static_cast<std::uint8_t>(zone));
    return bytes;
}

Bytes ConquestScore(std::int32_t match, std::int32_t sequence, std::uint8_t first, std::uint8_t second)
{
    Bytes bytes = {WorldSynchronizer::kIncConquestScore};
    S32(bytes, match);
    S32(bytes, sequence);
    bytes.push_back(first);
    bytes.push_back(second);
    return bytes;
}

Bytes HillScore(std::int32_t match, std::uint8_t id, std::uint8_t teamAndPoints)
{
    Bytes bytes = {WorldSynchronizer::kIncKotHScore};
    S32(bytes, match);
    bytes.push_back(id);
    bytes.push_back(teamAndPoints);
    return bytes;
}

Bytes Event(std::uint8_t id, std::uint8_t character, std::int16_t parameter)
{
    const auto raw = static_cast<std::uint16_t>(parameter);
    return {id, character, static_cast<std::uint8_t>(raw & 0xFF), static_cast<std::uint8_t>(raw >> 8)};
}

// A match-state sequence no receiver has passed yet.
constexpr std::int32_t kLater = 1000;

Bytes Cut(Bytes bytes)
{
    bytes.pop_back();
    return bytes;
}

// ---- The match result.

struct Line
{
    std::int32_t slot;
    std::int32_t team;
    std::int32_t kills;
    std::int32_t deaths;
    std::int32_t objectives;
};

TEST(WorldSynchronizerGameModes, TheResultRanksTeamsAndPlayersAndNamesTheWinners)
{
    struct Case
    {
        const char* what;
        std::int32_t mode;
        std::vector<Line> lines;
        std::int16_t scores[2];
        std::int32_t devices;
        std::vector<std::int32_t> order;
        std::vector<std::int32_t> winners;
        bool tied;
    };
    const std::vector<Case> cases = {
        {"equal team scores: the team with more players first",
         1,
         {{0, 0, 5, 0, 0}, {1, 0, 1, 0, 0}, {2, 0, 0, 0, 0}, {3, 1, 2, 0, 0}, {4, 1, 0, 0, 0}, {5, 1, 0, 0, 0},
          {6, 1, 0, 0, 0}},
         {50, 50},
         0,
         {3, 4, 5, 6, 0, 1, 2},
         {3, 4, 5, 6},
         true},
        {"free-for-all: equal kills, fewer deaths first, both win; -3 kills rank as none",
         0,
         {{0, -1, 7, 3, 0}, {1, -1, 7, 2, 0}, {2, -1, 0, 1, 0}, {3, -1, -3, 0, 0}},
         {0, 0},
         0,
         {1, 0, 3, 2},
         {0, 1},
         true},
        {"free-for-all: one leader",
         0,
         {{0, -1, 2, 0, 0}, {1, -1, 4, 9, 0}},
         {0, 0},
         0,
         {1, 0},
         {1},
         false},
        {"capture the flag: objective points before kills; a player without team is not ranked",
         2,
         {{0, 0, 9, 0, 0}, {1, 0, 0, 5, 2}, {2, 1, 0, 0, 0}, {3, -1, 20, 0, 0}},
         {1, 3},
         0,
         {2, 1, 0},
         {2},
         false},
        {"sabotage: four devices, team 0 at 4 wins", 5, {{0, 0, 0, 0, 0}, {1, 1, 3, 0, 0}}, {4, 0}, 4, {0, 1}, {0},
         false},
        {"sabotage: four devices, team 0 at 3 loses", 5, {{0, 0, 0, 0, 0}, {1, 1, 3, 0, 0}}, {3, 0}, 4, {0, 1}, {1},
         false},
    };
    for (const Case& c : cases) {
        ModeMatch fixture(c.mode);
        WorldSynchronizer& sync = *fixture.host.sync;
        sync.m_playerSlotCount = WorldSynchronizer::kPlayerSlots;
        for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot)
            sync.m_matchState.players[slot].Clear();
        // One character per slot: the host's own in slot 0.
        for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot)
            sync.m_playerSlots[slot].player = nullptr;
        for (const Line& line : c.lines) {
            sync.m_playerSlots[line.slot].player =
                line.slot == 0 ? static_cast<GameObject*>(fixture.host.main) : fixture.host.outfits[line.slot];
            MatchPlayerStats& stats = sync.m_matchState.players[line.slot];
            stats.SetConnection(1);
            stats.SetTeam(line.team);
            stats.SetKills(line.kills);
            stats.SetDeaths(line.deaths);
            stats.SetObjectivePoints(line.objectives);
        }
        // A slot that has left is never ranked.
        sync.m_playerSlots[9].player = fixture.host.outfits[9];
        sync.m_matchState.players[9].SetKills(99);
        sync.m_matchState.teamScores[0] = c.scores[0];
        sync.m_matchState.teamScores[1] = c.scores[1];
        sync.m_sabotageDevices.assign(static_cast<std::size_t>(c.devices), fixture.host.objects[0]);
        sync.m_matchResultDirty = true;

        const MatchResult& result = sync.GetMatchResult();
        std::vector<std::int32_t> order;
        for (std::int32_t i = 0; i < result.playerCount; ++i)
            order.push_back(result.entries[i].slot);
        EXPECT_EQ(order, c.order) << c.what;
        EXPECT_EQ(result.localRank, [&] {
            for (std::size_t i = 0; i < c.order.size(); ++i)
                if (c.order[i] == 0)
                    return static_cast<std::int32_t>(i);
            return -1;
        }()) << c.what;
        EXPECT_EQ(sync.IsLeadTied(), c.tied) << c.what;

        EXPECT_FALSE(sync.IsWinner(sync.GetPlayer(c.winners[0]))) << c.what << ": play goes on";
        sync.m_matchState.state = MatchState::kDecided;
        std::vector<std::int32_t> winners;
        for (std::int32_t slot = 0; slot < WorldSynchronizer::kPlayerSlots; ++slot)
            if (sync.IsWinner(sync.GetPlayer(slot)))
                winners.push_back(slot);
        EXPECT_EQ(winners, c.winners) << c.what;
    }
}

TEST(WorldSynchronizerGameModes, TheResultIsRebuiltOnlyAfterAChange)
{
    ModeMatch fixture(1);
    WorldSynchronizer& sync = *fixture.host.sync;
    sync.GetMatchResult();
    const std::int32_t refreshes = sync.GetMatchResultRefreshCount();
    EXPECT_EQ(sync.GetMatchResult().teams[0].team, 0);
    EXPECT_EQ(sync.GetMatchResultRefreshCount(), refreshes);
    sync.AddTeamScore(fixture.guestOnHost, 1, 2);
    EXPECT_EQ(sync.GetMatchResult().teams[0].team, 1);
    EXPECT_EQ(sync.GetMatchResultRefreshCount(), refreshes + 1);
    EXPECT_EQ(sync.m_matchState.players[1].GetObjectivePoints(), 2);
}

// Both orders handed to the sort are strict weak orders over every pair
// and triple of a spread of entries, objective points counted or not.
TEST(WorldSynchronizerGameModes, TheRankingOrdersAreStrictWeakOrders)
{
    std::vector<MatchPlayerStats> stats(12);
    MatchResult::TeamRecord teams[2] = {{0, 2, 5}, {1, 2, 5}};
    std::vector<MatchResult::Entry> entries;
    for (std::int32_t i = 0; i < 12; ++i) {
        stats[i].SetKills(i % 3 - 1);
        stats[i].SetDeaths(i % 2);
        stats[i].SetObjectivePoints(i % 4 == 0 ? 1 : 0);
        entries.push_back({nullptr, &stats[i], &teams[i % 2], i});
    }
    for (bool objectives : {false, true}) {
        const auto less = [objectives](const MatchResult::Entry& a, const MatchResult::Entry& b) {
            return MatchResult::PlayerRanksBefore(a, b, objectives);
        };
        for (const auto& a : entries) {
            EXPECT_FALSE(less(a, a));
            for (const auto& b : entries) {
                if (less(a, b)) {
                    EXPECT_FALSE(less(b, a));
                }
                for (const auto& c : entries)
                    if (less(a, b) && less(b, c)) {
                        EXPECT_TRUE(less(a, c));
                    }
            }
        }
    }
    const MatchResult::TeamRecord records[] = {{0, 2, 5}, {1, 2, 5}, {1, 3, 5}, {0, 1, 7}};
    for (const auto& a : records) {
        EXPECT_FALSE(MatchResult::TeamRanksBefore(a, a));
        for (const auto& b : records)
            if (MatchResult::TeamRanksBefore(a, b)) {
                EXPECT_FALSE(MatchResult::TeamRanksBefore(b, a));
            }
    }
}

// ---- Scores between the peers.

TEST(WorldSynchronizerGameModes, AFlagBroughtHomeOnTheServerScoresOnBothSides)
{
    ModeMatch fixture(2);
    WorldSynchronizer& host = *fixture.host.sync;
    GameObject* flag = fixture.host.objects[0];
    GameObject* base = fixture.host.objects[1];
    host.m_modeFlags[0] = flag;
    host.m_flagBases[0] = base;
    host.m_flagHolders[0] = fixture.guestOnHost;
    fixture.guestOnHost->health = 100.0f;

    EXPECT_EQ(fixture.host.world.OnMultiplayerEvent(fixture.guestOnHost, 29), 1);
    EXPECT_EQ(host.GetTeamScore(1), 1);
    EXPECT_EQ(host.GetFlagHolder(0), base);
    fixture.Deliver();
    EXPECT_EQ(fixture.guest.sync->GetTeamScore(1), 1);
    EXPECT_EQ(fixture.guest.sync->GetTeamScore(0), 0);
    EXPECT_EQ(fixture.guest.sync->GetMatchResult().teams[0].team, 1);
}

TEST(WorldSynchronizerGameModes, ZonesAndHillPointsTheServerScoresReachTheClient)
{
    ModeMatch fixture(4);
    WorldSynchronizer& host = *fixture.host.sync;
    WorldSynchronizer& guest = *fixture.guest.sync;
    fixture.host.world.CaptureZone(1, 2);
    EXPECT_EQ(host.GetZoneOwnerTeam(2), 1);
    host.AddConquestScore(1, 3);
    host.AddConquestScore(0, 200);
    ASSERT_TRUE(host.HasPendingConquestScore());
    host.SendIncConquestScore();
    fixture.Deliver();
    EXPECT_EQ(guest.GetZoneOwnerTeam(2), 1);
    EXPECT_EQ(guest.GetZoneOwnerTeam(0), -1);
    EXPECT_EQ(guest.GetTeamScore(1), 3);
    EXPECT_EQ(guest.GetTeamScore(0), 127);
    // What did not fit in one byte goes with the next message.
    ASSERT_TRUE(host.HasPendingConquestScore());
    host.SendIncConquestScore();
    EXPECT_FALSE(host.HasPendingConquestScore());
    fixture.Deliver();
    EXPECT_EQ(guest.GetTeamScore(0), 200);
    EXPECT_EQ(host.GetTeamScore(0), 200);

    // The hill's holder scores for its team and its own objective points.
    host.IncKotHScore(fixture.guestOnHost, 1, 5);
    fixture.Deliver();
    EXPECT_EQ(guest.GetTeamScore(1), 8);
    EXPECT_EQ(guest.m_matchState.players[1].GetObjectivePoints(), 5);
    EXPECT_EQ(host.m_matchState.players[1].GetObjectivePoints(), 5);
}

// The flags are found by their object type when the match is set up. The
// carrier the server gives a flag is the flag's own holder, which its
// network state carries; once a client's copy holds a new carrier, the
// client places the flag again, once.
TEST(WorldSynchronizerGameModes, AFlagsNewCarrierIsCachedAndTheFlagPlacedOnce)
{
    SyncMatch match(1);
    for (SyncPeer* peer : {match.server.get(), match.clients[0].get()}) {
        peer->objects[0]->m_metatype = 912;
        peer->objects[1]->m_metatype = 910;
    }
    match.MakeAll();
    match.Exchange();
    WorldSynchronizer& host = *match.server->sync;
    WorldSynchronizer& guest = *match.clients[0]->sync;
    ASSERT_EQ(host.GetFlag(0), match.server->objects[0]);
    ASSERT_EQ(host.GetFlagBase(0), match.server->objects[1]);
    ASSERT_EQ(guest.GetFlag(0), match.clients[0]->objects[0]);
    EXPECT_EQ(host.GetFlag(1), nullptr);

    host.SetFlagHolder(0, host.GetPlayer(1));
    EXPECT_EQ(host.GetFlag(0)->m_ownerMP, host.GetPlayer(1));

    // What the flag's state brings on the client: the remote carrier holds
    // it on its hand node.
    GameObject* flag = guest.GetFlag(0);
    flag->m_ownerMP = guest.GetPlayer(0);
    match.clients[0]->Pump();
    EXPECT_EQ(guest.GetFlagHolder(0), guest.GetPlayer(0));
    EXPECT_EQ(flag->m_attachParent, guest.GetPlayer(0));
    EXPECT_FLOAT_EQ(flag->GetScale().X, 0.75f);
    flag->SetScale({2.0f, 2.0f, 2.0f});
    match.clients[0]->Pump();
    EXPECT_FLOAT_EQ(flag->GetScale().X, 2.0f) << "nothing changed since: not placed again";
}

// A flag's holder reaches a client in the flag's network state, which the
// server's world state carries: at rest on its base, carried by the
// client's player, or dropped, the client's flag names the server's
// holder. (A state the server's flag did not write named network id 0,
// the host's own character, whoever held the flag.)
TEST(WorldSynchronizerGameModes, AClientsFlagNamesTheServersHolderAfterAWorldState)
{
    ModeMatch fixture(2, [](SyncPeer& peer) {
        peer.objects[0]->m_metatype = 912;
        peer.objects[0]->m_initialFlags |= GameObject::kFlagNetworkedPlaced;
        peer.objects[1]->m_metatype = 910;
    });
    WorldSynchronizer& host = *fixture.host.sync;
    WorldSynchronizer& guest = *fixture.guest.sync;
    ASSERT_EQ(host.GetFlagHolder(0), fixture.host.objects[1]);
    const auto name = [](WorldSynchronizer& sync, GameObject* object) {
        return object != nullptr ? sync.GetNetworkId(object) : -1;
    };
    GameObject* const holders[] = {fixture.guestOnHost, host.GetFlagBase(0), nullptr};
    for (GameObject* holder : holders) {
        fixture.Use(fixture.host);
        host.SetFlagHolder(0, holder);
        fixture.host.Pump();
        host.UpdateWorldStateSync(WorldSynchronizer::kWorldStateIntervalMs);
        fixture.Deliver();
        fixture.Use(fixture.guest);
        fixture.guest.Pump();
        EXPECT_EQ(name(guest, guest.GetFlagHolder(0)), name(host, holder)) << name(host, holder);
    }
}

// Every network object whose rules the server runs reaches a client as the
// server holds it after a world state: active, where it stands, turned as
// it is and, when placed, with its owner. (A state the server's copy did
// not write put the client's at the level's origin, owned by network id 0.)
TEST(WorldSynchronizerGameModes, AClientsObjectsTakeTheServersStateAfterAWorldState)
{
    struct Kind
    {
        const char* what;
        std::int32_t mode;
        std::int32_t metatype; // -1: the level kit's own
        bool placed;
        // A flag not carried stands upright wherever it is (the flag's
        // placement on each side); the others keep the server's yaw.
        bool turned;
    };
    const Kind kinds[] = {
        {"a capture-the-flag flag", 2, 912, true, false},
        {"the hill's flag", 3, 1487, true, false},
        {"a conquest zone of the first set", 4, 925, false, true},
        {"a conquest zone of the second set", 9, 2549, false, true},
        {"the bomb", 6, 887, true, true},
        {"a bomb site", 6, 888, false, true},
        {"a sabotage device", 5, 2214, false, true},
        {"a placed device", 1, 909, true, true},
        {"a pick-up", 1, -1, false, true},
    };
    for (const Kind& kind : kinds) {
        ModeMatch fixture(kind.mode, [&kind](SyncPeer& peer) {
            GameObject* object = peer.objects[0];
            if (kind.metatype != -1)
                object->m_metatype = kind.metatype;
            if (kind.placed)
                object->m_initialFlags |= GameObject::kFlagNetworkedPlaced;
        });
        // In play on both sides, the client's copy where the level put it.
        GameObject* onHost = fixture.host.objects[0];
        GameObject* onGuest = fixture.guest.objects[0];
        for (GameObject* object : {onHost, onGuest})
            object->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
        onGuest->m_position = {10.0f, 0.0f, 20.0f};
        onHost->m_position = {300.0f, 0.0f, -200.0f};
        onHost->m_rotation.Y = 1.0f;
        onHost->m_ownerMP = fixture.guestOnHost;
        fixture.host.Pump();
        fixture.host.sync->UpdateWorldStateSync(WorldSynchronizer::kWorldStateIntervalMs);
        // What the server's rules left the object as when the state went.
        const zanith::core::vector3df position = onHost->GetPosition();
        const float yaw = onHost->m_rotation.Y;
        fixture.Deliver();
        ASSERT_NE(position.X, 10.0f) << kind.what;
        EXPECT_FALSE(onGuest->IsInactive()) << kind.what;
        EXPECT_FLOAT_EQ(onGuest->GetPosition().X, position.X) << kind.what;
        EXPECT_FLOAT_EQ(onGuest->GetPosition().Z, position.Z) << kind.what;
        EXPECT_NEAR(onGuest->m_rotation.Y, kind.turned ? yaw : 0.0f, 0.2f) << kind.what;
        if (kind.placed) {
            EXPECT_EQ(onGuest->m_ownerMP, fixture.guest.sync->GetPlayer(1)) << kind.what;
        }
    }
}

namespace {

GameObject* AddObject(SyncPeer& peer, std::int32_t metatype, const std::string& name = "Object")
{
    return gametest::AddToLevel(peer.world, gametest::MakePooledObject(name, metatype, nullptr, &peer.world));
}

bool Called(const std::string& call)
{
    const std::vector<std::string>& calls = CallLog::Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

bool Shown(const GameObject* object) { return (object->m_flags & GameObject::kFlagVisible) != 0; }
bool Enabled(const GameObject* object) { return (object->m_flags & GameObject::kFlagEnabled) != 0; }

} // namespace

// Where a flag is shown follows its holder: at rest it stands visible and
// active in its mode (hidden outside it), a player's own carried flag is
// hidden, another carrier holds it on "flag_hold" and is kept alive.
TEST(WorldSynchronizerGameModes, AFlagIsShownWhereItsHolderKeepsIt)
{
    enum Holder { kBase, kPlayer, kOther, kNobody };
    struct Case
    {
        std::int32_t mode;
        Holder holder;
        bool shown;
        bool carried;
    };
    for (const Case& c : {Case{2, kBase, true, false}, Case{2, kNobody, true, false}, Case{2, kPlayer, false, false},
                          Case{2, kOther, true, true}, Case{1, kBase, false, false}, Case{1, kOther, false, true}}) {
        ModeMatch fixture(c.mode);
        WorldSynchronizer& sync = *fixture.host.sync;
        GameObject* flag = fixture.host.objects[0];
        GameObject* base = fixture.host.objects[1];
        sync.m_modeFlags[0] = flag;
        sync.m_flagBases[0] = base;
        flag->SetScale({3.0f, 3.0f, 3.0f});
        flag->SetRotation({0.0f, 90.0f, 0.0f});
        fixture.guestOnHost->health = 0.0f;
        GameObject* holders[] = {base, fixture.host.main, fixture.guestOnHost, nullptr};
        sync.SetFlagHolder(0, holders[c.holder]);
        sync.UpdateFlag(0);
        const std::string label = std::to_string(c.mode) + " " + std::to_string(c.holder);
        EXPECT_EQ(Shown(flag), c.shown) << label;
        EXPECT_EQ(Enabled(flag), c.shown) << label;
        EXPECT_EQ(flag->m_ownerMP, holders[c.holder]) << label << ": the holder outlives the placement";
        EXPECT_EQ(flag->m_attachParent, c.carried ? fixture.guestOnHost : nullptr) << label;
        EXPECT_FLOAT_EQ(flag->GetScale().X, c.carried ? 0.75f : 1.0f) << label;
        if (c.carried)
            EXPECT_FLOAT_EQ(fixture.guestOnHost->health, 1.0f) << label;
        else
            EXPECT_FLOAT_EQ(flag->GetRotation().Y, 0.0f) << label;
        EXPECT_EQ(Shown(base), c.mode == 2) << label;
    }
    // No flag at all places nothing and does not fail.
    ModeMatch fixture(2);
    fixture.host.sync->UpdateFlag(1);
    fixture.host.sync->UpdateFlag(7);
}

// A zone's presence is a mask per team: the first of a team alone in a
// zone it does not own starts the capture, a second one leaves it running,
// and the capture stops when the last of the capturing team leaves.
TEST(WorldSynchronizerGameModes, TheFirstEntryIntoAnUnownedZoneStartsTheCaptureOnce)
{
    ModeMatch fixture(4);
    WorldSynchronizer& sync = *fixture.host.sync;
    gametest::FakeTimer clock;
    clock.now = 1000;
    fixture.host.comms->SetClock(&clock);
    GameObject* first = sync.GetPlayer(0);
    GameObject* second = sync.GetPlayer(1);
    sync.m_matchState.players[1].SetTeam(0);
    sync.SetZoneProgress(0, 777);

    sync.AddPlayerToZone(0, first);
    EXPECT_EQ(sync.GetZoneProgress(0), 0);
    clock.now = 1500;
    sync.AdvanceZoneProgress(0, 2.0f);
    EXPECT_EQ(sync.GetZoneProgress(0), 1000);
    sync.AddPlayerToZone(0, second);
    sync.AddPlayerToZone(0, first);
    EXPECT_EQ(sync.GetZoneProgress(0), 1000);
    EXPECT_EQ(sync.CountPlayersInZone(0, 0), 2);
    EXPECT_EQ(sync.m_zoneCapture[0][0], 0b11);
    EXPECT_TRUE(sync.IsPlayerInZone(0, second));
    EXPECT_FALSE(sync.IsPlayerInZone(1, second));
    EXPECT_FALSE(sync.IsZoneContested(0));
    sync.SetZoneOwnerTeam(0, 1);
    EXPECT_TRUE(sync.IsZoneContested(0));
    sync.SetZoneOwnerTeam(0, -1);

    sync.RemovePlayerFromZone(0, first);
    EXPECT_EQ(sync.GetZoneProgress(0), 1000);
    sync.RemovePlayerFromZone(0, second);
    EXPECT_EQ(sync.GetZoneProgress(0), 0);
    EXPECT_EQ(sync.CountPlayersInZone(0, 0), 0);
    fixture.host.comms->SetClock(nullptr);
}

// The VIP is elected among the team's unhurt, active players; with all of
// them wounded the team is left without one.
TEST(WorldSynchronizerGameModes, TheVipIsAnUnhurtActivePlayerOfTheTeam)
{
    ModeMatch fixture(7);
    WorldSynchronizer& sync = *fixture.host.sync;
    Character* guest = fixture.guestOnHost;
    guest->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    guest->health = guest->GetMaxHealth(false);
    EXPECT_EQ(sync.ChooseNewVip(1), guest);
    EXPECT_EQ(sync.GetVIP(1), guest);
    guest->health -= 1.0f;
    EXPECT_EQ(sync.ChooseNewVip(1), nullptr);
    EXPECT_EQ(sync.GetVIP(1), nullptr);

    Character* host = fixture.host.sync->GetPlayer(0)->AsCharacter();
    host->health = host->GetMaxHealth(false);
    host->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_EQ(sync.ChooseNewVip(0), nullptr);
    host->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    EXPECT_EQ(sync.ChooseNewVip(0), host);
    EXPECT_EQ(sync.ChooseNewVip(2), nullptr);
}

// A client keeps the VIPs the server's events name: the election's new
// VIP, gone again with its death or as its player leaves. Only the
// server's election names one: a client's own claim, or an event naming
// nobody, changes nothing.
TEST(WorldSynchronizerGameModes, TheClientKeepsTheVipsTheServerElects)
{
    {
        ModeMatch fixture(7);
        WorldSynchronizer& host = *fixture.host.sync;
        WorldSynchronizer& guest = *fixture.guest.sync;
        ASSERT_EQ(fixture.host.world.OnMultiplayerEvent(fixture.guestOnHost, 26), 1);
        EXPECT_EQ(host.GetVIP(1), fixture.guestOnHost);
        fixture.Deliver();
        EXPECT_EQ(guest.GetVIP(1), fixture.guest.main);
        EXPECT_EQ(guest.GetVIP(0), nullptr);

        Character* killer = host.GetPlayer(0)->AsCharacter();
        ASSERT_EQ(fixture.host.world.HandleMultiplayerEvent(fixture.guestOnHost, 13, killer), 1);
        EXPECT_EQ(host.GetVIP(1), nullptr);
        fixture.Deliver();
        EXPECT_EQ(guest.GetVIP(1), nullptr);

        // Elected again, then gone with its player.
        ASSERT_EQ(fixture.host.world.OnMultiplayerEvent(fixture.guestOnHost, 26), 1);
        fixture.Deliver();
        ASSERT_EQ(guest.GetVIP(1), fixture.guest.main);
        ASSERT_EQ(fixture.host.world.OnMultiplayerEvent(fixture.guestOnHost, 7), 1);
        fixture.Deliver();
        EXPECT_EQ(guest.GetVIP(1), nullptr);
    }

    struct Case
    {
        const char* what;
        bool atServer;
        Bytes message;
        // The slot whose character becomes its team's VIP (-1 none).
        std::int32_t vipSlot;
    };
    const std::vector<Case> cases = {
        {"the guest, from the server", false, Event(38, 1, -1), 1},
        {"the host's player, from the server", false, Event(38, 0, -1), 0},
        {"nobody, from the server", false, Event(38, 0xFF, -1), -1},
        {"an empty slot, from the server", false, Event(38, 5, -1), -1},
        {"a cut message", false, Cut(Event(38, 1, -1)), -1},
        {"the client itself, at the server", true, Event(38, 1, -1), -1},
    };
    for (const Case& c : cases) {
        ModeMatch fixture(7);
        SyncPeer& peer = c.atServer ? fixture.host : fixture.guest;
        fixture.Use(peer);
        Queue(*peer.comms, c.message, 0);
        peer.Pump();
        fixture.Deliver();
        for (SyncPeer* side : {&fixture.host, &fixture.guest})
            for (std::int32_t team = 0; team < 2; ++team) {
                GameObject* expected = &peer == side && c.vipSlot == team ? side->sync->GetPlayer(team) : nullptr;
                EXPECT_EQ(side->sync->GetVIP(team), expected) << c.what << ", " << side->playerName << " team " << team;
            }
    }
}

// An event message names its object by index: the server's zone entry
// (35) with parameter 2 reaches the client's world as the entry into the
// third zone of the mode's set, and nothing in a mode without zones.
TEST(WorldSynchronizerGameModes, AZoneEntryNamesItsZoneByIndex)
{
    for (const std::int32_t mode : {9, 1}) {
        ModeMatch fixture(mode);
        WorldSynchronizer& guest = *fixture.guest.sync;
        for (std::int32_t zone = 0; zone < 3; ++zone)
            guest.m_zoneObjects.emplace_back(fixture.guest.outfits[9 + zone], zone);
        fixture.Use(fixture.guest);
        // A client knows its player alive from the state it writes.
        Character& player = *fixture.guest.main;
        if (player.GetNetworkState() == nullptr)
            player.CreateNetworkState();
        player.WriteNetworkSnapshot(player.GetNetworkState());
        ASSERT_TRUE(player.IsAlive());
        Queue(*fixture.guest.comms, Event(35, 1, 2), 0);
        fixture.guest.Pump();
        EXPECT_EQ(guest.GetZoneObject(2), mode == 9 ? fixture.guest.outfits[11] : nullptr);
        EXPECT_EQ(guest.IsZoneMember(2, fixture.guest.main), mode == 9) << mode;
        EXPECT_EQ(guest.CountPlayersInZone(1, 2), mode == 9 ? 1 : 0) << mode;
    }
}

// The server's world takes a VIP event only about its team's VIP: another
// player's leaving keeps the VIP, and a kill scores as the VIP's only when
// the killer is its team's VIP.
TEST(WorldSynchronizerGameModes, VipEventsAboutAnotherPlayerChangeNothing)
{
    ModeMatch fixture(7);
    WorldSynchronizer& host = *fixture.host.sync;
    World& world = fixture.host.world;
    Character* vip = fixture.guestOnHost;
    Character* other = host.GetPlayer(0)->AsCharacter();
    ASSERT_EQ(world.OnMultiplayerEvent(vip, 26), 1);
    ASSERT_EQ(host.GetVIP(1), vip);

    EXPECT_EQ(world.HandleMultiplayerEvent(vip, 14, other), 0) << "team 0 has no VIP";
    EXPECT_EQ(host.GetTeamScore(0), 0);
    EXPECT_EQ(world.HandleMultiplayerEvent(other, 14, vip), 1);
    EXPECT_EQ(host.GetTeamScore(1), 1);

    host.m_matchState.players[0].SetTeam(1);
    EXPECT_EQ(world.OnMultiplayerEvent(other, 7), 0);
    EXPECT_EQ(host.GetVIP(1), vip);
    EXPECT_EQ(world.OnMultiplayerEvent(vip, 7), 1);
    EXPECT_EQ(host.GetVIP(1), nullptr);
}

// A lottery answer goes to the player's own device only; the server's own
// participant takes it at once and nothing is sent.
TEST(WorldSynchronizerGameModes, ALotteryAnswerReachesOnlyItsPlayer)
{
    ModeMatch fixture(1);
    WorldSynchronizer& host = *fixture.host.sync;
    EXPECT_TRUE(host.RequestLotteryMessage(host.GetPlayer(0), 41, 3));
    fixture.match.network.Settle();
    EXPECT_TRUE(SyncMatch::Drain(*fixture.guest.comms).empty());
    EXPECT_TRUE(host.RequestLotteryMessage(fixture.guestOnHost, 41, 3));
    EXPECT_FALSE(host.RequestLotteryMessage(fixture.guestOnHost, 42, 3));
    fixture.match.network.Settle();
    const auto messages = SyncMatch::Drain(*fixture.guest.comms);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Event(67, 1, 3));
}

// A new match puts the flags back on their bases and empties the zones
// and the VIPs; missing flag objects are logged and the rest goes on.
TEST(WorldSynchronizerGameModes, ANewMatchBringsTheModesBackToTheirStart)
{
    ModeMatch fixture(2);
    WorldSynchronizer& sync = *fixture.host.sync;
    GameObject* flag = fixture.host.objects[0];
    GameObject* base = fixture.host.objects[1];
    base->SetPosition({30.0f, 0.0f, 40.0f});
    sync.m_modeFlags[0] = flag;
    sync.m_flagBases[0] = base;
    GameObject* flagZone = AddObject(fixture.host, 914);
    sync.m_flagZones[0] = flagZone;
    sync.SetFlagHolder(0, fixture.guestOnHost);
    sync.AddZoneMember(1, fixture.guestOnHost);
    sync.SetZoneOwnerTeam(2, 1);
    sync.SetZoneProgress(1, 900);
    sync.AddConquestScore(1, 4);
    sync.SetVIP(1, fixture.guestOnHost);
    sync.StartVIPTimer(0);

    const std::string log = gametest::SyncLog([&] { sync.ResetGameModeElements(); });
    EXPECT_EQ(sync.GetFlagHolder(0), base);
    EXPECT_EQ(flag->m_ownerMP, base);
    EXPECT_EQ(flag->GetPosition(), base->GetPosition());
    EXPECT_TRUE(gametest::Contains(log, "ResetGameModeElements : no flag found for ctf team 2"));
    EXPECT_TRUE(gametest::Contains(log, "ResetGameModeElements : no flagBase found for ctf team 2"));
    EXPECT_FALSE(gametest::Contains(log, "ctf team 1"));
    EXPECT_FALSE(sync.IsZoneMember(1, fixture.guestOnHost));
    EXPECT_EQ(sync.CountPlayersInZone(1, 1), 0);
    EXPECT_EQ(sync.GetZoneOwnerTeam(2), -1);
    EXPECT_EQ(sync.GetZoneProgress(1), 0);
    EXPECT_FALSE(sync.HasPendingConquestScore());
    EXPECT_EQ(sync.GetVIP(1), nullptr);
    EXPECT_EQ(sync.m_vipTimers[0], WorldSynchronizer::kNoTimer);
    EXPECT_TRUE(gametest::Contains(log, "ResetGameModeElements : no flagZone found for ctf team 2"));
    EXPECT_EQ(flagZone->m_owner, flag) << "the server's flag zone follows its flag";
    EXPECT_TRUE(Shown(flag) && Enabled(flag)) << "the flag stands on its base";
    EXPECT_EQ(fixture.host.world.m_modeCounters[0], 30000);
    EXPECT_FALSE(fixture.host.world.m_modeFlags[0]);
}

// The mode's objects at a new match: what the mode does not play leaves
// play, the bomb of a bomb match waits at its spawn point, a flag zone
// follows its flag on the server.
TEST(WorldSynchronizerGameModes, ANewMatchTakesTheObjectsOfOtherModesOutOfPlay)
{
    struct Objects
    {
        GameObject* bomb;
        GameObject* spawn;
        GameObject* bombZone;
        GameObject* vipMarker;
        GameObject* site;
        GameObject* linkedSite;
        GameObject* flag;
        GameObject* flagZone;
        GameObject* conquestZone;
        GameObject* device;
    };
    const auto build = [](SyncPeer& peer) {
        Objects o{AddObject(peer, 887), AddObject(peer, 886), AddObject(peer, 888), AddObject(peer, 2547),
                  AddObject(peer, 889), AddObject(peer, 885), AddObject(peer, 912), AddObject(peer, 914),
                  AddObject(peer, 925), AddObject(peer, 2214)};
        o.spawn->SetPosition({5.0f, 6.0f, 7.0f});
        for (GameObject* object : {o.bomb, o.site, o.linkedSite, o.flag, o.vipMarker, o.conquestZone, o.device})
            object->m_flags |= GameObject::kFlagEnabled | GameObject::kFlagVisible;
        peer.sync->CollectGameModeObjects();
        return o;
    };
    {
        ModeMatch fixture(1);
        gametest::RecordingSoundManager::Get().Reset();
        const Objects o = build(fixture.host);
        fixture.host.sync->m_waitingForPlayers = false;
        CallLog::Clear();
        fixture.host.sync->ResetGameModeElements();
        EXPECT_TRUE(Called("SoundManager::StopSound 59 0"));
        EXPECT_TRUE(Called("SoundManager::StopSound 188 0"));
        for (GameObject* object : {o.bomb, o.bombZone, o.vipMarker, o.site, o.linkedSite, o.flag, o.flagZone,
                                   o.conquestZone, o.device})
            EXPECT_TRUE(object->IsInactive()) << object->m_metatype;
        EXPECT_FALSE(Shown(o.site));
        EXPECT_FALSE(Shown(o.bomb));
    }
    {
        ModeMatch fixture(6);
        const Objects o = build(fixture.host);
        WorldSynchronizer& sync = *fixture.host.sync;
        o.bomb->m_ownerMP = fixture.guestOnHost;
        sync.AddDefuser(fixture.guestOnHost);
        sync.m_waitingForPlayers = false;
        sync.ResetGameModeElements();
        EXPECT_FALSE(o.bomb->IsInactive());
        EXPECT_TRUE(Shown(o.bomb));
        EXPECT_EQ(o.bomb->m_ownerMP, nullptr);
        EXPECT_EQ(o.bomb->GetPosition(), o.spawn->GetPosition());
        EXPECT_FALSE(o.bombZone->IsInactive());
        EXPECT_EQ(sync.GetDefuserCount(), 0);
        // Waiting for players, the bomb is out of play.
        sync.m_waitingForPlayers = true;
        sync.ResetGameModeElements();
        EXPECT_TRUE(o.bomb->IsInactive());
        EXPECT_TRUE(o.bombZone->IsInactive());
    }
    {
        ModeMatch fixture(2);
        const Objects server = build(fixture.host);
        const Objects client = build(fixture.guest);
        fixture.host.sync->ResetGameModeElements();
        fixture.Use(fixture.guest);
        fixture.guest.sync->ResetGameModeElements();
        EXPECT_EQ(server.flagZone->m_owner, server.flag);
        EXPECT_NE(server.flag->m_flags & gamemodes::kFlagBombHolder, 0u);
        EXPECT_NE(client.flagZone->m_owner, client.flag) << "flag zones are the server's";
    }
}

// The flags' holders of a capture-the-flag match do not outlive it: the
// next match, in a mode without flags, finds no holder on either peer,
// although the two held the flags differently when it ended.
TEST(WorldSynchronizerGameModes, ANewMatchWithoutFlagsLeavesNoFlagHolderOnAnyPeer)
{
    ModeMatch fixture(2, [](SyncPeer& peer) {
        peer.objects[0]->m_metatype = 912;
        peer.objects[1]->m_metatype = 910;
    });
    WorldSynchronizer& host = *fixture.host.sync;
    WorldSynchronizer& guest = *fixture.guest.sync;
    host.SetFlagHolder(0, fixture.guestOnHost);
    host.SetFlagHolder(1, host.GetPlayer(0));
    host.SetFlagHolder(-1, host.GetPlayer(0));
    guest.SetFlagHolder(0, guest.GetPlayer(0));
    guest.SetFlagHolder(1, guest.GetPlayer(1));

    fixture.host.settings.gameMode = 1;
    host.StartNewMatch();
    fixture.Deliver();
    ASSERT_EQ(fixture.guest.settings.gameMode, 1) << "the client follows into the next match";
    for (SyncPeer* peer : {&fixture.host, &fixture.guest}) {
        const char* who = peer == &fixture.host ? "server" : "client";
        for (const std::int32_t team : {0, 1, -1})
            EXPECT_EQ(peer->sync->GetFlagHolder(team), nullptr) << who << ", team " << team;
        ASSERT_NE(peer->sync->GetFlag(0), nullptr) << who;
        EXPECT_EQ(peer->sync->GetFlag(0)->m_ownerMP, nullptr) << who;
    }
}

// The first sabotage device's health grows with the time limit and the
// players; a match without time limit reckons with 10 minutes rather than
// leave the device without health.
TEST(WorldSynchronizerGameModes, TheFirstSabotageDeviceGetsItsHealthFromTheLimitAndThePlayers)
{
    struct Case
    {
        std::int32_t minutes;
        std::int32_t players;
        std::int32_t health;
    };
    for (const Case& c : {Case{5, 12, 4000}, Case{2, 4, 533}, Case{0, 12, 8000}}) {
        ModeMatch fixture(5);
        WorldSynchronizer& sync = *fixture.host.sync;
        fixture.host.settings.timeLimit = c.minutes;
        fixture.host.settings.maxPlayers = c.players;
        sync.m_sabotageDevices = {fixture.host.objects[1], fixture.host.objects[0]};
        sync.m_waitingForPlayers = false;
        sync.ResetGameModeElements();
        EXPECT_EQ(sync.GetSabotageDevice(), fixture.host.objects[1]) << c.minutes;
        EXPECT_EQ(sync.GetSabotageDeviceHealth(), c.health) << c.minutes;
        // While the server waits for players no device is armed.
        sync.m_waitingForPlayers = true;
        sync.ResetGameModeElements();
        EXPECT_EQ(sync.GetSabotageDevice(), nullptr);
    }
}

// Four devices destroyed in turn: the server arms the next inactive one
// after each, the last decides the match for team 0; a client scores each
// but arms nothing.
TEST(WorldSynchronizerGameModes, SabotageDevicesFallInTurnUntilTeamZeroWins)
{
    ModeMatch fixture(5);
    WorldSynchronizer& sync = *fixture.host.sync;
    std::vector<GameObject*> devices;
    for (const char* name : {"device_c", "device_a", "device_d", "device_b"})
        devices.push_back(AddObject(fixture.host, 2214, name));
    sync.CollectGameModeObjects();
    ASSERT_EQ(sync.GetDeviceCount(), 4);
    EXPECT_STREQ(sync.GetSabotageDeviceAt(0)->GetName(), "device_a");
    sync.m_waitingForPlayers = false;
    sync.ResetGameModeElements();
    ASSERT_EQ(sync.GetSabotageDevice(), sync.GetSabotageDeviceAt(0));
    gametest::RecordingSoundManager::Get().Reset();
    CallLog::Clear();
    for (std::int32_t down = 0; down < 4; ++down) {
        GameObject* device = sync.GetSabotageDeviceAt(down);
        device->Deactivate(0);
        sync.OnSabotageDeviceDestroyed(device);
        EXPECT_EQ(sync.m_matchState.teamScores[0], down + 1);
        if (down < 3) {
            EXPECT_EQ(sync.GetSabotageDevice(), sync.GetSabotageDeviceAt(down + 1)) << down;
            EXPECT_FALSE(sync.GetSabotageDeviceAt(down + 1)->IsInactive()) << down;
            EXPECT_FALSE(sync.IsMatchDecided()) << down;
        }
    }
    EXPECT_TRUE(sync.IsMatchDecided());
    EXPECT_TRUE(Called("SoundManager::PlaySoundEx 7597 2D"));
    // An object that is no device of the match scores nothing.
    sync.OnSabotageDeviceDestroyed(fixture.host.objects[0]);
    sync.OnSabotageDeviceDestroyed(nullptr);
    EXPECT_EQ(sync.m_matchState.teamScores[0], 4);
    EXPECT_TRUE(sync.IsWinner(sync.GetPlayer(0)));
    EXPECT_FALSE(sync.IsWinner(sync.GetPlayer(1)));

    WorldSynchronizer& client = *fixture.guest.sync;
    fixture.Use(fixture.guest);
    GameObject* device = AddObject(fixture.guest, 2214, "device_a");
    GameObject* next = AddObject(fixture.guest, 2214, "device_b");
    client.CollectGameModeObjects();
    next->Deactivate(0);
    client.OnSabotageDeviceDestroyed(device);
    EXPECT_EQ(client.m_matchState.teamScores[0], 1);
    EXPECT_TRUE(next->IsInactive());
    EXPECT_FALSE(client.IsMatchDecided());
}

// The devices stand with the side of each peer's own player: the host
// (team 0) attacks them, the guest (team 1) defends them. A device brought
// down on the server goes down on the client too, and both stop every
// device's alarm.
TEST(WorldSynchronizerGameModes, SabotageDevicesTakeTheLocalSideAndAFallenOneStopsTheAlarms)
{
    ModeMatch fixture(5);
    for (SyncPeer* peer : {&fixture.host, &fixture.guest}) {
        for (const char* name : {"device_a", "device_b"})
            AddObject(*peer, 2214, name);
        fixture.Use(*peer);
        peer->sync->CollectGameModeObjects();
        peer->sync->m_waitingForPlayers = false;
        peer->sync->ResetGameModeElements();
    }
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fixture.host.sync->GetSabotageDeviceAt(i)->m_matchFaction, 2);
        EXPECT_EQ(fixture.guest.sync->GetSabotageDeviceAt(i)->m_matchFaction, 1);
    }
    fixture.Use(fixture.host);
    GameObject* device = fixture.host.sync->GetSabotageDevice();
    ASSERT_NE(device, nullptr);
    fixture.host.sync->GetPlayer(0)->AsCharacter()->m_team = 0;
    CallLog::Clear();
    EXPECT_EQ(fixture.host.world.HandleMultiplayerEvent(fixture.host.main, gamemodes::kSabotageCompleted, device), 1);
    EXPECT_EQ(std::count(CallLog::Calls().begin(), CallLog::Calls().end(), "SoundManager::StopSound 239 0"), 2);
    CallLog::Clear();
    fixture.Deliver();
    EXPECT_EQ(fixture.guest.sync->m_matchState.teamScores[0], 1) << "the client saw the device fall";
    EXPECT_EQ(std::count(CallLog::Calls().begin(), CallLog::Calls().end(), "SoundManager::StopSound 239 0"), 2);
}

// Site markers are shown one at a time, each with the marker it links; an
// index outside the markers clears the current site.
TEST(WorldSynchronizerGameModes, SiteMarkersAreShownOneAtATimeWithTheirLinkedMarker)
{
    ModeMatch fixture(6);
    WorldSynchronizer& sync = *fixture.host.sync;
    GameObject* sites[] = {AddObject(fixture.host, 889), AddObject(fixture.host, 889)};
    GameObject* linked[] = {AddObject(fixture.host, 885), AddObject(fixture.host, 885)};
    sync.CollectGameModeObjects();
    for (std::int32_t i = 0; i < 2; ++i)
        sites[i]->m_linkedObject = linked[i];
    EXPECT_EQ(sync.GetCurrentSiteIndex(), -1);
    sync.SetCurrentSiteIndex(1);
    EXPECT_EQ(sync.GetCurrentSiteIndex(), 1);
    EXPECT_TRUE(Shown(sites[1]) && Enabled(sites[1]) && !sites[1]->IsInactive());
    EXPECT_TRUE(Shown(linked[1]) && Enabled(linked[1]));
    EXPECT_FALSE(Shown(sites[0]) || Shown(linked[0]));
    sync.SetCurrentSiteIndex(0);
    EXPECT_TRUE(Shown(sites[0]) && Shown(linked[0]));
    EXPECT_FALSE(Shown(sites[1]) || Shown(linked[1])) << "one at a time";
    // A new match hides the current site; naming it again shows it.
    sync.ResetGameModeElements();
    EXPECT_FALSE(Shown(sites[0]));
    sync.SetCurrentSiteIndex(0);
    EXPECT_TRUE(Shown(sites[0]));
    EXPECT_TRUE(Shown(linked[0]));
    EXPECT_EQ(sites[0]->GetLinkedObject(), linked[0]);
    for (const std::int32_t outside : {-1, 2}) {
        sync.SetCurrentSiteIndex(outside);
        EXPECT_EQ(sync.GetCurrentSiteIndex(), -1) << outside;
        EXPECT_FALSE(Shown(sites[0]) || Shown(sites[1])) << outside;
    }
}

// The zone followers follow, on the server, the zones of the set the mode
// plays, follower i zone i; outside the conquest modes they leave play; a
// client leaves them to the server.
TEST(WorldSynchronizerGameModes, ZoneFollowersFollowTheZonesOfTheModesSet)
{
    for (const std::int32_t mode : {1, 4, 9}) {
        SCOPED_TRACE(mode);
        ModeMatch fixture(mode);
        struct Level
        {
            std::vector<GameObject*> zones[2];
            std::vector<GameObject*> followers;
        };
        const auto build = [&](SyncPeer& peer) {
            Level level;
            for (std::int32_t i = 0; i < 3; ++i) {
                level.zones[0].push_back(AddObject(peer, 925));
                level.zones[1].push_back(AddObject(peer, 2549));
                level.followers.push_back(AddObject(peer, 926));
            }
            for (GameObject* follower : level.followers)
                follower->m_flags |= GameObject::kFlagEnabled;
            fixture.Use(peer);
            peer.sync->CollectGameModeObjects();
            peer.sync->ResetGameModeElements();
            return level;
        };
        const Level server = build(fixture.host);
        const Level client = build(fixture.guest);
        for (std::int32_t i = 0; i < 3; ++i) {
            GameObject* follower = server.followers[static_cast<std::size_t>(i)];
            if (mode == 1) {
                EXPECT_TRUE(follower->IsInactive()) << i;
                continue;
            }
            GameObject* zone = server.zones[mode == 4 ? 0 : 1][static_cast<std::size_t>(i)];
            EXPECT_EQ(follower->m_owner, zone) << i;
            EXPECT_FALSE(follower->IsInactive()) << i;
            EXPECT_NE(zone->m_flags & gamemodes::kFlagBombHolder, 0u) << i;
            EXPECT_EQ(client.followers[static_cast<std::size_t>(i)]->m_owner, nullptr) << i;
        }
    }
}

// A tracked object with life left is spotted while an active enemy of its
// holder with the spotting perk stands within 800 units of it; the flag
// follows every frame.
TEST(WorldSynchronizerGameModes, AnObjectIsSpottedWhileANearEnemyHasThePerk)
{
    ModeMatch fixture(1);
    WorldSynchronizer& sync = *fixture.host.sync;
    Character* spotter = sync.GetPlayer(0)->AsCharacter();
    Character* holder = fixture.guestOnHost;
    holder->m_team = 1;
    fixture.host.world.m_isMultiplayer = true;
    GameObject* mine = AddObject(fixture.host, 1324);
    AddObject(fixture.host, 925);
    sync.CollectGameModeObjects();
    std::int32_t count = 0;
    ASSERT_EQ(sync.GetTrackedObjects(count)[0], mine);
    ASSERT_EQ(count, 1) << "only the tracked types";

    struct Row
    {
        const char* what;
        void (*change)(Character& spotter, Character& holder, GameObject& mine);
        bool spotted;
    };
    const Row rows[] = {
        {"a near enemy with the perk", [](Character&, Character&, GameObject&) {}, true},
        {"no perk", [](Character& s, Character&, GameObject&) { s.perks = PerkSet(64); }, false},
        {"800 units away", [](Character& s, Character&, GameObject&) { s.m_position.X = 800.0f; }, false},
        {"an inactive enemy",
         [](Character& s, Character&, GameObject&) { s.m_runtimeFlags |= GameObject::kRuntimeInactive; }, false},
        {"an ally", [](Character& s, Character&, GameObject&) { s.m_team = 1; }, false},
        {"no holder", [](Character&, Character&, GameObject& m) { m.m_ownerMP = nullptr; }, false},
        {"an inactive object", [](Character&, Character&, GameObject& m) { m.Deactivate(0); }, false},
        {"an object without life left", [](Character&, Character&, GameObject& m) { m.m_lifeTime = 0; }, false},
    };
    for (const Row& row : rows) {
        mine->Reset();
        mine->m_lifeTime = 100;
        mine->m_flags |= GameObject::kFlagEnabled;
        mine->m_ownerMP = holder;
        mine->m_position = {0.0f, 0.0f, 0.0f};
        spotter->m_position = {799.0f, 0.0f, 0.0f};
        spotter->m_team = 0;
        spotter->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
        spotter->perks = PerkSet(64);
        spotter->perks.AddPerk(GameObject::kPerkReveal);
        row.change(*spotter, *holder, *mine);
        fixture.host.Pump();
        EXPECT_EQ(mine->m_spottedByEnemy, row.spotted) << row.what;
    }
}

TEST(WorldSynchronizerGameModes, TheBombScoresForTeamZeroOnlyWhilePlayRuns)
{
    ModeMatch fixture(6);
    WorldSynchronizer& sync = *fixture.host.sync;
    // A bomb match ends with its first point.
    EXPECT_TRUE(sync.OnBombScored());
    EXPECT_EQ(sync.m_matchState.teamScores[0], 1);
    EXPECT_TRUE(sync.OnBombScored());
    EXPECT_EQ(sync.m_matchState.teamScores[0], 1) << "no point once the match is over";
}

// The lists readers outside the modes take: spawn points and the objects a
// respawn clears, each bounded.
TEST(WorldSynchronizerGameModes, SetUpCollectsSpawnPointsAndRespawnClearedObjects)
{
    ModeMatch fixture(1);
    WorldSynchronizer& sync = *fixture.host.sync;
    for (const std::int32_t type : {923, 909, 470, 471, 2219, 944, 1485})
        AddObject(fixture.host, type);
    for (const std::int32_t type : {2340, 2344, 2349, 2351, 2354, 2360, 2362, 2363})
        AddObject(fixture.host, type);
    for (const std::int32_t type : {2345, 2352, 2361, 922})
        AddObject(fixture.host, type);
    sync.CollectGameModeObjects();
    std::int32_t count = 0;
    sync.GetSpawnPoints(count);
    EXPECT_EQ(count, 7);
    GameObject* const* cleared = sync.GetRespawnClearedObjects(count);
    ASSERT_EQ(count, 8);
    EXPECT_EQ(cleared[0]->m_metatype, 2340);
    for (std::int32_t i = 0; i < 70; ++i)
        AddObject(fixture.host, 923);
    for (std::int32_t i = 0; i < 40; ++i)
        AddObject(fixture.host, 2341);
    sync.CollectGameModeObjects();
    sync.GetSpawnPoints(count);
    EXPECT_EQ(count, WorldSynchronizer::kMaxSpawnPoints);
    sync.GetRespawnClearedObjects(count);
    EXPECT_EQ(count, WorldSynchronizer::kMaxRespawnClearedObjects);
}

// ---- What the receivers refuse.

TEST(WorldSynchronizerGameModes, ScoreAndEventMessagesFromWhoMayNotSendThemChangeNothing)
{
    struct Case
    {
        const char* what;
        bool atServer;
        std::uint8_t device;
        Bytes message;
        bool changes;
        std::int32_t mode = 2;
    };
    const std::vector<Case> cases = {
        {"a zone captured, from the server", false, 0, CaptureZone(0, kLater, 1, 1), true},
        {"a zone captured, from a client", true, 0, CaptureZone(0, kLater, 1, 1), false},
        {"a zone captured, from another client's device", false, 1, CaptureZone(0, kLater, 1, 1), false},
        {"a zone of another match", false, 0, CaptureZone(3, kLater, 1, 1), false},
        {"a zone of an older match state", false, 0, CaptureZone(0, -1, 1, 1), false},
        {"a zone captured by team 2", false, 0, CaptureZone(0, kLater, 2, 1), false},
        {"zone 3", false, 0, CaptureZone(0, kLater, 1, 3), false},
        {"a cut zone message", false, 0, Cut(CaptureZone(0, kLater, 1, 1)), false},
        {"conquest points, from the server", false, 0, ConquestScore(0, kLater, 0x02, 0x81), true},
        {"conquest points, at the server", true, 0, ConquestScore(0, kLater, 0x02, 0x81), false},
        {"conquest points of another match", false, 0, ConquestScore(1, kLater, 0x02, 0x81), false},
        {"conquest points of an older match state", false, 0, ConquestScore(0, -1, 0x02, 0x81), false},
        {"cut conquest points", false, 0, Cut(ConquestScore(0, kLater, 0x02, 0x81)), false},
        {"hill points 0x85, from the server", false, 0, HillScore(0, 1, 0x85), true},
        {"hill points, from a client", true, 0, HillScore(0, 1, 0x85), false},
        {"hill points of another match", false, 0, HillScore(7, 1, 0x85), false},
        // The flag, zone and VIP events are the server's world's to raise.
        {"a flag brought home, from the sender's own character", true, 0, Event(33, 1, -1), false},
        {"a flag brought home, naming the host's character", true, 0, Event(33, 0, -1), false},
        {"a flag brought home, naming nobody", true, 0, Event(33, 0xFF, -1), false},
        {"a cut event", true, 0, Cut(Event(33, 1, -1)), false},
        {"a lottery result from a client", true, 0, Event(67, 1, 3), false},
        {"a lottery request at a client", false, 0, Event(66, 1, -1), false},
        {"a lottery request naming the host's character", true, 0, Event(66, 0, -1), false},
        {"a zone entered, from the sender's own character", true, 0, Event(35, 1, 0), false, 4},
        {"its VIP leaving, from the VIP itself", true, 0, Event(40, 1, -1), false, 7},
        {"a kill by its own team's VIP, from the VIP itself", true, 0, Event(39, 1, 1), false, 7},
    };
    for (const Case& c : cases) {
        ModeMatch fixture(c.mode);
        SyncPeer& peer = c.atServer ? fixture.host : fixture.guest;
        WorldSynchronizer& sync = *peer.sync;
        // On the server each side carries the other's flag: either would
        // score by bringing it home.
        WorldSynchronizer& host = *fixture.host.sync;
        host.m_modeFlags[0] = fixture.host.objects[0];
        host.m_flagBases[0] = fixture.host.objects[1];
        host.m_flagHolders[0] = fixture.guestOnHost;
        host.m_modeFlags[1] = fixture.host.outfits[10];
        host.m_flagBases[1] = fixture.host.outfits[11];
        host.m_flagHolders[1] = fixture.host.main;
        // The client's player is team 1's VIP on both sides.
        host.SetVIP(1, fixture.guestOnHost);
        fixture.guest.sync->SetVIP(1, fixture.guest.main);
        for (std::int32_t zone = 0; zone < 3; ++zone)
            host.m_zoneObjects.emplace_back(fixture.host.outfits[9 + zone], zone);
        CallLog::Clear();
        const auto state = [&] {
            std::string text = std::to_string(sync.GetTeamScore(0)) + " " + std::to_string(sync.GetTeamScore(1));
            for (std::int32_t zone = 0; zone < 3; ++zone)
                text += " " + std::to_string(sync.GetZoneOwnerTeam(zone)) + "/" +
                        std::to_string(sync.CountPlayersInZone(1, zone));
            for (std::int32_t team = 0; team < 2; ++team)
                text += " vip " + std::to_string(sync.GetNetworkId(sync.GetVIP(team)));
            return text;
        };
        const std::string before = state();
        fixture.Use(peer);
        Queue(*peer.comms, c.message, c.device);
        peer.Pump();
        EXPECT_EQ(state() != before, c.changes) << c.what << ": " << state();
    }
}

} // namespace
