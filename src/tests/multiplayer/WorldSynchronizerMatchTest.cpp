// The match flow: the match-state record and message, stale states, the
// clocks of new matches, kill accounting, ties, the next-map vote and the
// match host's requests.

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "progression/MatchPlayerStats.h"
#include "multiplayer/MatchState.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "shell/ProgressBar.h"
#include "support/CallLog.h"
#include "support/LevelKitPlacement.h"
#include "world/GameModes.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "support/SyncModeMatch.h"
#include "support/SyncPeers.h"

namespace {

using gametest::SyncMatch;
using gametest::SyncPeer;
using gametest::Contains;
using gametest::Occurrences;
using gametest::Queue;
using Bytes = std::vector<std::uint8_t>;

// The cast turns the raw 32 bits back into a signed number, so a field sent as -1 compares equal
// to -1 and not to 4294967295.
std::int32_t ReadS32(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::int32_t>(gametest::ReadLE32(bytes, at));
}

// Each field is set alone on a blank record and then looked up bit by bit, so a wrong offset or
// width shows up as a stray bit even when setter and getter agree with each other. The rows cover
// bits 0 to 70 without a gap (0+12, 12+2, 14+18, 32+10, 42+11, 53+11, 64+2, 66+5); bit 71 belongs
// to no field.
TEST(MatchPlayerStats, FieldsKeepTheirBitsAndBit71)
{
    // Pointers to members let one loop drive every setter and getter pair. The bit and width
    // columns state the layout independently of the class, so a change to the packing has to be
    // made here too.
    struct Field
    {
        const char* name;
        void (MatchPlayerStats::*set)(std::int32_t);
        std::int32_t (MatchPlayerStats::*get)() const;
        std::int32_t bit;
        std::int32_t width;
        std::int32_t value;
    };
    // The values sit where a sign mistake would show. 1023 and 2047 fill their 10 and 11 bits and
    // would read as -1 if those fields were signed; 1500 is above 1023, so it would turn negative
    // in a signed 11-bit field. Kills, team, score and outfit are signed and get negative values.
    const Field fields[] = {
        {"kills", &MatchPlayerStats::SetKills, &MatchPlayerStats::GetKills, 0, 12, -3},
        {"team", &MatchPlayerStats::SetTeam, &MatchPlayerStats::GetTeam, 12, 2, -1},
        {"score", &MatchPlayerStats::SetScore, &MatchPlayerStats::GetScore, 14, 18, -70000},
        {"objective", &MatchPlayerStats::SetObjectivePoints, &MatchPlayerStats::GetObjectivePoints, 32, 10, 1023},
        {"deaths", &MatchPlayerStats::SetDeaths, &MatchPlayerStats::GetDeaths, 42, 11, 2047},
        {"headshots", &MatchPlayerStats::SetHeadshots, &MatchPlayerStats::GetHeadshots, 53, 11, 1500},
        {"connection", &MatchPlayerStats::SetConnection, &MatchPlayerStats::GetConnection, 64, 2, 1},
        {"outfit", &MatchPlayerStats::SetOutfit, &MatchPlayerStats::GetOutfit, 66, 5, -1},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        // The bit loop relies on a new record being all zero bits. That differs from a cleared
        // one, whose team reads -1 and therefore has bits 12 and 13 set.
        MatchPlayerStats line;
        // Bit 71 is the top bit of the ninth byte (8 * 8 + 7). It is set before the setter runs,
        // so a setter that rewrites the whole byte, as connection or outfit might, would be caught
        // losing it.
        line.bytes[8] = 0x80;
        (line.*field.set)(field.value);
        EXPECT_EQ(field.value, (line.*field.get)());
        // Only the field's own bits (and the kept bit 71) are set.
        for (std::int32_t bit = 0; bit < 72; ++bit) {
            // Bits are counted from the lowest bit of each byte upwards: bit 14, where the score
            // starts, is bit 6 of byte 1.
            const bool set = (line.bytes[bit / 8] >> (bit % 8) & 1) != 0;
            const bool inside = bit >= field.bit && bit < field.bit + field.width;
            if (!inside && bit != 71) {
                EXPECT_FALSE(set) << bit;
            }
        }
        EXPECT_EQ(0x80, line.bytes[8] & 0x80);
        // Clearing resets the team to -1, meaning no team, and not to 0, which is a real team. It
        // has to leave bit 71 alone just as the setters do.
        line.Clear();
        EXPECT_EQ(-1, line.GetTeam());
        EXPECT_EQ(0, line.GetKills());
        EXPECT_EQ(0x80, line.bytes[8] & 0x80) << "kept by every writer";
    }
    MatchPlayerStats wide;
    // 2048 is 0x800, which in twelve bits is the sign bit alone, so it reads back as -2048. The
    // largest kill count that survives is 2047.
    wide.SetKills(2048);
    EXPECT_EQ(-2048, wide.GetKills()) << "twelve signed bits";
}

// Pins the wire layout byte by byte: message id at 0, match id at 1, sequence at 5, match state
// from 9, vote from 131, proposed world at 135, game mode at 139, then the byte that opens the
// player records and 22 bytes for each occupied slot.
TEST(WorldSynchronizerMatchState, TheMessageCarriesIdsStateVoteModeAndRecords)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    WorldSynchronizer& sync = host.Make();
    // The match id and the sequence get different values, so that swapping the two would fail the
    // checks at offsets 1 and 5.
    host.settings.leadingValue = 3;
    host.settings.secondValue = 6;
    host.settings.gameMode = 1;
    // A negative score shows that the sign of the team scores survives the trip through the
    // message.
    sync.m_matchState.teamScores[1] = -2;
    sync.m_matchState.clock = 12345;
    sync.m_nextMatchVote.Set(0, 2);
    sync.m_nextMatchVote.m_worldId = 1;
    // The new player joins slot 1 on team 1. With slot 0 already occupied the message holds two
    // records.
    sync.SpawnPlayer(1, false, 1);
    sync.SendSyncMatchState(255);
    match.network.Settle();
    // The message is taken from the client's queue as raw bytes. No synchronizer was made for that
    // client, so nothing else consumes it.
    const auto messages = SyncMatch::Drain(*match.clients[0]->comms);
    ASSERT_EQ(1u, messages.size());
    const Bytes& m = messages[0];
    // 141 fixed bytes plus two records of 22 make 185. This stops the test before the reads at
    // fixed offsets below, which would otherwise run past a shorter message.
    ASSERT_EQ(141u + 2 * 22, m.size()) << "two occupied slots";
    EXPECT_EQ(3, m[0]);
    EXPECT_EQ(3, ReadS32(m, 1));
    EXPECT_EQ(7, ReadS32(m, 5)) << "the sequence grows before every message";
    // Reading the state back with its own reader checks the start offset 9 and the pair of writer
    // and reader together.
    MatchState state;
    state.Read(m.data() + 9);
    EXPECT_EQ(-2, state.teamScores[1]);
    EXPECT_EQ(12345, state.clock);
    EXPECT_EQ(1, state.players[1].GetTeam());
    EXPECT_EQ(68, m[130]);
    // Slot 0's vote takes the lowest two bits of the packed votes, so the 2 set above shows up
    // under the mask 3.
    EXPECT_EQ(2u, m[131] & 3u);
    EXPECT_EQ(1, ReadS32(m, 135));
    EXPECT_EQ(1, m[139]);
    EXPECT_EQ(2, m[140]);
    // Each record starts with its slot number, and the records follow in slot order 22 bytes
    // apart: slot 0 at 141, slot 1 at 163.
    EXPECT_EQ(0, m[141]);
    EXPECT_EQ(1, m[141 + 22]);
}

// One captured message is delivered several times with small changes, to find where the client
// draws the line: an equal sequence is applied, a lower one is dropped, and so is a message from a
// match with a lower id than the client's.
TEST(WorldSynchronizerMatchState, AnOlderStateIsIgnoredAndTheSameSequenceIsTakenTwice)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    match.MakeAll();
    // Sending raises this to 5 before it is written, so the guest should end up with 5 and a copy
    // patched to 4 counts as older.
    host.settings.secondValue = 4;
    // The current context is shared by all peers of the test, so it is pointed at the host before
    // the host's synchronizer is called directly.
    SyncContext::SetCurrent(&host);
    host.sync->m_matchState.teamScores[0] = 3;
    host.sync->SendSyncMatchState(255);
    match.network.Settle();
    // Draining takes the message away before the guest handles it, so that the deliveries below
    // are the only ones it sees.
    auto sent = SyncMatch::Drain(*guest.comms);
    ASSERT_EQ(1u, sent.size());
    Bytes state = sent[0];
    // Queues the bytes as if they had just arrived and returns what the guest logs while handling
    // them. The log is how the test tells an ignored message from an applied one.
    auto deliver = [&](const Bytes& bytes) {
        guest.comms->PutCustomMessageInQueue(const_cast<std::uint8_t*>(bytes.data()),
                                             static_cast<std::uint32_t>(bytes.size()), 0);
        return gametest::SyncLog([&] { guest.Pump(); });
    };
    const std::string ignore = "IGNORE PACKET !+!+!+!+!+!+!+!+!+!+!+!+!+!+!+!+!=============================";
    EXPECT_FALSE(Contains(deliver(state), ignore));
    EXPECT_EQ(3, guest.sync->GetTeamScore(0));
    EXPECT_EQ(5, guest.settings.secondValue);
    EXPECT_FALSE(Contains(deliver(state), ignore)) << "the same sequence again";
    Bytes older = state;
    // Offset 5 is the low byte of the sequence; lowering it from 5 to 4 makes the message older
    // than the state the guest already holds.
    older[5] = 4;
    EXPECT_TRUE(Contains(deliver(older), ignore));
    // Moving the guest to match 1 makes the captured message, with its lower match id, one of an
    // earlier match. Its sequence is still equal, so the match id alone decides here.
    guest.settings.leadingValue = 1;
    EXPECT_TRUE(Contains(deliver(state), ignore)) << "an earlier match";
    // 40 bytes end inside the match state. The message still names the earlier match, yet the log
    // reports its length, so the length is checked for such messages as well.
    state.resize(40);
    EXPECT_TRUE(Contains(deliver(state), "DecodeSyncMatchState: short message dropped"));
}

// In mode 4 a 39-byte block stands between the game mode and the player records, which therefore
// start 39 bytes later than in mode 1. Sender and receiver must agree on that size, or the records
// are read from the wrong place.
TEST(WorldSynchronizerMatchState, TheZoneModesCarryTheirBlockBeforeTheRecords)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    // Both peers get the mode before their synchronizers are made, since each works out from its
    // own settings whether a block is there to write or read.
    host.settings.gameMode = guest.settings.gameMode = 4;
    match.MakeAll();
    // After this exchange the host knows both players, which gives the two records counted below.
    match.Exchange();
    SyncContext::SetCurrent(&host);
    host.sync->m_zoneCapture[1][2] = 77;
    host.sync->SetZoneOwnerTeam(1, 1);
    host.sync->m_zoneTimeValues[0] = 5000;
    host.sync->SendSyncMatchState(255);
    match.network.Settle();
    const auto sent = SyncMatch::Drain(*guest.comms);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(140u + 39 + 1 + 2 * 22, sent[0].size());
    // The byte that opens the records comes directly after the block, so finding it at 179 proves
    // the block's length and not just the total size.
    EXPECT_EQ(WorldSynchronizer::kSyncPlayerInfo, sent[0][140 + 39]);
    gametest::Queue(*guest.comms, sent[0]);
    guest.Pump();
    EXPECT_EQ(77, guest.sync->m_zoneCapture[1][2]);
    EXPECT_EQ(1, guest.sync->GetZoneOwnerTeam(1));
    // Zone 0 was never given an owner, and it must arrive as -1 and not as team 0.
    EXPECT_EQ(-1, guest.sync->GetZoneOwnerTeam(0));
    EXPECT_EQ(5000, guest.sync->m_zoneTimeValues[0]);
    EXPECT_NE(nullptr, guest.sync->GetPlayer(0)) << "the records behind the block";
}

// A bomb match between a server and a client, each level with its bomb
// and one bomb zone.
struct BombMatch
{
    BombMatch()
    {
        // The mode is set on both peers before anything is made or exchanged, so that the first
        // messages already belong to a bomb match.
        host.settings.gameMode = guest.settings.gameMode = 6;
        match.MakeAll();
        match.Exchange();
        for (SyncPeer* peer : {&host, &guest}) {
            // Both peers use the same places in their object lists, objects[0] for the bomb and
            // objects[1] for the only zone. A zone index in a message therefore means the matching
            // object on either side.
            peer->sync->m_bomb = peer->objects[0];
            peer->sync->m_bombZones = {peer->objects[1]};
        }
    }
    // The references below bind into this member, so it has to stay declared before them.
    SyncMatch match{1};
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
};

// The block's length depends on the bomb's state, so the place of the records behind it changes
// too. Every row is sent whole and also cut by one byte.
TEST(WorldSynchronizerMatchState, TheBombModeCarriesWhereTheBombIsBeforeTheRecords)
{
    enum Where { kCarried, kPlanted, kDropped };
    struct Row
    {
        Where where;
        std::size_t blockSize;
    };
    // Two bytes, the zone and the state, open every block and 8 bytes close it. Between them lie 1
    // byte for the carrier, 12 for the holding zone and its timer (1 + 11), or 12 for a position
    // of three floats. That gives 11, 22 and 22 bytes.
    const Row rows[] = {{kCarried, 2 + 1 + 8}, {kPlanted, 2 + 12 + 8}, {kDropped, 2 + 12 + 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        BombMatch bombMatch;
        SyncMatch& match = bombMatch.match;
        SyncPeer& host = bombMatch.host;
        SyncPeer& guest = bombMatch.guest;
        for (SyncPeer* peer : {&host, &guest})
            peer->objects[1]->SetPosition({4.0f, 5.0f, 6.0f});
        WorldSynchronizer& sync = *host.sync;
        GameObject* guestOnHost = sync.GetPlayer(1);
        ASSERT_NE(nullptr, guestOnHost);
        // The state sent follows from the bomb's owner: a player makes it carried, a bomb zone
        // makes it planted, and no owner at all makes it dropped.
        if (row.where == kCarried)
            sync.SetBombOwner(guestOnHost);
        else if (row.where == kPlanted)
            sync.SetBombOwner(host.objects[1]);
        else
            host.objects[0]->SetPosition({10.0f, 2.0f, -3.0f});
        // The guest has slot 1, so this becomes bit 1 of the defuse bits. They sit in the closing
        // part, so they also show whether the block was read to its end.
        sync.AddDefuser(guestOnHost);
        SyncContext::SetCurrent(&host);
        sync.SendSyncMatchState(255);
        match.network.Settle();
        const auto sent = SyncMatch::Drain(*guest.comms);
        ASSERT_EQ(1u, sent.size());
        ASSERT_EQ(140u + row.blockSize + 1 + 2 * 22, sent[0].size());
        EXPECT_EQ(WorldSynchronizer::kSyncPlayerInfo, sent[0][140 + row.blockSize]);

        // A block cut short applies nothing and leaves the records unread.
        Bytes cut(sent[0].begin(), sent[0].begin() + static_cast<std::ptrdiff_t>(140 + row.blockSize - 1));
        // The cut message goes first, while the guest's bits are still 0; after a good message a
        // partial read would go unnoticed.
        gametest::Queue(*guest.comms, cut);
        EXPECT_TRUE(Contains(gametest::SyncLog([&] { guest.Pump(); }), "DecodeBombBlock"));
        EXPECT_EQ(0, guest.sync->m_defuseZoneBits);

        gametest::Queue(*guest.comms, sent[0]);
        guest.Pump();
        WorldSynchronizer& copy = *guest.sync;
        if (row.where == kCarried) {
            // The host names its own copy of the guest's player. On the guest the same player is
            // its main object, so the carrier has to be looked up there anew.
            EXPECT_EQ(guest.main, copy.GetBombOwner()) << "the guest carries it";
        } else if (row.where == kPlanted) {
            EXPECT_EQ(guest.objects[1], copy.GetBombOwner());
            // The planted bomb takes the place of the guest's own zone, which was put at X 4
            // above.
            EXPECT_EQ(4.0f, guest.objects[0]->GetPosition().X);
        } else {
            EXPECT_EQ(nullptr, copy.GetBombOwner());
            EXPECT_EQ(-3.0f, guest.objects[0]->GetPosition().Z);
        }
        // Slot 1 gives 1 << 1 = 2, the same value in all three states, because the closing part
        // does not depend on where the bomb is.
        EXPECT_EQ(1u << 1, copy.m_defuseZoneBits);
        EXPECT_NE(nullptr, copy.GetPlayer(0)) << "the records behind the block";
    }
}

// The block's defuse-zone bits are the client's defusers: a client that
// missed the start of a defuse (it joined afterwards) holds the server's
// defuser, and one that missed its end holds none.
TEST(WorldSynchronizerMatchState, TheBombBlockBringsTheServersDefusersToTheClient)
{
    BombMatch bombMatch;
    SyncPeer& host = bombMatch.host;
    SyncPeer& guest = bombMatch.guest;
    WorldSynchronizer& sync = *host.sync;
    GameObject* guestOnHost = sync.GetPlayer(1);
    ASSERT_NE(nullptr, guestOnHost);
    sync.SetBombOwner(host.objects[1]);
    // Both rounds run on the same match. The second needs the defuser left by the first, as
    // removing one that never arrived would prove nothing.
    for (const bool defusing : {true, false}) {
        SCOPED_TRACE(defusing);
        if (defusing)
            sync.AddDefuser(guestOnHost);
        else
            sync.RemoveDefuser(guestOnHost);
        // The guest was pumped in the round before, so the host is made current again before it
        // sends.
        SyncContext::SetCurrent(&host);
        sync.SendSyncMatchState(255);
        bombMatch.match.network.Settle();
        guest.Pump();
        EXPECT_EQ(defusing, guest.sync->IsDefuser(guest.main));
        // The count is checked beside the single player, so that a defuser added twice or left
        // behind would be noticed.
        EXPECT_EQ(defusing ? 1 : 0, guest.sync->GetDefuserCount());
    }
}

// A planted bomb's block carries the server's HUD bomb timer, which the
// client's bar takes: running, stopped or hidden. A block naming no bomb
// zone of the client's level as the bomb's holder leaves its bar alone.
// The extra part names the current site marker.
TEST(WorldSynchronizerMatchState, APlantedBombBringsTheServersBombTimerToTheClientsBar)
{
    // The unknown-zone case sets up the same stopped and shown timer as the stopped case. It
    // differs only in the one byte patched before delivery.
    enum Timer { kRunning, kStopped, kHidden, kUnknownZone };
    for (const Timer timer : {kRunning, kStopped, kHidden, kUnknownZone}) {
        SCOPED_TRACE(timer);
        BombMatch bombMatch;
        SyncMatch& match = bombMatch.match;
        SyncPeer& host = bombMatch.host;
        SyncPeer& guest = bombMatch.guest;
        for (SyncPeer* peer : {&host, &guest})
            for (const char* name : {"SiteA", "SiteB"})
                peer->sync->m_siteMarkers.push_back(gametest::AddToLevel(
                    peer->world, gametest::MakePooledObject(name, 889, nullptr, &peer->world)));
        host.sync->SetBombOwner(host.objects[1]);
        // Index 1 is the second marker, so the value in the message cannot be mistaken for a zero
        // default.
        host.sync->SetCurrentSiteIndex(1);
        ProgressBar& sent = host.bombTimer;
        sent.SetTotal(120000);
        // The arguments are the total, the value to start from and the reversed flag: a 120-second
        // bar at 30 seconds, running backwards.
        if (timer == kRunning) {
            sent.Start(120000, 30000, true);
        } else {
            sent.SetValue(5000);
        }
        if (timer != kHidden)
            sent.Show(ProgressBar::kBar | ProgressBar::kText);
        // The client's bar runs something else until the block arrives.
        ProgressBar& bar = guest.bombTimer;
        // Total, value and direction all differ from what the host sends, so each check below can
        // tell a value that was taken over from one left alone.
        bar.Start(9000, 100, false);
        // For the hidden case the guest's bar must be visible beforehand; otherwise its being
        // hidden at the end would show nothing.
        if (timer == kHidden)
            bar.Show(ProgressBar::kBar | ProgressBar::kText);

        SyncContext::SetCurrent(&host);
        host.sync->SendSyncMatchState(255);
        match.network.Settle();
        auto messages = SyncMatch::Drain(*guest.comms);
        ASSERT_EQ(1u, messages.size());
        Bytes& m = messages[0];
        // Zone, state, the holding zone, the 11-byte timer, then the extra
        // part: site marker, timer state and value, defuse bits.
        ASSERT_EQ(WorldSynchronizer::kSyncPlayerInfo, m[140 + 14 + 8]);
        EXPECT_EQ(1, m[140 + 14]) << "the current site marker";
        EXPECT_EQ(timer == kRunning ? 1 : 0, m[140 + 15]);
        // Byte 142 is the index of the holding zone, after the zone byte at 140 and the state at
        // 141. The guest has just zone 0, so 5 names none of its zones.
        if (timer == kUnknownZone)
            m[142] = 5;
        gametest::Queue(*guest.comms, m);
        guest.Pump();

        if (timer == kUnknownZone) {
            EXPECT_EQ(nullptr, guest.sync->GetBombOwner());
            EXPECT_TRUE(bar.IsRunning());
            EXPECT_EQ(9000, bar.GetTotal());
            continue;
        }
        EXPECT_EQ(guest.objects[1], guest.sync->GetBombOwner());
        // This holds for the hidden case too: the total and the value arrive with the block, while
        // running and direction are left out of the check there.
        EXPECT_EQ(120000, bar.GetTotal());
        // A hidden block leaves the bar's timer as it was.
        if (timer != kHidden) {
            EXPECT_EQ(timer == kRunning, bar.IsRunning());
            EXPECT_EQ(timer == kRunning, bar.IsReversed());
        }
        EXPECT_EQ(timer != kHidden, bar.IsVisible(ProgressBar::kBar | ProgressBar::kText));
        EXPECT_EQ(timer == kRunning ? 30000 : 5000, bar.GetValue());
    }
}

// A bomb match in play on both peers: the host in slot 0 (team 0), the
// guest in slot 1 (team 1), both alive; the world's bomb events reach the
// peer being pumped, and both levels lie on the navigation floor with its
// raised step.
struct BombPlay
{
    BombPlay()
    {
        // The world's rules read the mode from these game settings, while the synchronizers have
        // their own, set to 6 in BombMatch.
        gameSettings.matchSettings.gameMode = 6;
        for (SyncPeer* peer : {&host, &guest}) {
            WorldSynchronizer& sync = *peer->sync;
            // The state is set by hand on both peers, which skips the wait for players and the
            // countdown, so play is on from the first message.
            sync.m_matchState.state = MatchState::kPlaying;
            sync.m_matchState.clock = 60000;
            sync.m_waitingForPlayers = false;
            for (std::int32_t slot = 0; slot < 2; ++slot) {
                sync.m_matchState.players[slot].SetTeam(slot);
                sync.m_matchState.players[slot].SetConnection(1);
                Character* character = sync.GetPlayer(slot)->AsCharacter();
                character->health = 100.0f;
            }
            // Both worlds point at the same search, so a position settles at the same height on
            // either peer.
            peer->world.m_pathFinding = &floor.search;
        }
        Gameplay::s_instance = &gameplay;
    }
    // The worlds and the global instance point into members of this fixture. This body runs before
    // any member is destroyed, so the pointers are gone by the time their targets are.
    ~BombPlay()
    {
        for (SyncPeer* peer : {&host, &guest})
            peer->world.m_pathFinding = nullptr;
        gameplay.m_synchronizer = nullptr;
        Gameplay::s_instance = nullptr;
    }
    // The server's match state, as the client receives it.
    Bytes Send()
    {
        // Both the sync context and the gameplay's synchronizer must name the host while it sends;
        // Apply points the gameplay at the guest in turn.
        SyncContext::SetCurrent(&host);
        gameplay.m_synchronizer = host.sync.get();
        host.sync->SendSyncMatchState(255);
        bomb.match.network.Settle();
        auto sent = SyncMatch::Drain(*guest.comms);
        // An empty result means there was not exactly one message, so callers that patch bytes
        // have to check the size first.
        return sent.size() == 1 ? sent[0] : Bytes();
    }
    // The client applies a match state; what it logged out.
    std::string Apply(const Bytes& message)
    {
        gameplay.m_synchronizer = guest.sync.get();
        gametest::Queue(*guest.comms, message);
        return gametest::SyncLog([&] { guest.Pump(); });
    }
    GameObject* Bomb(SyncPeer& peer) { return peer.objects[0]; }

    GameSettings gameSettings;
    Gameplay gameplay;
    gametest::NavFloor floor;
    BombMatch bomb;
    // These copy references held by the bomb match, so they must come after it in the declaration
    // order.
    SyncPeer& host = bomb.host;
    SyncPeer& guest = bomb.guest;
};

// A model with one empty node of the name under its root.
struct NodeModel
{
    // The node is kept beside the model so that a test can compare it with the node the bomb ends
    // up attached to.
    explicit NodeModel(const char* name) : node(new zanith::scene::CEmptySceneNode(-1))
    {
        node->setName(name);
        model.m_rootNode->addChild(node);
    }
    SceneObject model{1, 0};
    zanith::scene::ISceneNode::Ptr node;
};

// The carrier the server names takes the bomb on the client: hidden when
// the carrier is the client's own player, else on its "bomb_hold" node; a
// carrier the client still counts as dead is given health 1.
TEST(WorldSynchronizerMatchBomb, TheCarrierTakesTheBombHiddenOrOnItsHoldNodeAndAlive)
{
    struct Row
    {
        const char* what;
        std::int32_t slot;
        float health;
    };
    const Row rows[] = {{"the client's own player", 1, 100.0f}, {"another player", 0, 100.0f},
                        {"a carrier still dead here", 0, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BombPlay play;
        // Both models are declared after the match and are destroyed before it, so the game
        // objects must let go of them at the end of the round.
        NodeModel hand("bomb_hold");
        SceneObject bombModel(2, 0);
        GameObject* bomb = play.Bomb(play.guest);
        Character* carrier = play.guest.sync->GetPlayer(row.slot)->AsCharacter();
        SceneObject* carrierModel = carrier->m_sceneObject;
        carrier->m_sceneObject = &hand.model;
        bomb->m_sceneObject = &bombModel;
        // The bomb starts visible, so that the hidden case has to change something.
        bomb->SetVisible(true);
        carrier->health = row.health;
        play.host.sync->SetBombOwner(play.host.sync->GetPlayer(row.slot));

        play.Apply(play.Send());
        EXPECT_EQ(carrier, play.guest.sync->GetBombOwner());
        // Besides the owner pointer, the carrier has to get the holder flag on the character
        // itself.
        EXPECT_NE(0u, carrier->m_flags & gamemodes::kFlagBombHolder);
        const bool own = row.slot == 1;
        EXPECT_EQ(!own, (bomb->m_flags & GameObject::kFlagVisible) != 0);
        // The guest's own player gets no attachment at all, even though its model has the node
        // here as well.
        EXPECT_EQ(own ? nullptr : hand.node.get(), bomb->m_attachNode);
        // A living carrier keeps its 100; only the one at 0 is raised to 1.
        EXPECT_EQ(row.health > 0.0f ? row.health : 1.0f, carrier->health);
        // Undoes the borrowed models before they go out of scope: the bomb leaves the node and
        // loses its model, and the carrier gets its own back.
        bomb->Detach();
        bomb->m_sceneObject = nullptr;
        carrier->m_sceneObject = carrierModel;
    }
}

// A dropped bomb leaves its carrier through the world's drop (its message
// shown, the carrier no longer its owner) and lies at the server's
// position, settled on the navigation floor under it; a bomb zone that
// held it only lets it go.
TEST(WorldSynchronizerMatchBomb, ADroppedBombLeavesItsOwnerAndLiesOnTheFloorUnderThePosition)
{
    enum Owner { kCarrier, kZone, kNone };
    for (const Owner owner : {kCarrier, kZone, kNone}) {
        SCOPED_TRACE(owner);
        BombPlay play;
        GameObject* bomb = play.Bomb(play.guest);
        // The carrier case goes through a first message, so the guest's own handling sets the
        // owner that the second message must take away. The zone case sets the owner on the guest
        // directly.
        if (owner == kCarrier) {
            play.host.sync->SetBombOwner(play.host.sync->GetPlayer(1));
            play.Apply(play.Send());
            ASSERT_EQ(play.guest.main, play.guest.sync->GetBombOwner());
        } else if (owner == kZone) {
            play.guest.sync->SetBombOwner(play.guest.objects[1]);
        }
        play.host.sync->SetBombOwner(nullptr);
        // Y is 340, while the check below expects the step's height. The sent X is kept and the
        // height comes from the floor under it.
        play.Bomb(play.host)->SetPosition({1500.0f, 340.0f, 500.0f});
        CallLog::Clear();

        play.Apply(play.Send());
        EXPECT_EQ(nullptr, play.guest.sync->GetBombOwner());
        // With no owner before, nothing is dropped and the bomb is just moved, so its visibility
        // is left out of that case.
        if (owner != kNone) {
            EXPECT_NE(0u, bomb->m_flags & GameObject::kFlagVisible) << "shown where it fell";
        }
        EXPECT_EQ(1500.0f, bomb->GetPosition().X);
        EXPECT_EQ(gametest::NavFloor::kStepHeight, bomb->GetPosition().Y) << "on the step below";
        // Either node of the raised step will do; what counts is that the bomb got a node of the
        // step and not of the lower floor.
        EXPECT_TRUE(bomb->m_navNode == play.floor.step[0] || bomb->m_navNode == play.floor.step[1]);
    }
}

// Blocks a hostile or broken server could send: each is refused whole or
// in its part, and the client's bomb stays where it was.
TEST(WorldSynchronizerMatchBomb, HostileBlocksLeaveTheBombWhereItWas)
{
    struct Row
    {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        const char* log;
    };
    const std::uint8_t nan[] = {0x00, 0x00, 0xc0, 0x7f};
    // Each row overwrites bytes of a valid carried block: 141 is the state and 142 the carrier. A
    // null log text means that the row expects no particular message.
    const Row rows[] = {
        {"a carrier no object has", 142, {40}, nullptr},
        {"a network object as carrier", 142, {12}, nullptr},
        {"an unknown state", 141, {7}, "DecodeBombBlock: unknown bomb state 7"},
        {"a position that is no number", 141, {3, nan[0], nan[1], nan[2], nan[3]}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BombPlay play;
        GameObject* bomb = play.Bomb(play.guest);
        bomb->SetPosition({200.0f, 0.0f, 300.0f});
        // The untouched message would hand the bomb to slot 0, so the empty owner checked below
        // comes from the patched bytes.
        play.host.sync->SetBombOwner(play.host.sync->GetPlayer(0));
        Bytes message = play.Send();
        // Guards the copy below against writing past the end, and also stops on the empty message
        // that a failed send returns.
        ASSERT_LT(row.at + row.bytes.size(), message.size());
        // State 3 is a dropped bomb, whose position takes 12 bytes where the carrier took 1. The
        // insert keeps the closing part and the records in their places; the row then fills X, at
        // 142 to 145, with the bad number and leaves Y and Z at zero.
        if (row.bytes[0] == 3)
            message.insert(message.begin() + 143, 11, 0); // a dropped block is 11 bytes longer
        std::copy(row.bytes.begin(), row.bytes.end(), message.begin() + static_cast<std::ptrdiff_t>(row.at));
        const std::string log = play.Apply(message);
        if (row.log != nullptr) {
            EXPECT_TRUE(Contains(log, row.log)) << log;
        }
        EXPECT_EQ(nullptr, play.guest.sync->GetBombOwner());
        EXPECT_EQ(200.0f, bomb->GetPosition().X);
        EXPECT_EQ(300.0f, bomb->GetPosition().Z);
    }
}

// Starting a match raises the match id, and the new id picks what comes first: 60 seconds of
// countdown for match 1, 10 seconds for match 2, play at once for match 3. A custom game waits 90
// seconds at match 3 instead.
TEST(WorldSynchronizerMatchFlow, NewMatchesCountDownByMatchIdAndPlayRunsTheLimitPlusTenSeconds)
{
    struct Case
    {
        std::int16_t from;
        bool custom;
        std::uint8_t state;
        std::int64_t clock;
    };
    // The third row shows play with the default limit of five minutes: 5 * 60000 + 10000 = 310000
    // milliseconds.
    const Case cases[] = {
        {0, false, MatchState::kBetweenMatches, 60000},
        {1, false, MatchState::kBetweenMatches, 10000},
        {2, false, MatchState::kPlaying, 5 * 60000 + 10000},
        {2, true, MatchState::kBetweenMatches, 90000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.custom);
        SyncMatch match(0);
        SyncPeer& host = *match.server;
        WorldSynchronizer& sync = host.Make();
        host.settings.leadingValue = c.from;
        host.settings.customGame = c.custom;
        // No client is needed: the restart, the state and the clock are all settled on the server
        // itself.
        sync.StartNewMatch();
        EXPECT_EQ(c.from + 1, host.settings.leadingValue);
        EXPECT_EQ(1, host.settings.secondValue) << "restarted, then the next match told";
        EXPECT_EQ(c.state, sync.m_matchState.state);
        EXPECT_EQ(c.clock, sync.m_matchState.clock);
        EXPECT_TRUE(host.Called("RestartInPlace"));
    }
    SyncMatch match(0);
    SyncPeer& host = *match.server;
    WorldSynchronizer& sync = host.Make();
    host.settings.timeLimit = 3;
    sync.BeginMatch();
    EXPECT_EQ(MatchState::kPlaying, sync.m_matchState.state);
    // Three minutes give 180000, and the ten extra seconds make 190000. GetMatchTime returns the
    // same full length.
    EXPECT_EQ(3 * 60000 + 10000, sync.m_matchState.clock);
    EXPECT_EQ(3 * 60000 + 10000, sync.GetMatchTime());
    host.settings.timeLimit = 0;
    // Without a limit the result is -1 and not the bare ten seconds that the sum would give.
    EXPECT_EQ(-1, sync.GetMatchTime()) << "no time limit";
}

// What a peer last asked of its HUD's match timer.
std::string LastTimerCall(const SyncPeer& peer)
{
    // Searches from the newest call backwards. The set call is compared by its beginning because
    // its time follows the name, while the clear call has to match whole.
    for (auto call = peer.calls.rbegin(); call != peer.calls.rend(); ++call)
        if (call->rfind("SetMatchTimer", 0) == 0 || *call == "ClearMatchTimer")
            return *call;
    // An empty string means the timer was never touched, which equals none of the expected calls.
    return "";
}

// The HUD runs the match clock down on every device: each new match leaves
// it running from the new clock, the countdown before play and then play
// itself, on the server and on the client that the next match reaches; a
// server still waiting for a second player shows none.
TEST(WorldSynchronizerMatchFlow, EveryNewMatchLeavesTheHudRunningItsClock)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    match.MakeAll();
    SyncContext::SetCurrent(&host);
    host.sync->StartNewMatch();
    EXPECT_EQ("ClearMatchTimer", LastTimerCall(host)) << "alone, it waits for players";
    // Forgets the calls of the first match, so the checks below can be met only by calls made for
    // the second.
    host.calls.clear();
    // The guest's record ends the waiting, which starts the second match:
    // its ten seconds before play.
    match.Exchange();
    match.Exchange();
    ASSERT_EQ(MatchState::kBetweenMatches, host.sync->m_matchState.state);
    EXPECT_EQ("SetMatchTimer 10000", LastTimerCall(host));
    EXPECT_EQ("SetMatchTimer 10000", LastTimerCall(guest));
    // Play is started on the host directly, without waiting out the ten seconds.
    SyncContext::SetCurrent(&host);
    host.sync->BeginMatch();
    match.Exchange();
    EXPECT_EQ(MatchState::kPlaying, guest.sync->m_matchState.state);
    // 310000 is the default five minutes plus ten seconds, now the clock of play and no longer the
    // countdown.
    EXPECT_EQ("SetMatchTimer 310000", LastTimerCall(host));
    EXPECT_EQ("SetMatchTimer 310000", LastTimerCall(guest)) << "the restart in place stopped it";
}

// A server in team mode 1 with the host in slot 0 and a guest in slot 1.
struct KillMatch
{
    explicit KillMatch(std::int32_t mode) : match(0), host(*match.server)
    {
        host.settings.gameMode = mode;
        // With no score limit a kill cannot end the match by itself; tests that need a limit set
        // one afterwards.
        host.settings.scoreLimit = 0;
        sync = &host.Make();
        // Slots 0 and 1 are on team 0 and slot 2 is on team 1. For a killer in slot 0, victim 0 is
        // a suicide, 1 a team mate and 2 an enemy.
        sync->SpawnPlayer(0, true, 0);
        sync->SpawnPlayer(1, false, 0);
        sync->SpawnPlayer(2, false, 1);
        sync->m_matchState.state = MatchState::kPlaying;
    }
    SyncMatch match;
    SyncPeer& host;
    WorldSynchronizer* sync = nullptr;
};

// A suicide or team kill costs the killer one kill, and the team loses a point with it only if
// there was a kill to take. At 0 kills the team keeps its 5; at 3 kills they become 2 and 4.
TEST(WorldSynchronizerKills, SuicidesAndTeamKillsTakeAKillNeverBelowZero)
{
    struct Case
    {
        const char* name;
        std::int32_t mode;
        std::int32_t victim;
        std::int32_t kills;
        std::int32_t killsAfter;
        std::int16_t teamAfter;
    };
    // Mode 2 is the exception: the team kill still costs the player a kill, 3 to 2, but the team
    // score stays at 5.
    const Case cases[] = {
        {"suicide at 0", 1, 0, 0, 0, 5},   {"team kill at 0", 1, 1, 0, 0, 5}, {"suicide at 3", 1, 0, 3, 2, 4},
        {"team kill at 3", 8, 1, 3, 2, 4}, {"team kill, mode 2", 2, 1, 3, 2, 5}, {"enemy kill", 1, 2, 3, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KillMatch k(c.mode);
        k.sync->m_matchState.players[0].SetKills(c.kills);
        k.sync->m_matchState.teamScores[0] = 5;
        k.sync->RegisterKill(k.sync->GetPlayer(0), k.sync->GetPlayer(c.victim), false);
        EXPECT_EQ(c.killsAfter, k.sync->m_matchState.players[0].GetKills());
        EXPECT_EQ(c.teamAfter, k.sync->m_matchState.teamScores[0]);
        // The death is counted in every case, also when the killer and the victim are the same
        // player.
        EXPECT_EQ(1, k.sync->m_matchState.players[c.victim].GetDeaths());
    }
    // Once the match is decided a kill leaves kills, deaths and headshots alone. The headshot flag
    // is passed here so that the third counter is tested too.
    KillMatch over(1);
    over.sync->m_matchState.state = MatchState::kDecided;
    over.sync->RegisterKill(over.sync->GetPlayer(0), over.sync->GetPlayer(2), true);
    EXPECT_EQ(0, over.sync->m_matchState.players[0].GetKills()) << "no kill outside play";
    EXPECT_EQ(0, over.sync->m_matchState.players[2].GetDeaths());
    EXPECT_EQ(0, over.sync->m_matchState.players[0].GetHeadshots());
}

TEST(WorldSynchronizerKills, ATieAtTheTimeLimitIsNoticedOnceAndTheNextScoreDecides)
{
    KillMatch k(1);
    WorldSynchronizer& sync = *k.sync;
    sync.m_matchState.teamScores[0] = 2;
    sync.m_matchState.teamScores[1] = 2;
    // A HUD clock of 0 is what tells the server that the time is up.
    k.host.hudClock = 0;
    sync.UpdateWorldStateSync(50);
    // The second update sees the same tie again and must not repeat the message, which is why the
    // count below is 1.
    sync.UpdateWorldStateSync(50);
    EXPECT_EQ(1, k.host.Count("ShowHudMessage 16"));
    EXPECT_TRUE(sync.IsTiedAtTimeLimit());
    EXPECT_FALSE(sync.IsMatchOver()) << "a tied lead plays on";
    // The killer is on team 1, so the score goes from 2:2 to 2:3. With the tie broken and the time
    // already up, the match is decided at once.
    sync.RegisterKill(sync.GetPlayer(2), sync.GetPlayer(0), false);
    EXPECT_TRUE(sync.IsMatchDecided());
    EXPECT_TRUE(sync.IsMatchOver());
}

TEST(WorldSynchronizerKills, ScoreLimitsAndTheBombModeDecide)
{
    KillMatch limited(1);
    limited.host.settings.scoreLimit = 3;
    limited.sync->m_matchState.teamScores[1] = 2;
    // Team 1 goes from 2 to 3 and so reaches the limit exactly; it need not be passed.
    limited.sync->RegisterKill(limited.sync->GetPlayer(2), limited.sync->GetPlayer(0), false);
    EXPECT_TRUE(limited.sync->IsMatchDecided());

    KillMatch unlimited(1);
    unlimited.sync->m_matchState.teamScores[1] = 200;
    EXPECT_FALSE(unlimited.sync->IsMatchOver()) << "a score limit of 0 never ends the match";

    // The limit is still 0 here, so the decision after one point comes from the bomb mode and not
    // from the score limit.
    KillMatch bomb(6);
    bomb.sync->AddSecondTeamPoint();
    EXPECT_EQ(1, bomb.sync->GetTeamScore(1));
    EXPECT_TRUE(bomb.sync->IsMatchDecided()) << "the first point decides";
    bomb.sync->AddSecondTeamPoint();
    EXPECT_EQ(1, bomb.sync->GetTeamScore(1)) << "no point once play has ended";
}

// A duel to one kill: the guest's player kills the host's, which decides
// the match on the host before the kill's points are paid (the world
// counts the kill, then its statistics) and before the in-game state's end
// of the match pays the win. The guest hears of the end with the host's
// final scores, so that both results agree on every row; without the
// in-game state's end the decided match goes out two updates later as it
// stands.
TEST(WorldSynchronizerMatchEnd, TheClientLearnsOfTheEndWithTheHostsFinalScores)
{
    // One line of the result table, holding its own copies of the values, so that what the guest
    // showed earlier can be compared with the host's table at the end.
    struct Row
    {
        std::string name;
        std::int32_t kills, deaths, score;
        bool winner;
        bool operator==(const Row& o) const
        {
            return name == o.name && kills == o.kills && deaths == o.deaths && score == o.score && winner == o.winner;
        }
    };
    // The results as a peer ranks them.
    const auto results = [](SyncPeer& peer) {
        // Makes the peer current and leaves it so; the caller has to switch back, which the
        // delivery step below does for the host.
        SyncContext::SetCurrent(&peer);
        WorldSynchronizer& sync = *peer.sync;
        std::vector<Row> rows;
        const MatchResult& result = sync.GetMatchResult();
        // Bounded by the player count and by the size of the table, whichever ends first.
        for (std::int32_t i = 0; i < result.playerCount && i < MatchResult::kEntries; ++i) {
            const MatchResult::Entry& entry = result.entries[i];
            // An entry may come without its player info, which then gives an empty name; the
            // statistics are read in any case.
            rows.push_back({entry.info != nullptr ? entry.info->GetName() : "", entry.stats->GetKills(),
                            entry.stats->GetDeaths(), entry.stats->GetScore(),
                            sync.IsWinner(sync.GetPlayer(entry.slot))});
        }
        return rows;
    };
    const auto print = [](const std::vector<Row>& rows) {
        std::string text;
        for (const Row& row : rows)
            text += row.name + " kills " + std::to_string(row.kills) + " deaths " + std::to_string(row.deaths) +
                    " score " + std::to_string(row.score) + (row.winner ? " winner" : "") + "\n";
        return text;
    };
    for (const bool endOfMatch : {true, false}) {
        SCOPED_TRACE(endOfMatch ? "the in-game state ends the match" : "no in-game state's end");
        gametest::ModeMatch m(0);
        for (SyncPeer* peer : {&m.host, &m.guest})
            peer->settings.scoreLimit = 1;
        // The guest saw play begin (it did not join a decided match).
        m.guest.sync->m_clientPhase = 3;
        WorldSynchronizer& host = *m.host.sync;
        // What the guest showed each time it held a decided match.
        std::vector<std::vector<Row>> decidedOnGuest;
        // Runs one delivery and records the guest's table whenever the guest holds a decided
        // match. An end sent too early, before the points were paid, is thus kept and fails the
        // comparison later.
        const auto deliver = [&] {
            m.Deliver();
            if (m.guest.sync->IsMatchOver())
                decidedOnGuest.push_back(results(m.guest));
            m.Use(m.host);
        };
        host.SendKill(m.guestOnHost, host.GetPlayer(0), false);
        ASSERT_TRUE(host.IsMatchDecided());
        // These points come after the kill has already decided the match, so a state sent at the
        // moment of the decision would lack them.
        host.AddPlayerScore(m.guestOnHost, 100);
        deliver();
        if (endOfMatch) {
            // The win adds 500 to the 100 for the kill, and the send that follows carries the
            // final 600.
            host.AddPlayerScore(m.guestOnHost, 500);
            host.SendMatchState(255);
            deliver();
        } else {
            // Nobody ends the match here, so two updates of the host have to send it by
            // themselves, with the score still at 100.
            for (std::int32_t update = 0; update < 2; ++update) {
                m.host.Pump();
                m.Use(m.host);
                deliver();
            }
        }
        const std::vector<Row> final = results(m.host);
        ASSERT_EQ(2u, final.size());
        EXPECT_EQ(1, final[0].kills);
        EXPECT_EQ(endOfMatch ? 600 : 100, final[0].score);
        EXPECT_TRUE(final[0].winner);
        EXPECT_FALSE(final[1].winner);
        EXPECT_EQ(1, final[1].deaths);
        // Without this check an empty list would let the loop below pass without comparing
        // anything.
        ASSERT_FALSE(decidedOnGuest.empty()) << "the guest never heard of the end";
        for (const std::vector<Row>& seen : decidedOnGuest)
            EXPECT_TRUE(seen == final) << "the guest's results:\n" << print(seen) << "the host's:\n" << print(final);
    }
}

TEST(WorldSynchronizerVote, SixVotesSwitchTheWorldOrBringANewProposal)
{
    // The list is static and shared by all synchronizers, so it is filled here and emptied at the
    // end to keep it out of other tests.
    WorldSynchronizer::s_mapWorldIds = {900, 901, 902};
    struct Case
    {
        std::int32_t vote;
        std::int32_t voters;
        std::int32_t world;
        bool clock;
    };
    // Six equal votes are needed and five change nothing. Six votes of 2 switch to the proposed
    // world; six votes of 1 keep world 901. Either way the clock drops from 40000 to 5000.
    const Case cases[] = {{2, 6, 902, true}, {2, 5, 901, false}, {1, 6, 901, true}, {1, 5, 901, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vote << " x" << c.voters);
        SyncMatch match(0);
        SyncPeer& host = *match.server;
        WorldSynchronizer& sync = host.Make();
        // The proposal is an index into the world list, so 2 means world 902.
        sync.m_nextMatchVote.m_worldId = 2;
        for (std::int32_t slot = 0; slot < c.voters; ++slot)
            sync.m_nextMatchVote.Set(slot, c.vote);
        sync.m_matchState.clock = 40000;
        sync.EvaluateNextMatchVotes();
        EXPECT_EQ(c.world, host.settings.worldId);
        EXPECT_EQ(c.clock ? 5000 : 40000, sync.m_matchState.clock);
        EXPECT_EQ(c.clock, host.Called("SetMatchTimer 5000"));
    }
    WorldSynchronizer::s_mapWorldIds.clear();
}

TEST(WorldSynchronizerVote, AClientsVoteCountsForItsOwnSlotOnly)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    match.MakeAll();
    SyncContext::SetCurrent(&guest);
    guest.sync->SendMyNextMatchVote(2);
    match.Exchange();
    EXPECT_EQ(2, host.sync->m_nextMatchVote.Get(1));
    EXPECT_EQ(0, host.sync->m_nextMatchVote.Get(0));
    EXPECT_EQ(2, guest.sync->m_nextMatchVote.Get(1)) << "the server's whole vote comes back";
    SyncContext::SetCurrent(&host);
    // The message id is followed by the vote as four bytes, low byte first, here 3. The 2 that
    // slot 1 already holds must survive it.
    const std::uint8_t bad[] = {WorldSynchronizer::kNextMatchVote, 3, 0, 0, 0};
    host.comms->PutCustomMessageInQueue(const_cast<std::uint8_t*>(bad), sizeof(bad), 0);
    host.Pump();
    EXPECT_EQ(2, host.sync->m_nextMatchVote.Get(1)) << "a vote outside 1 and 2 is refused";
}

TEST(WorldSynchronizerHost, RequestsComeOnlyFromTheMatchHostAndOnlyOnce)
{
    SyncMatch match(1);
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    match.MakeAll();
    // The guest's arrival ends the wait for players: a new match.
    match.Exchange();
    EXPECT_EQ(1, host.settings.leadingValue);
    host.sync->m_matchState.state = MatchState::kPlaying;
    SyncContext::SetCurrent(&guest);
    guest.sync->m_matchState.state = MatchState::kPlaying;
    // The first request goes out, and the second is stopped on the client itself, as its log
    // shows.
    guest.sync->RequestNextMatch();
    EXPECT_TRUE(Contains(gametest::SyncLog([&] { guest.sync->RequestNextMatch(); }),
                         "Skipping RequestNextMatch because it was already done"));
    guest.sync->SendStopMatchRequest();
    // Mode 7 marks the guest's start request: had the host accepted it, the host's own mode would
    // have become 7.
    guest.settings.gameMode = 7;
    guest.sync->SendStartMatch();
    match.Exchange();
    EXPECT_EQ(MatchState::kPlaying, host.sync->m_matchState.state) << "off-line a client is never the host";
    // The match id is still 1, so the request for the next match had no effect either.
    EXPECT_EQ(1, host.settings.leadingValue);
    EXPECT_NE(7, host.settings.gameMode);

    // Online, the client whose record carries the host mark may.
    SyncMatch online(1);
    online.server->online = online.clients[0]->online = true;
    SyncPeer& server = *online.server;
    WorldSynchronizer& sync = server.Make();
    sync.SpawnPlayer(1, false, 0);
    // The mark is set in the server's own record of slot 1, and that record is what the server
    // goes by when the request arrives.
    sync.m_playerSlots[1].info.SetMatchHost(true);
    sync.m_matchState.state = MatchState::kPlaying;
    SyncPeer& owner = *online.clients[0];
    owner.settings.leadingValue = 0;
    owner.Make();
    SyncContext::SetCurrent(&owner);
    // The same kind of request that was refused above now stops the match.
    owner.sync->SendStopMatchRequest();
    online.network.Settle();
    server.Pump();
    EXPECT_EQ(MatchState::kStopped, sync.m_matchState.state);
}

} // namespace
