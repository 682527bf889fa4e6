// A match played between a server and a client over the pipe network, as
// each peer sees it: where a match ends and who won it, the order of the
// free-for-all score bars, the teams a mode gives its players, the flags
// they carry, the mode events each peer takes or declines and what the
// match settings publish of the room.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "multiplayer/Comms.h"
#include "multiplayer/MatchState.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/MultiplayerMatchSettings.h"
#include "support/SyncModeMatch.h"
#include "support/SyncPeers.h"
#include "world/GameModes.h"
#include "world/World.h"

namespace {

using gametest::ModeMatch;
using gametest::SyncPeer;

// The host's side of a match: the server tells the client the state it
// plays, so that the client saw play run (it did not join a decided match).
void TellPlay(ModeMatch& m)
{
    m.Use(m.host);
    m.host.sync->SendSyncMatchState(255);
    m.Deliver();
}

// The server's kill as the world reports it, the end of the frame's check
// (the world's mode step asks whether the match is over) and the in-game
// state's end of a decided match, which tells the client.
void Kill(ModeMatch& m, GameObject* killer, GameObject* victim)
{
    m.Use(m.host);
    WorldSynchronizer& host = *m.host.sync;
    host.SendKill(killer, victim, false);
    if (host.IsMatchOver())
        host.SendMatchState(255);
    m.Deliver();
}

// The HUD's clock has run down to the time on the server: the synchroniser
// takes it with its next world state, and the world's step checks the end.
void RunClockTo(ModeMatch& m, std::int64_t ms)
{
    m.Use(m.host);
    WorldSynchronizer& host = *m.host.sync;
    m.host.hudClock = ms;
    host.UpdateWorldStateSync(WorldSynchronizer::kWorldStateIntervalMs);
    if (host.IsMatchOver())
        host.SendMatchState(255);
    m.Deliver();
}

// A deathmatch ends at its score limit, or at its time limit with a leader;
// a tie at the time limit plays on until a kill breaks it; a team
// deathmatch ends when a team reaches the limit. Both peers then hold the
// decided match with the same result: the winner by network id, the team
// scores, each side's own player won or lost, and the ranked scores.
TEST(WorldSynchronizerPlayedMatch, AMatchEndsAtItsLimitsAndBothPeersAgreeOnItsResult)
{
    enum Step { kHostKills, kGuestKills, kClockOut };
    struct Case
    {
        const char* what;
        std::int32_t mode;
        std::int32_t scoreLimit;
        std::vector<Step> steps;
        // The step after which the match is decided (index into steps).
        std::size_t decidedAfter;
        bool hostWins;
    };
    const Case cases[] = {
        {"a deathmatch reaches its score limit", 0, 2, {kHostKills, kHostKills}, 1, true},
        {"a deathmatch's clock runs out with a leader", 0, 0, {kGuestKills, kClockOut}, 1, false},
        {"a tie at the time limit plays on until a kill", 0, 0, {kClockOut, kGuestKills}, 1, false},
        {"a team deathmatch reaches its score limit", 1, 2, {kGuestKills, kHostKills, kGuestKills}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModeMatch m(c.mode);
        for (SyncPeer* peer : {&m.host, &m.guest})
            peer->settings.scoreLimit = c.scoreLimit;
        TellPlay(m);
        ASSERT_FALSE(m.guest.sync->IsMatchOver());
        WorldSynchronizer& host = *m.host.sync;
        WorldSynchronizer& guest = *m.guest.sync;
        GameObject* hostPlayer = host.GetPlayer(0);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i]) {
            case kHostKills: Kill(m, hostPlayer, m.guestOnHost); break;
            case kGuestKills: Kill(m, m.guestOnHost, hostPlayer); break;
            case kClockOut: RunClockTo(m, 0); break;
            }
            const bool decided = i >= c.decidedAfter;
            EXPECT_EQ(decided, host.IsMatchDecided()) << "host, step " << i;
            EXPECT_EQ(decided, guest.IsMatchDecided()) << "guest, step " << i;
        }
        m.Use(m.host);
        EXPECT_EQ(c.hostWins, host.IsWinner());
        const WorldSynchronizer::MatchResultView hostView = host.GetMatchResultView();
        m.Use(m.guest);
        EXPECT_EQ(!c.hostWins, guest.IsWinner());
        const WorldSynchronizer::MatchResultView& guestView = guest.GetMatchResultView();
        EXPECT_EQ(c.hostWins ? 0 : 1, guestView.winnerNetworkId);
        EXPECT_EQ(hostView.winnerNetworkId, guestView.winnerNetworkId);
        for (std::int32_t team = 0; team < 2; ++team)
            EXPECT_EQ(hostView.teamScores[team], guestView.teamScores[team]) << team;
        if (c.mode == 1) {
            EXPECT_EQ(c.scoreLimit, guestView.teamScores[c.hostWins ? 0 : 1]);
        }
        ASSERT_EQ(2u, guestView.players.size());
        for (std::int32_t id = 0; id < 2; ++id) {
            ASSERT_NE(nullptr, guest.GetPlayerResult(id)) << id;
            EXPECT_EQ(host.GetStats(id)->GetScore(), guest.GetPlayerResult(id)->score) << id;
        }
        EXPECT_EQ(nullptr, guest.GetPlayerResult(5)) << "an empty slot is not ranked";
    }
}

// The last two score bars the peer's synchroniser wrote, bar 0 first.
std::vector<std::string> Bars(const SyncPeer& peer)
{
    std::vector<std::string> bars;
    for (const std::string& call : peer.calls)
        if (call.rfind("SetScoreBar ", 0) == 0)
            bars.push_back(call);
    if (bars.size() > 2)
        bars.erase(bars.begin(), bars.end() - 2);
    return bars;
}

// Both peers wrote these bars and read this order from their results.
void ExpectBarsOnBothPeers(ModeMatch& m, const std::vector<std::string>& bars, bool barOneFirst)
{
    for (SyncPeer* peer : {&m.host, &m.guest}) {
        SCOPED_TRACE(peer->playerName);
        m.Use(*peer);
        EXPECT_EQ(bars, Bars(*peer));
        EXPECT_EQ(barOneFirst, peer->sync->GetMatchResultView().barOneFirst);
    }
}

// The free-for-all bars on each peer: the leader first and the local player
// second, or the runner-up second when the local player leads. With level
// kills the lower slot stays on bar 0, and the result's order tells the
// score widget that bar 1 shows first when its player has fewer deaths;
// once a kill breaks the tie the order follows the bars again.
TEST(WorldSynchronizerPlayedMatch, BothPeersOrderTheFreeForAllBarsByTheRanking)
{
    ModeMatch m(0);
    TellPlay(m);
    WorldSynchronizer& host = *m.host.sync;
    GameObject* hostPlayer = host.GetPlayer(0);
    // The host's fall costs it a death and no kill (it has none); then one
    // kill each: 1 to 1, the host with two deaths and the guest with one.
    Kill(m, hostPlayer, hostPlayer);
    Kill(m, hostPlayer, m.guestOnHost);
    Kill(m, m.guestOnHost, hostPlayer);
    ExpectBarsOnBothPeers(m, {"SetScoreBar 0 1 Host", "SetScoreBar 1 1 Guest0"}, true);
    EXPECT_EQ(1, host.GetMatchResultView().winnerNetworkId) << "fewer deaths rank first";

    Kill(m, hostPlayer, m.guestOnHost);
    ExpectBarsOnBothPeers(m, {"SetScoreBar 0 2 Host", "SetScoreBar 1 1 Guest0"}, false);
}

// A mode event passed to the synchroniser: during play the server's goes to
// the client, which applies it, and a client's request goes to the server
// while the client waits for the answer; once the match is decided, or
// without a link, both peers decline and nothing is sent.
TEST(WorldSynchronizerPlayedMatch, EachPeerDeclinesModeEventsOnceTheMatchIsDecided)
{
    std::vector<GameObject*> zones[2];
    std::int32_t made = 0;
    ModeMatch m(4, [&](SyncPeer& peer) {
        for (std::int32_t zone = 0; zone < 3; ++zone) {
            GameObject* object = peer.AddNetworkObject();
            object->m_metatype = 925;
            zones[made].push_back(object);
        }
        ++made;
    });
    TellPlay(m);
    WorldSynchronizer& host = *m.host.sync;
    WorldSynchronizer& guest = *m.guest.sync;
    Comms& server = m.match.network.Server();
    Comms& client = m.match.network.Client(0);
    // The guest's player lives on its own device once its world state
    // carries it; the server takes that state.
    m.Use(m.guest);
    guest.UpdateWorldStateSync(WorldSynchronizer::kWorldStateIntervalMs);
    m.match.network.Settle();
    m.Use(m.host);
    m.host.Pump();

    // The server's world takes the guest's entry and tells the client.
    EXPECT_EQ(1, m.host.world.HandleMultiplayerEvent(m.guestOnHost, gamemodes::kEnterConquestZone, zones[0][0]));
    m.Deliver();
    EXPECT_TRUE(host.IsZoneMember(0, m.guestOnHost));
    EXPECT_TRUE(guest.IsZoneMember(0, m.guest.main));
    // A client's device-perk request goes to the server; the client waits.
    m.Use(m.guest);
    EXPECT_FALSE(guest.RequestGameplayMessage(m.guest.main, gamemodes::kFirstPerkEvent, 1));
    m.match.network.Settle();
    const std::vector<std::vector<std::uint8_t>> asked = gametest::SyncMatch::Drain(server);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(61, asked[0][0]);

    // The guest's team leads when the clock runs out.
    m.Use(m.host);
    host.AddTeamScore(m.guestOnHost, 1, 1);
    RunClockTo(m, 0);
    ASSERT_TRUE(host.IsMatchDecided());
    ASSERT_TRUE(guest.IsMatchDecided());
    m.Use(m.host);
    EXPECT_FALSE(host.RequestGameplayMessage(m.guestOnHost, gamemodes::kEnterConquestZone, zones[0][1]));
    m.Use(m.guest);
    EXPECT_FALSE(guest.RequestGameplayMessage(m.guest.main, gamemodes::kFirstPerkEvent, 1));
    m.match.network.Settle();
    EXPECT_TRUE(gametest::SyncMatch::Drain(server).empty()) << "the server hears nothing";
    EXPECT_TRUE(gametest::SyncMatch::Drain(client).empty()) << "the client hears nothing";

    // A peer without a link declines too.
    m.guest.comms = nullptr;
    EXPECT_FALSE(guest.RequestGameplayMessage(m.guest.main, gamemodes::kFirstPerkEvent, 1));
    m.guest.comms = &client;
}

// Conquest on the second zone set (mode 9): the zones are the level's
// objects of their type, by level order on both peers, and a team that
// captures zone 2 passes the mode's team test on both sides (its players
// keep their full ammunition), the other team not; conquest on the first
// set has no such test.
TEST(WorldSynchronizerPlayedMatch, TheZoneTwoCaptureGivesItsTeamTheConquestTeamTestOnBothPeers)
{
    for (const std::int32_t mode : {9, 4}) {
        SCOPED_TRACE(mode);
        const std::int32_t zoneType = mode == 9 ? 2549 : 925;
        std::vector<GameObject*> zones[2];
        std::int32_t made = 0;
        ModeMatch m(mode, [&](SyncPeer& peer) {
            for (std::int32_t zone = 0; zone < 3; ++zone) {
                GameObject* object = peer.AddNetworkObject();
                object->m_metatype = zoneType;
                zones[made].push_back(object);
            }
            ++made;
        });
        TellPlay(m);
        WorldSynchronizer& host = *m.host.sync;
        WorldSynchronizer& guest = *m.guest.sync;
        for (std::int32_t zone = 0; zone < 3; ++zone) {
            EXPECT_EQ(zone, host.GetZoneIndex(zones[0][static_cast<std::size_t>(zone)]));
            EXPECT_EQ(zone, guest.GetZoneIndex(zones[1][static_cast<std::size_t>(zone)]));
        }
        EXPECT_EQ(-1, guest.GetZoneIndex(m.guest.main));
        for (const std::int32_t team : {0, 1})
            EXPECT_FALSE(guest.IsModeTeam(team)) << "nobody owns zone 2 yet";

        // The server's world decides the capture; the client hears of it.
        m.Use(m.host);
        m.host.world.CaptureZone(1, 2);
        m.Deliver();
        for (WorldSynchronizer* sync : {&host, &guest}) {
            EXPECT_EQ(1, sync->GetZoneOwnerTeam(2));
            EXPECT_EQ(mode == 9, sync->IsModeTeam(1));
            EXPECT_FALSE(sync->IsModeTeam(0));
        }
        // Zone 0 taken by team 0 changes nothing for the test.
        m.Use(m.host);
        m.host.world.CaptureZone(0, 0);
        m.Deliver();
        EXPECT_EQ(0, guest.GetZoneOwnerTeam(0));
        EXPECT_FALSE(guest.IsModeTeam(0));
        EXPECT_EQ(mode == 9, guest.IsModeTeam(1));
    }
}

// Capture the flag: the guest's player takes the host team's flag on the
// server; after a world state both peers name the guest's player as the
// flag's carrier. In any other mode there is no capture the flag.
TEST(WorldSynchronizerPlayedMatch, BothPeersKnowWhoCarriesAFlag)
{
    ModeMatch m(2, [](SyncPeer& peer) {
        peer.objects[0]->m_metatype = 912;
        peer.objects[0]->m_initialFlags |= GameObject::kFlagNetworkedPlaced;
        peer.objects[1]->m_metatype = 910;
    });
    TellPlay(m);
    WorldSynchronizer& host = *m.host.sync;
    WorldSynchronizer& guest = *m.guest.sync;
    EXPECT_TRUE(WorldSynchronizer::IsCaptureTheFlag());
    EXPECT_EQ(nullptr, host.GetCarriedFlag(m.guestOnHost)) << "the flag rests on its base";
    m.Use(m.host);
    host.SetFlagHolder(0, m.guestOnHost);
    m.host.Pump();
    host.UpdateWorldStateSync(WorldSynchronizer::kWorldStateIntervalMs);
    m.Deliver();
    m.guest.Pump();
    EXPECT_EQ(m.host.objects[0], host.GetCarriedFlag(m.guestOnHost));
    EXPECT_EQ(nullptr, host.GetCarriedFlag(host.GetPlayer(0)));
    EXPECT_EQ(m.guest.objects[0], guest.GetCarriedFlag(m.guest.main));
    EXPECT_EQ(nullptr, guest.GetCarriedFlag(nullptr));

    m.Use(m.guest);
    m.guest.settings.gameMode = 1;
    EXPECT_FALSE(WorldSynchronizer::IsCaptureTheFlag());
}

// What the match settings publish of the room, as either peer writes it:
// the players' ranks averaged and read as experience in the rank table,
// and the two players in the match.
TEST(WorldSynchronizerPlayedMatch, TheSettingsPublishTheRoomsRankAndPlayerCount)
{
    // Rank n + 1 from n experience.
    std::vector<Structs::MPRank> table(20);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i].xp = static_cast<std::int32_t>(i);
    ModeMatch m(1, [&table](SyncPeer& peer) {
        peer.ranks = RanksMP(table, {});
        peer.rank = peer.playerName == "Host" ? 7 : 3;
    });
    m.match.Exchange();
    WorldSynchronizer::s_mapWorldIds = {900, 901, 902};
    for (SyncPeer* peer : {&m.host, &m.guest}) {
        SCOPED_TRACE(peer->playerName);
        m.Use(*peer);
        EXPECT_EQ(2, peer->sync->GetConnectedPlayerCount());
        // (7 + 3) / 2 = 5 experience: rank 6.
        EXPECT_EQ(6, peer->sync->GetMatchRank());
        char text[256] = {};
        ASSERT_GT(peer->settings.WriteToGameParam(text, sizeof text), 0);
        std::vector<std::string> fields;
        std::string field;
        for (const char* at = text; *at != '\0'; ++at) {
            if (*at == '|') {
                fields.push_back(field);
                field.clear();
            } else {
                field += *at;
            }
        }
        ASSERT_GT(fields.size(), 8u) << text;
        EXPECT_EQ("6", fields[4]) << text;
        EXPECT_EQ("2", fields[8]) << text;
    }
    WorldSynchronizer::s_mapWorldIds.clear();
}

} // namespace
