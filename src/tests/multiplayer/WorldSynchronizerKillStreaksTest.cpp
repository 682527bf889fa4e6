// Killstreaks between two peers: the server's permission from its launch
// records, the launch timing, the award a client takes ("kAddKillStreak"),
// the launch told to the client, and the awards a receiver refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/CallLog.h"
#include "support/MatchKit.h"
#include "support/ProgressionTables.h"
#include "menus/MenuBase.h"
#include "support/PostedMessages.h"
#include "support/ProgressionTables.h"
#include "support/SyncModeMatch.h"
#include "support/SyncPeers.h"

namespace {

using gametest::ModeMatch;
using gametest::Queue;
using gametest::SyncLog;
using Bytes = std::vector<std::uint8_t>;

// The nine killstreaks of the table (no limits unless a test sets them),
// in force before the peers' statistics are made, which size their counts
// by the table.
struct KillStreakTables
{
    KillStreakTables()
    {
        for (std::size_t k = 0; k < records.size(); ++k) {
            records[k].iconNumber = 40 + static_cast<std::int32_t>(k);
            records[k].announcementText = 500 + static_cast<std::int32_t>(k);
            records[k].announcementSound = 7000;
        }
        SetKillStreaks();
    }
    // The killstreak records; a test that changes them gives them again.
    void SetKillStreaks() { tables.SetKillStreaks(records); }

    gametest::ProgressionTables tables;
    std::vector<contentkit::KillStreakSource> records = std::vector<contentkit::KillStreakSource>(9);
};

// A team match with the killstreak table and the guest's statistics and
// preset, with killstreaks 0 to 3 selected; the guest's HUD shows what it
// is given.
struct KillStreakMatch : KillStreakTables, ModeMatch
{
    explicit KillStreakMatch(std::int32_t mode = 1) : ModeMatch(mode)
    {
        guestStats = guest.sync->m_stats->GetPlayerStats(guest.sync->GetPlayer(1));
        tables.SetLoadouts(*guest.profile.GetMultiplayerGameSettings(), 1, 0xF);
        hud.m_menuMultiMessage = &messages;
        gameplay.m_hud = &hud;
        match.network.clock.now = 100000;
        CallLog::Clear();
    }
    ~KillStreakMatch()
    {
        hud.m_menuMultiMessage = nullptr;
        gameplay.m_hud = nullptr;
    }
    WorldSynchronizer& Server() { return *host.sync; }
    bool Allowed(std::int32_t index, GameObject* player = nullptr)
    {
        Use(host);
        return Server().CanPlayerUseKillStreak(player != nullptr ? player : guestOnHost, index);
    }
    // The server awards the guest's participant a killstreak: its count,
    // and the award told to the guest's device.
    void Award(std::int32_t index)
    {
        Use(host);
        host.sync->m_stats->GetPlayerStats(Server().GetPlayer(1))->IncMilitarySupport(index);
        Server().SendAddKillStreak(Server().GetPlayer(1), index, false, false);
        Deliver();
    }
    // Each peer's count for the guest's character of the moment, the
    // server's first; -1 for a character without statistics.
    std::string Counts(std::int32_t index)
    {
        std::int32_t won[2] = {-1, -1};
        for (gametest::SyncPeer* peer : {&host, &guest})
            if (MultiplayerPlayerStats* stats = peer->sync->m_stats->GetPlayerStats(peer->sync->GetPlayer(1)))
                won[peer == &guest] = stats->GetCurrentMilitarySupportCount(index);
        return std::to_string(won[0]) + " " + std::to_string(won[1]);
    }

    MultiplayerPlayerStats* guestStats = nullptr;
    Hud hud;
    MenuMultiMessage messages;
};

Bytes AddKillStreak(std::int32_t match, std::uint8_t id, std::int8_t index, std::uint8_t restore,
                    std::uint8_t bought)
{
    Bytes bytes = {WorldSynchronizer::kAddKillStreak};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(match) >> (8 * i)));
    bytes.insert(bytes.end(), {id, static_cast<std::uint8_t>(index), restore, bought});
    return bytes;
}

TEST(WorldSynchronizerKillStreaks, ThePlayerCooldownEndsOnTheMillisecond)
{
    KillStreakMatch m;
    m.records[1].playerCooldown = 30000;
    m.SetKillStreaks();
    m.Server().UseKillStreak(m.guestOnHost, 1);
    m.match.network.clock.now = 129999;
    EXPECT_TRUE(gametest::Contains(SyncLog([&] { EXPECT_FALSE(m.Allowed(1)); }),
                                   "WorldSynchronizer::CanPlayerUseKillStreak - Player with networkId 1 can't use "
                                   "killStreak 1 because of player cooldown 30000"));
    EXPECT_TRUE(m.Allowed(0)) << "each killstreak cools down on its own";
    m.match.network.clock.now = 130000;
    EXPECT_TRUE(gametest::Contains(SyncLog([&] { EXPECT_TRUE(m.Allowed(1)); }),
                                   "WorldSynchronizer::CanPlayerUseKillStreak - Player with networkId 1 can use "
                                   "killStreak 1"));
}

TEST(WorldSynchronizerKillStreaks, TheTeamCooldownHoldsTeamMatesOnlyInTeamModes)
{
    for (const std::int32_t mode : {1, 0}) {
        KillStreakMatch m(mode);
        m.records[2].teamCooldown = 10000;
        m.SetKillStreaks();
        GameObject* hostPlayer = m.Server().GetPlayer(0);
        m.Server().UseKillStreak(hostPlayer, 2);
        m.match.network.clock.now += 9999;
        EXPECT_TRUE(m.Allowed(2)) << "the other team, mode " << mode;
        m.Server().m_matchState.players[1].SetTeam(0);
        EXPECT_EQ(m.Allowed(2), mode == 0) << "a team mate, mode " << mode;
        m.match.network.clock.now += 1;
        EXPECT_TRUE(m.Allowed(2)) << mode;
    }
}

TEST(WorldSynchronizerKillStreaks, TheMatchLimitCountsLaunchesUntilTheNextMatch)
{
    KillStreakMatch m;
    m.records[0].matchLimit = 0;
    m.records[3].matchLimit = 2;
    m.SetKillStreaks();
    EXPECT_FALSE(m.Allowed(0)) << "limit 0: never";
    for (std::int32_t launch = 0; launch < 5; ++launch) {
        EXPECT_EQ(m.Allowed(3), launch < 2) << launch;
        EXPECT_TRUE(m.Allowed(4)) << "unlimited, launch " << launch;
        m.Server().UseKillStreak(m.guestOnHost, 3);
        m.Server().UseKillStreak(m.guestOnHost, 4);
    }
    EXPECT_TRUE(gametest::Contains(SyncLog([&] { m.Allowed(3); }),
                                   "can't use killStreak 3 because of killstreak match limit 2"));
    // A new match starts with no launches recorded.
    m.records[4].playerCooldown = 60000;
    m.SetKillStreaks();
    m.Server().ResetGameModeElements();
    EXPECT_TRUE(m.Allowed(3));
    EXPECT_TRUE(m.Allowed(4));
}

TEST(WorldSynchronizerKillStreaks, PermissionsThatCannotBeCheckedAreRefusedWithTheirLog)
{
    KillStreakMatch m;
    GameObject* stranger = m.host.objects[0];
    struct Case
    {
        std::int32_t index;
        GameObject* player;
        const char* log;
    };
    for (const Case& c : {
             Case{0, nullptr, "WorldSynchronizer::CanPlayerUseKillStreak - Player is null"},
             Case{-1, m.guestOnHost,
                  "Problem with the index of the killstreak -1, < 0 or > KillstreakCount (9)"},
             Case{9, m.guestOnHost, "Problem with the index of the killstreak 9, < 0 or > KillstreakCount (9)"},
             Case{0, stranger, "WorldSynchronizer::CanPlayerUseKillStreak - Problem with player networkId 12"},
         }) {
        m.Use(m.host);
        const std::string log = SyncLog([&] { EXPECT_FALSE(m.Server().CanPlayerUseKillStreak(c.player, c.index)); });
        EXPECT_TRUE(gametest::Contains(log, c.log)) << c.index << ": " << log;
    }
    m.Server().m_matchState.players[1].SetTeam(-1);
    EXPECT_TRUE(gametest::Contains(SyncLog([&] { EXPECT_FALSE(m.Allowed(0)); }),
                                   "Problem with team (-1) of player with networkId 1"));
    // A client asks the server; it keeps no records of its own.
    m.Use(m.guest);
    EXPECT_TRUE(gametest::Contains(SyncLog([&] {
                                       EXPECT_FALSE(m.guest.sync->CanPlayerUseKillStreak(m.guest.sync->GetPlayer(1), 0));
                                       m.guest.sync->UseKillStreak(m.guest.sync->GetPlayer(1), 0);
                                   }),
                                   "WorldSynchronizer::UseKillStreak - Can be used only on server"));
    EXPECT_EQ(m.guest.sync->m_killStreakUses[1].launches[0], 0);
}

TEST(WorldSynchronizerKillStreaks, LaunchesAreAllowedFiveSecondsIntoPlay)
{
    KillStreakMatch m;
    m.host.settings.timeLimit = 10;
    struct Case
    {
        std::int64_t clock;
        std::int32_t alive;
        bool allowed;
    };
    for (const Case& c : {Case{605000, 5000, false}, Case{595000, 5000, false}, Case{594999, 5000, true},
                          Case{10000, 5000, true}, Case{594999, 1999, false}, Case{594999, 2000, true}}) {
        m.Server().m_matchState.clock = c.clock;
        EXPECT_EQ(m.Server().IsKillStreakTimingAllowed(c.alive), c.allowed) << c.clock << " " << c.alive;
    }
    m.host.settings.timeLimit = 0;
    m.Server().m_matchState.clock = 605000;
    EXPECT_TRUE(m.Server().IsKillStreakTimingAllowed(2000)) << "no time limit";
}

// What the guest makes of the server's awards, by the flags.
TEST(WorldSynchronizerKillStreaks, TheAwardedPlayerTakesItsKillstreakOnItsOwnDevice)
{
    KillStreakMatch m;
    m.Server().SendAddKillStreak(m.guestOnHost, 2, false, false);
    m.Deliver();
    EXPECT_EQ(m.guestStats->GetCurrentMilitarySupportCount(2), 1);
    ASSERT_EQ(gametest::Posted(m.messages).size(), 1u);
    const gametest::PostedMessage award = gametest::Posted(m.messages)[0];
    // The three values in the order the synchroniser hands them.
    EXPECT_EQ(award.formatId, 42);
    EXPECT_EQ(award.icon, 502);
    EXPECT_EQ(award.groupSound, 7000);

    // Given back after a failed launch: counted again, with the notice.
    m.Server().SendAddKillStreak(m.guestOnHost, 2, true, false);
    m.Deliver();
    EXPECT_EQ(m.guestStats->GetCurrentMilitarySupportCount(2), 2);
    EXPECT_EQ(m.hud.m_notificationTimeLeft, 5000) << "notice 153";
    EXPECT_EQ(gametest::Posted(m.messages).size(), 1u);

    // Bought: the profile's mark, not the match's count, even outside the
    // preset.
    const std::string log = SyncLog([&] {
        m.Use(m.host);
        m.Server().SendAddKillStreak(m.guestOnHost, 7, false, true);
        m.Deliver();
    });
    EXPECT_TRUE(gametest::Contains(log, "[SENDING TO 1  ] -- size: 9 -- message: kAddKillStreak --")) << log;
    EXPECT_TRUE(gametest::Contains(log, "WorldSynchronizer::DecodeAddKillStreak - Killstreak 7 - true")) << log;
    EXPECT_TRUE(m.guest.profile.IsKillStreakBought(7));
    EXPECT_EQ(m.guestStats->GetCurrentMilitarySupportCount(7), 0);
    EXPECT_EQ(gametest::Posted(m.messages).size(), 2u) << "the award is shown";

    // Not in the guest's preset, or about another player: nothing.
    m.Server().SendAddKillStreak(m.guestOnHost, 6, false, false);
    m.Server().SendAddKillStreak(m.Server().GetPlayer(0), 1, false, false);
    m.Deliver();
    EXPECT_EQ(m.guestStats->GetCurrentMilitarySupportCount(6), 0);
    EXPECT_EQ(m.guestStats->GetCurrentMilitarySupportCount(1), 0);
    EXPECT_EQ(gametest::Posted(m.messages).size(), 2u);

    // A client awards nothing.
    m.Use(m.guest);
    EXPECT_TRUE(gametest::Contains(SyncLog([&] {
                                       m.guest.sync->SendAddKillStreak(m.guest.sync->GetPlayer(1), 1, false, false);
                                   }),
                                   "SendAddKillStreak - Only the server awards killstreaks"));
}

// What a participant has won lasts one match on every peer: the next match
// starts both the server's count and the client's from nothing, whichever
// character the new match hands the participant, and counts its awards
// alike.
TEST(WorldSynchronizerKillStreaks, WonKillstreaksLastOneMatchOnEveryPeer)
{
    KillStreakMatch m;
    m.Award(2);
    m.Award(2);
    EXPECT_EQ(m.Counts(2), "2 2") << "server, client";

    m.Server().StartNewMatch();
    m.Deliver();
    ASSERT_EQ(m.guest.settings.leadingValue, m.host.settings.leadingValue) << "the client follows into the next match";
    EXPECT_EQ(m.Counts(2), "0 0") << "nothing won is carried into the next match";
    m.Award(2);
    EXPECT_EQ(m.Counts(2), "1 1");
}

// A team change the server accepts takes the participant out and back in
// with its new team: the server's record of it starts again, and so does
// the one its own device keeps, so that the client holds no killstreak the
// server would refuse as not won. A refused change keeps both.
TEST(WorldSynchronizerKillStreaks, ATeamChangeStartsTheParticipantsKillstreaksAgainOnEveryPeer)
{
    struct Case
    {
        const char* what;
        std::int32_t mode;
        std::int32_t teamBefore;
        bool down;
        std::int32_t teamAfter;
        const char* counts;
    };
    for (const Case& c : {Case{"team match, player down", 1, 1, true, 0, "0 0"},
                          Case{"free-for-all, player down", 0, -1, true, 0, "0 0"},
                          Case{"player alive: refused", 1, 1, false, 1, "2 2"}}) {
        KillStreakMatch m(c.mode);
        for (gametest::SyncPeer* peer : {&m.host, &m.guest})
            peer->sync->m_matchState.players[1].SetTeam(c.teamBefore);
        m.Award(3);
        m.Award(3);
        ASSERT_EQ(m.Counts(3), "2 2") << c.what;
        if (c.down)
            m.guestOnHost->health = 0.0f;
        m.Use(m.guest);
        m.guest.sync->RequestChangeTeam(m.guest.sync->GetPlayer(1), 0);
        m.match.network.Settle();
        m.Use(m.host);
        m.host.Pump();
        m.Deliver();
        EXPECT_EQ(m.host.sync->m_matchState.players[1].GetTeam(), c.teamAfter) << c.what;
        EXPECT_EQ(m.guest.sync->m_matchState.players[1].GetTeam(), c.teamAfter) << c.what;
        EXPECT_EQ(m.Counts(3), c.counts) << c.what << ": server, client";
        // What is won after it counts alike.
        m.Award(3);
        EXPECT_EQ(m.Counts(3).substr(0, 1), m.Counts(3).substr(2)) << c.what << ": " << m.Counts(3);
    }
}

TEST(WorldSynchronizerKillStreaks, HostileAwardsAreRefused)
{
    KillStreakMatch m;
    struct Row
    {
        const char* what;
        Bytes bytes;
        bool toServer;
        const char* log;
    };
    for (const Row& row : {
             Row{"from a client", AddKillStreak(0, 1, 1, 0, 0), true, "is not the server, dropped"},
             Row{"short", Bytes{WorldSynchronizer::kAddKillStreak, 0, 0, 0, 0, 1, 1, 0}, false,
                 "DecodeAddKillStreak: short message dropped (8 bytes of 9)"},
             Row{"negative index", AddKillStreak(0, 1, -1, 0, 0), false, "killstreak -1 is not in the table"},
             Row{"index past the table", AddKillStreak(0, 1, 9, 0, 0), false, "killstreak 9 is not in the table"},
             Row{"flag out of range", AddKillStreak(0, 1, 1, 2, 0), false, "flags 2 0 dropped"},
             Row{"unknown player", AddKillStreak(0, 200, 1, 0, 0), false, "WorldSynchronizer::DecodeAddKillStreak"},
         }) {
        gametest::SyncPeer& receiver = row.toServer ? m.host : m.guest;
        Queue(*receiver.comms, row.bytes, 0);
        const std::string log = SyncLog([&] {
            m.Use(receiver);
            receiver.Pump();
        });
        EXPECT_TRUE(gametest::Contains(log, row.log)) << row.what << ": " << log;
        for (std::int32_t index = 0; index < 9; ++index)
            EXPECT_EQ(m.guestStats->GetCurrentMilitarySupportCount(index), 0) << row.what;
        EXPECT_TRUE(m.guest.profile.boughtKillStreaks.empty()) << row.what;
    }
    EXPECT_TRUE(gametest::Posted(m.messages).empty());
}

// The server's launch reaches the client as the killstreak's event, which
// the client's world shows; a client's request reaches the server, which
// gives a refused launch back.
TEST(WorldSynchronizerKillStreaks, LaunchesAndRefusalsReachThePeers)
{
    KillStreakMatch m;
    m.guest.sync->m_stats->GetPlayerStats(m.guest.sync->GetPlayer(0));
    // The event's text and its ally and enemy sounds.
    std::vector<contentkit::EventSource> events(20);
    events[19].messageOff = 819;
    events[19].soundOn = 1901;
    events[19].soundOff = 1902;
    m.tables.SetEvents(events);
    m.messages.Clear();
    m.Server().SendKillStreakEvent(m.Server().GetPlayer(0), 19, 0);
    m.Deliver();
    ASSERT_EQ(gametest::Posted(m.messages).size(), 1u);
    const gametest::PostedMessage shown = gametest::Posted(m.messages)[0];
    EXPECT_EQ(shown.formatId, 819);
    EXPECT_EQ(shown.groupSound, 1902) << "the enemy's sound";
    EXPECT_EQ(shown.name, m.guest.sync->GetPlayerName(m.guest.sync->GetPlayer(0)));

    // The guest launches one it has won; the server's records hold its
    // last launch, so the server refuses and gives it back.
    m.records[0].playerCooldown = 60000;
    m.SetKillStreaks();
    m.Server().UseKillStreak(m.guestOnHost, 0);
    gametest::SetMilitarySupport(*m.host.sync->m_stats->GetPlayerStats(m.guestOnHost), 0, 1);
    gametest::SetMilitarySupport(*m.guestStats, 0, 0);
    m.Use(m.guest);
    EXPECT_FALSE(m.guest.sync->RequestKillStreakMessage(m.guest.sync->GetPlayer(1), 15, 0, false));
    m.match.network.Settle();
    m.Use(m.host);
    m.host.Pump();
    m.Deliver();
    EXPECT_EQ(m.guestStats->GetCurrentMilitarySupportCount(0), 1);
    EXPECT_EQ(m.host.sync->m_stats->GetPlayerStats(m.guestOnHost)->GetCurrentMilitarySupportCount(0), 1);

    // A client launches only for its own character.
    gametest::SetMilitarySupport(*m.host.sync->m_stats->GetPlayerStats(m.Server().GetPlayer(0)), 0, 1);
    Queue(*m.host.comms, {52, 0, 0, 0}, 0);
    const std::string log = SyncLog([&] {
        m.Use(m.host);
        m.host.Pump();
    });
    EXPECT_TRUE(gametest::Contains(log, "DecodeGameplayMessage: client id 0 may not speak for network id 0")) << log;
    EXPECT_EQ(m.Server().m_killStreakUses[0].launches[0], 0);
    EXPECT_EQ(m.host.sync->m_stats->GetPlayerStats(m.Server().GetPlayer(0))->GetCurrentMilitarySupportCount(0), 1);
}

} // namespace
