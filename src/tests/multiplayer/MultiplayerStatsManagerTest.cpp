// The match statistics on the host: the experience queue and its 8-byte
// entries, what a device shows and accepts, the awards with their perk
// bonuses, the kill rules, and what a match gives the achievements.

#include "support/PostedMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hud/Hud.h"
#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/RanksMP.h"
#include "progression/AchievementsManager.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "menus/MenuBase.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitWeapons.h"
#include "support/MatchKit.h"
#include "support/SaveFiles.h"
#include "support/SyncRole.h"
#include "support/TempHome.h"
#include "support/TrophyTable.h"
#include "support/UdpLink.h"

namespace {

using gametest::MatchKit;
using Entry = std::array<std::uint8_t, MultiplayerStatsManager::kEntryBytes>;

// Known action ids run from 0 to 33. The tests use 34 as the first id without a record, and a
// challenge's action byte starts from 34 too.
constexpr std::int32_t kActions = 34;
// Action a pays 10 (a + 1) experience and a + 1 credits.
std::int32_t XpOf(std::int32_t action) { return 10 * (action + 1); }
// Credits differ from the experience of the same action by a factor of ten, so a check that read
// the wrong field would fail: action 10 pays 110 experience and 11 credits.
std::int32_t CreditsOf(std::int32_t action) { return action + 1; }

// The host's side of a match: a server transport, the kit's twelve players
// in player slots 0 to 11, and the local player's profile.
class HostContext : public SyncContext
{
public:
    Comms* GetComms() override { return &comms; }
    // The pointer is read anew at each call, so a test that swaps in a profile built for other
    // tables needs no second SetCurrent. It is null until the fixture's constructor has made the
    // first profile.
    PlayerProfileBase* GetProfile() override { return profile.get(); }
    bool IsOnline() override { return online; }
    WorldSynchronizer* GetSynchronizer() override { return &sync; }
    void PlaySound(std::int32_t soundId) override { sounds.push_back(soundId); }

    // Matters together with the match's customGame flag: a custom match pays nothing while this is
    // true and pays normally while it is false. The unlock masks need it to be true.
    bool online = false;
    // The sounds the match asked for, in order.
    std::vector<std::int32_t> sounds;
    Comms comms;
    // Made once the tables it is sized by are in place.
    std::unique_ptr<PlayerProfileLocal> profile;
    WorldSynchronizer sync;
};

// Sets up a started match with player 0 as the host's own player and eleven others whose events
// are queued for their devices. Tests drive the manager directly, then read the raw queue bytes or
// the local profile. Role, online state, game mode and tables are plain fields of host and kit
// that a test changes midway, so a test that goes on afterwards has to put them back itself.
class StatsManagerTest : public ::testing::Test
{
protected:
    // The order matters. The action table comes before the profile, which is sized by the tables;
    // the host's role, world and slots come before SetCurrent publishes the context; and the
    // context is published before Reset and PlayerConnected, so whatever these look up through it
    // is already this host.
    StatsManagerTest()
    {
        std::vector<contentkit::ActionSource> actions(kActions);
        for (std::int32_t a = 0; a < kActions; ++a) {
            actions[static_cast<std::size_t>(a)].xp = XpOf(a);
            actions[static_cast<std::size_t>(a)].credits = CreditsOf(a);
        }
        kit.tables.SetActions(actions);
        host.comms.m_isServer = true;
        host.comms.m_connectionId = 0;
        host.sync.m_world = &kit.world;
        // Slot i holds player i, with even players on team 0 and odd ones on team 1. The kill
        // tests pick their victims by this parity.
        for (std::int32_t i = 0; i < MatchKit::kPlayers; ++i)
            gametest::PutInSlot(host.sync, i, kit.Player(i), i % 2);
        host.profile = std::make_unique<PlayerProfileLocal>();
        host.profile->ValidateProfile();
        SyncContext::SetCurrent(&host);
        stats.Reset();
        for (std::int32_t i = 0; i < MatchKit::kPlayers; ++i)
            stats.PlayerConnected(kit.Player(i));
    }
    // The destructor's body runs before the members are destroyed, so the global context pointer
    // is cleared while host still exists and cannot be left dangling for the next test.
    ~StatsManagerTest() override { SyncContext::SetCurrent(nullptr); }

    // Returns a copy of the player's pending entries in queue order, so the result stays valid
    // after the queue is cleared or handed over. The manager exposes one flat byte block, in which
    // entry i starts at byte 8 * i.
    std::vector<Entry> Queued(std::int32_t player) const
    {
        std::int32_t count = 0;
        const std::uint8_t* events = stats.GetXPEvents(kit.players[static_cast<std::size_t>(player)].get(), &count);
        std::vector<Entry> entries(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            for (std::int32_t b = 0; b < MultiplayerStatsManager::kEntryBytes; ++b)
                entries[static_cast<std::size_t>(i)][static_cast<std::size_t>(b)] =
                    events[i * MultiplayerStatsManager::kEntryBytes + b];
        return entries;
    }
    // Byte 0 of an entry is its action. Comparing the whole list checks which awards were queued,
    // their order, and that nothing else came with them.
    std::vector<std::int32_t> QueuedActions(std::int32_t player) const
    {
        std::vector<std::int32_t> actions;
        for (const Entry& entry : Queued(player))
            actions.push_back(entry[0]);
        return actions;
    }
    // The shift binds tighter than the or, so the bytes 0x2C, 0x01 give 0x2C | 0x100 = 300.
    static std::int32_t XpIn(const Entry& entry) { return entry[2] | entry[3] << 8; }
    static std::int32_t CreditsIn(const Entry& entry) { return entry[4] | entry[5] << 8; }
    static std::string Logged(std::int32_t level, const std::function<void()>& action)
    {
        return gametest::CaptureLog(AKLP_MULTIPLAYER, level, action);
    }

    // Declared first and so destroyed last: host.sync.m_world points into this kit, and the slots
    // were filled from its players.
    MatchKit kit;
    HostContext host;
    MultiplayerStatsManager stats;
};

// Pins the byte layout that both ends of the connection rely on: action, extra, experience low and
// high, credits low and high, the valid mark 1, and a zero byte.
TEST_F(StatsManagerTest, EntriesAreEightLittleEndianBytesWithAmountsClampedToSixteenBits)
{
    struct Case
    {
        const char* name;
        std::int32_t action;
        std::int32_t xp;
        std::int32_t credits;
        std::int32_t extra;
        Entry bytes;
    };
    // The case past 16 bits tells clamping from wrapping: 70000 has to become 65535, where a plain
    // cast would leave 4464, and 65536 would turn into 0 credits. The neighbouring case shows that
    // 65535 itself passes unchanged.
    const Case cases[] = {
        {"an award", 3, 300, 20, 0, {3, 0, 0x2C, 0x01, 20, 0, 1, 0}},
        {"past 16 bits", 5, 70000, 65536, 0, {5, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}},
        {"at 16 bits", 5, 65535, 65535, 0, {5, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}},
        {"a rank-up", 255, 0, 0, 7, {255, 7, 0, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        // Queuing appends, so the queue is emptied first and the comparison below sees one entry.
        stats.ClearXPEvents(kit.Player(1));
        stats.QueueXPEvent(kit.Player(1), c.action, c.xp, c.credits, c.extra);
        EXPECT_EQ(Queued(1), std::vector<Entry>{c.bytes}) << c.name;
    }
}

TEST_F(StatsManagerTest, AFullQueueIsHandedOverAtOnceAndTheNextEventStartsANewOne)
{
    // Stops one short of the capacity of 32, because the entry that fills the queue also empties
    // it and the full state can't be seen from here.
    for (std::int32_t i = 0; i < MultiplayerStatsManager::kQueueEntries - 1; ++i)
        stats.AddXPEvent(kit.Player(1), 2, 10, 1);
    EXPECT_EQ(Queued(1).size(), 31u);
    // The 32nd entry fills the queue: it goes (here nobody can receive it,
    // so it is dropped) and nothing is written past it.
    stats.AddXPEvent(kit.Player(1), 2, 10, 1);
    EXPECT_TRUE(Queued(1).empty());
    // A different action from the 32 before it, so the list {4} proves that the new entry went to
    // the front of an empty queue and that no old entry came back.
    stats.AddXPEvent(kit.Player(1), 4, 10, 1);
    EXPECT_EQ(QueuedActions(1), std::vector<std::int32_t>{4});

    // The host's own player sees each event at once and its full queue is
    // emptied without sending.
    for (std::int32_t i = 0; i < MultiplayerStatsManager::kQueueEntries; ++i)
        stats.AddXPEvent(kit.Player(0), 2, 10, 1);
    EXPECT_TRUE(Queued(0).empty());
}

TEST_F(StatsManagerTest, AnotherPlayersQueueGoesWhenItsTimerPasses4999ms)
{
    stats.AddXPEvent(kit.Player(1), 2, 10, 1);
    stats.AddXPEvent(kit.Player(0), 2, 10, 1);
    // The elapsed times add up: 4999 ms is not enough, and one more millisecond brings the timer
    // to 5000 and sends the queue.
    stats.Update(4999);
    EXPECT_EQ(Queued(1).size(), 1u);
    stats.Update(1);
    EXPECT_TRUE(Queued(1).empty());
    EXPECT_EQ(Queued(0).size(), 1u) << "the local player's events are never sent";

    // Off the host nothing is counted or sent.
    stats.AddXPEvent(kit.Player(1), 2, 10, 1);
    host.comms.m_isServer = false;
    // The step is twenty times the send interval, so the entry can still be there only because the
    // role stopped the update.
    stats.Update(100000);
    host.comms.m_isServer = true;
    EXPECT_EQ(Queued(1).size(), 1u);
}

TEST_F(StatsManagerTest, AwardsPayTheTableToTheLocalProfileAndQueueEveryonesEvents)
{
    // The profile starts with amounts of its own, so the checks below compare differences from
    // these two values.
    const std::int32_t xp = host.profile->GetCurrentXP();
    const std::int32_t credits = host.profile->GetCredits();
    stats.AddXP(kit.Player(0), 10, false);
    EXPECT_EQ(host.profile->GetCurrentXP() - xp, XpOf(10));
    EXPECT_EQ(host.profile->GetCredits() - credits, CreditsOf(10));
    EXPECT_EQ(host.profile->GetActionCount(10), 1);

    // Another player's award is queued for its device; only the local
    // player has a profile here, so its challenges cannot be looked at.
    const std::string log = Logged(3, [&] { stats.AddXP(kit.Player(1), 10, false); });
    EXPECT_NE(log.find("ERROR in MultiplayerStatsManager::UpdateChallenges invalid PlayerId"), std::string::npos);
    ASSERT_EQ(Queued(1).size(), 1u);
    EXPECT_EQ(XpIn(Queued(1)[0]), XpOf(10));
    EXPECT_EQ(CreditsIn(Queued(1)[0]), CreditsOf(10));

    // A custom room online queues and shows the event with nothing paid.
    kit.settings.matchSettings.customGame = true;
    host.online = true;
    stats.ClearXPEvents(kit.Player(1));
    stats.AddXP(kit.Player(1), 10, false);
    stats.AddXP(kit.Player(0), 10, false);
    // Still 110 above the start, from the first award alone. The custom award to player 0 has
    // added nothing.
    EXPECT_EQ(host.profile->GetCurrentXP() - xp, XpOf(10));
    ASSERT_EQ(Queued(1).size(), 1u);
    EXPECT_EQ(XpIn(Queued(1)[0]), 0);
    EXPECT_EQ(CreditsIn(Queued(1)[0]), 0);
    // A custom match of the local network pays as any match does.
    host.online = false;
    stats.ClearXPEvents(kit.Player(1));
    stats.AddXP(kit.Player(1), 10, false);
    stats.AddXP(kit.Player(0), 10, false);
    // The local network award is the second one that paid, hence 2 * 110 = 220 in all, although
    // player 0 was given three awards.
    EXPECT_EQ(host.profile->GetCurrentXP() - xp, 2 * XpOf(10));
    ASSERT_EQ(Queued(1).size(), 1u);
    EXPECT_EQ(XpIn(Queued(1)[0]), XpOf(10));

    // A client pays nothing; an action without a record pays nothing.
    kit.settings.matchSettings.customGame = false;
    stats.ClearXPEvents(kit.Player(1));
    host.comms.m_isServer = false;
    stats.AddXP(kit.Player(1), 10, false);
    host.comms.m_isServer = true;
    // Made as the host again, so that the missing record of action 34 is the one thing that keeps
    // this award out of the queue.
    stats.AddXP(kit.Player(1), kActions, false);
    EXPECT_TRUE(Queued(1).empty());
}

// Shows which actions a perk boosts and which of its value columns it uses. With perk 0, action 2
// pays 30 + 5 experience and 3 + 1 credits, while action 0 stays at its table amounts.
TEST_F(StatsManagerTest, PerksAddTheirColumnsToTheActionsTheyBoost)
{
    std::vector<contentkit::PerkSource> perks = gametest::Perks(gametest::kPerkCount);
    perks[0].values = {5, 1};
    perks[1].values = {7, 2};
    // This perk has two pairs of columns. Actions 10, 18 and 24 take the first pair, 3 and 1, and
    // action 9 takes the second, so it pays 100 + 100 experience and 10 + 9 credits.
    perks[2].values = {3, 1, 100, 9};
    perks[3].values = {4, 4};
    kit.tables.SetPerks(perks);
    struct Case
    {
        std::int32_t perk;
        std::int32_t action;
        bool explosive;
        std::int32_t xpBonus;
        std::int32_t creditBonus;
    };
    // Perk 1 follows the explosive flag and not the action: it boosts actions 0 and 2 when the
    // flag is set, and leaves action 0 alone when it isn't. Perk 3 boosts actions 1 and 3 but not
    // 0. The bonuses differ from perk to perk, so one taken from the wrong row is noticed.
    const Case cases[] = {
        {0, 2, false, 5, 1},   {0, 0, false, 0, 0},  {3, 1, false, 4, 4},  {3, 3, false, 4, 4},
        {3, 0, false, 0, 0},   {2, 10, false, 3, 1}, {2, 18, false, 3, 1}, {2, 24, false, 3, 1},
        {2, 9, false, 100, 9}, {1, 0, true, 7, 2},   {1, 0, false, 0, 0},  {1, 2, true, 7, 2},
    };
    Character* player = kit.Player(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.perk) + " on action " + std::to_string(c.action));
        // Perks would pile up over the cases otherwise, and the bonus could not be put down to a
        // single perk.
        player->perks.Clear();
        player->perks.AddPerk(c.perk);
        stats.ClearXPEvents(player);
        stats.AddXP(player, c.action, c.explosive);
        ASSERT_EQ(Queued(1).size(), 1u);
        EXPECT_EQ(XpIn(Queued(1)[0]), XpOf(c.action) + c.xpBonus);
        EXPECT_EQ(CreditsIn(Queued(1)[0]), CreditsOf(c.action) + c.creditBonus);
    }
}

TEST_F(StatsManagerTest, ADeviceShowsOnlyValidEntriesOfKnownActions)
{
    struct Case
    {
        std::int32_t action;
        std::int32_t valid;
        bool shown;
    };
    // The valid mark has to be exactly 1, as 0 and 2 are both refused. Action 33 is the last known
    // one and 34 the first unknown. The rank-up action 255 is shown although it has no record in
    // the table, but it needs the valid mark as well.
    const Case cases[] = {
        {3, 1, true},     {3, 0, false},  {3, 2, false},          {255, 1, true},
        {255, 0, false},  {200, 1, false}, {kActions, 1, false},  {kActions - 1, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stats.ShowXPEvent(c.action, 0, 10, 1, c.valid), c.shown) << c.action << " valid " << c.valid;

    // An action with a text logs its experience.
    std::vector<contentkit::ActionSource> actions(kActions);
    // SetActions replaces the whole table, so action 4 is now the one action given a text. The
    // amount in the log line, 50, comes from the event and not from this table.
    actions[4].text = 5;
    kit.tables.SetActions(actions);
    EXPECT_NE(Logged(1, [&] { stats.ShowXPEvent(4, 0, 50, 0, 1); }).find(" : +50 xp"), std::string::npos);
    EXPECT_EQ(Logged(1, [&] { stats.ShowXPEvent(3, 0, 50, 0, 1); }).find("xp"), std::string::npos);
}

TEST_F(StatsManagerTest, ARankUpToEveryTenthRankButFiftyIsAReward)
{
    // The order is chosen so that the expected flag flips with every case. A rank-up that left the
    // flag as it was would therefore fail at the next case.
    for (const auto& [rank, reward] : std::vector<std::pair<std::int32_t, bool>>{
             {30, true}, {31, false}, {40, true}, {50, false}, {10, true}}) {
        stats.ShowXPEvent(MultiplayerStatsManager::kRankUpAction, rank, 0, 0, 1);
        EXPECT_EQ(stats.NativeGetIsReward(), reward) << rank;
    }
    // Nothing at all in a custom match.
    kit.settings.matchSettings.customGame = true;
    // The loop ended on rank 10 with the flag true, and rank 31 would set it to false in a normal
    // match. Reading true below proves that the event was ignored.
    stats.ShowXPEvent(MultiplayerStatsManager::kRankUpAction, 31, 0, 0, 1);
    EXPECT_TRUE(stats.NativeGetIsReward());
}

TEST_F(StatsManagerTest, AChallengeWhoseActionByteWouldWrapIsNotQueued)
{
    // The action byte is the action count plus the challenge: 254 is the
    // last one that is neither a rank-up nor a wrapped ordinary action.
    stats.AddChallengeEvent(kit.Player(1), 254 - kActions, 2, 100, 10);
    ASSERT_EQ(Queued(1).size(), 1u);
    // 34 + 220 gives the action byte 254. The level, 2, travels in the extra byte, followed by 100
    // experience and 10 credits in the usual places.
    EXPECT_EQ(Queued(1)[0], (Entry{254, 2, 100, 0, 10, 0, 1, 0}));
    // Just past the limit: 34 + 221 = 255 would read as a rank-up, 34 + 222 = 256 would wrap to
    // action 0, and 34 + 300 = 334 would wrap to 78. Each is refused with a log line instead.
    for (const std::int32_t challenge : {255 - kActions, 256 - kActions, 300}) {
        stats.ClearXPEvents(kit.Player(1));
        EXPECT_NE(Logged(3, [&] { stats.AddChallengeEvent(kit.Player(1), challenge, 1, 100, 10); }), "");
        EXPECT_TRUE(Queued(1).empty()) << challenge;
    }
}

TEST_F(StatsManagerTest, TheUnlockMasksNameWhatTheMatchsRankChangeUnlocked)
{
    // A fresh profile's experience lies below the second rank here.
    kit.tables.SetRanks({{0, 0}, {0, 1000000}, {0, 1000100}, {0, 1000200}, {0, 1000300}, {0, 1000400}}, {});
    std::vector<contentkit::GrenadeSource> grenades(3);
    // The three grenades unlock at ranks 0, 2 and 4, and bit i of the grenade mask stands for
    // grenade i.
    for (std::int32_t i = 0; i < 3; ++i) {
        grenades[static_cast<std::size_t>(i)].grenadeId = i;
        grenades[static_cast<std::size_t>(i)].unlockRank = 2 * i;
        grenades[static_cast<std::size_t>(i)].profileTitle = "grenade" + std::to_string(i);
    }
    kit.tables.SetGrenades(grenades);
    const RanksMP& ranks = *kit.tables.Manager().m_ranks;
    // The rank table has just been replaced, so the profile is made again to match it. The context
    // hands out the new one from here on.
    host.profile = std::make_unique<PlayerProfileLocal>();
    host.profile->ValidateProfile();
    const std::int32_t start = ranks.GetRankForXp(host.profile->GetCurrentXP());
    // Starts the match after the new profile is in place and before AddXp, so that the rank held
    // now is the one the later rank is measured against.
    stats.Reset();
    stats.PlayerConnected(kit.Player(0));
    host.online = true;
    EXPECT_EQ(stats.GetNewPerkMask(), 0u) << "no rank change";
    // Brings the profile to 1000250 experience, between the thresholds 1000200 and 1000300, so
    // several ranks are passed in one step and the perk mask has more than one bit to get right.
    host.profile->AddXp(1000250 - host.profile->GetCurrentXP());
    const std::int32_t current = host.profile->GetRank();
    // Without a rank gained, the expected perk mask would be 0 and the comparison would prove
    // nothing.
    ASSERT_GT(current, start);

    // Perk i unlocks at rank i + 1: the perks of the ranks passed in the
    // match. Grenades: every one the profile has reached, old or new.
    std::uint32_t perks = 0;
    // The starting rank is left out and the current one included. Going from rank 1 to rank 3, for
    // example, sets bits 1 and 2, which is a mask of 6.
    for (std::int32_t rank = start + 1; rank <= current; ++rank)
        perks |= 1u << (rank - 1);
    std::uint32_t reached = 0;
    for (std::int32_t i = 0; i < 3; ++i)
        if (host.profile->HasReachedRank(2 * i))
            reached |= 1u << i;
    EXPECT_EQ(stats.GetNewPerkMask(), perks);
    EXPECT_EQ(stats.GetNewGrenadeMask(), reached);
    // Grenade 0 unlocks at rank 0, so the mask can't be empty. This keeps the equality above from
    // passing as 0 against 0.
    EXPECT_NE(reached, 0u);

    // Off line, in a custom match and without a local slot: nothing.
    host.online = false;
    EXPECT_EQ(stats.GetNewPerkMask(), 0u);
    EXPECT_EQ(stats.GetNewGrenadeMask(), 0u);
    host.online = true;
    kit.settings.matchSettings.customGame = true;
    EXPECT_EQ(stats.GetNewPerkMask(), 0u);
    kit.settings.matchSettings.customGame = false;
    // Online is true and customGame false again at this point, so the zeros below come from the
    // missing player alone.
    stats.PlayerDisconnected(kit.Player(0));
    EXPECT_EQ(stats.GetNewPerkMask(), 0u);
    EXPECT_EQ(stats.GetNewGrenadeMask(), 0u);
    EXPECT_EQ(stats.GetNewWeaponMask(), 0u);
}

// ---- Kills. Even players are on team 0, odd ones on team 1.

class KillTest : public StatsManagerTest
{
protected:
    // Every player gets a weapon because IncKill refuses an attacker without one. Without this,
    // the kills of the derived tests would be dropped with an error line.
    KillTest()
    {
        for (std::int32_t i = 0; i < MatchKit::kPlayers; ++i) {
            // The vector owns the weapons and the characters get plain pointers. A weapon keeps
            // its heap address when the vector grows, so pointers handed out earlier stay good.
            weapons.push_back(gametest::MakeWeapon("Gun" + std::to_string(i)));
            gametest::HandWeapon(kit.Player(i), weapons.back().get());
        }
    }
    // The defaults describe an ordinary weapon kill without a headshot. No object is passed, so
    // the launcher test calls IncKill itself.
    void Kill(std::int32_t attacker, std::int32_t victim, std::uint32_t flags = 0, std::int32_t sourceIndex = 0,
              std::int32_t sourceKind = 0)
    {
        stats.IncKill(kit.Player(attacker), kit.Player(victim), flags, sourceIndex, sourceKind, nullptr);
    }
    // Gives the live record and not a copy, so tests also use it to plant kills and progress
    // before a kill. The player must have a record, as the pointer is dereferenced unchecked.
    MultiplayerPlayerStats& Record(std::int32_t player) { return *stats.GetPlayerStats(kit.Player(player)); }

    std::vector<std::unique_ptr<Weapon>> weapons;
};

TEST_F(KillTest, SuicidesAndTeamKillsCountTheDeathAndPayNothing)
{
    // Attacker 3 makes the kill a suicide, and attacker 5, also on team 1, makes it a team kill.
    // The victim is given two kills and two progress first, so the zeros below show a reset and
    // not an untouched record.
    for (const std::int32_t attacker : {3, 5}) {
        Record(3).AddKillsThisLife(2);
        Record(3).AddKillStreakProgress(2);
        Kill(attacker, 3);
        EXPECT_TRUE(Queued(attacker).empty()) << attacker;
        EXPECT_EQ(Record(3).GetKillsThisLife(), 0) << attacker;
        EXPECT_EQ(Record(3).GetKillStreakProgress(), 0) << attacker;
        // For attacker 5 this shows that killing a teammate brings no progress towards a
        // killstreak.
        EXPECT_EQ(Record(attacker).GetKillStreakProgress(), 0) << attacker;
    }
    // The local player's own death reaches its profile.
    const std::int32_t deaths = host.profile->GetTotalDeaths();
    Kill(0, 0);
    EXPECT_EQ(host.profile->GetTotalDeaths() - deaths, 1);
    EXPECT_EQ(Queued(0).size(), 0u);
}

TEST_F(KillTest, TheKindOfKillDecidesItsActionAndOnlyTheFirstDeathIsFirstBlood)
{
    // The first death adds action 8 after the kill's own action. Taking it here leaves one action
    // for each of the cases below.
    Kill(1, 2);
    EXPECT_EQ(QueuedActions(1), (std::vector<std::int32_t>{0, 8})) << "the first kill of the match";
    struct Case
    {
        const char* name;
        std::uint32_t flags;
        std::int32_t sourceIndex;
        std::int32_t sourceKind;
        std::int32_t action;
    };
    // The headshot comes from the flags, and melee from source index 4 with source kind 0.
    // Grenades, killstreaks and an unknown kind all fall back to the plain kill, action 0.
    const Case cases[] = {
        {"a weapon", 0, 0, 0, 0},   {"a headshot", 1, 0, 0, 1}, {"melee", 0, 4, 0, 3},
        {"a grenade", 0, 2, 1, 0},  {"a killstreak", 0, 0, 2, 0}, {"an unknown kind", 0, 0, 7, 0},
    };
    for (const Case& c : cases) {
        stats.ClearXPEvents(kit.Player(1));
        Kill(1, 4, c.flags, c.sourceIndex, c.sourceKind);
        EXPECT_EQ(QueuedActions(1), std::vector<std::int32_t>{c.action}) << c.name;
    }
    // The local player's melee kill counts in its profile.
    const std::int32_t melee = host.profile->GetMeleeKills();
    Kill(0, 1, 0, 4);
    EXPECT_EQ(host.profile->GetMeleeKills() - melee, 1);
}

TEST_F(KillTest, ALauncherProjectileCountsTheLauncherAndItsAttachmentNotAGrenade)
{
    std::vector<contentkit::WeaponSource> weapons(2);
    weapons[0].weaponId = 3;
    weapons[0].profileTitle = "rifle";
    weapons[1].weaponId = 18;
    weapons[1].profileTitle = "launcher";
    kit.tables.SetWeapons(weapons);
    std::vector<contentkit::AttachmentSource> attachments(2);
    attachments[0].metatype = 300;
    attachments[0].profileTitle = "scope";
    attachments[1].metatype = 368;
    attachments[1].profileTitle = "tube";
    kit.tables.SetAttachments(attachments);
    // A profile sized by these tables.
    host.profile = std::make_unique<PlayerProfileLocal>();
    host.profile->ValidateProfile();
    // The profile counts weapon kills by table index and not by weapon id, so the id 18 is
    // translated first. -1 means the id was not found, and it must not be used as an index below.
    const std::int32_t launcher = kit.tables.Manager().m_weapons->GetWeaponIndex(18);
    ASSERT_NE(launcher, -1);

    auto projectile = gametest::MakeWeapon("Projectile");
    projectile->m_metatype = 1566;
    // Source index 2 and kind 1 are the same arguments as a real grenade kill. The object's
    // metatype alone tells the two apart, and here it credits the weapon with id 18 and the
    // attachment at index 1.
    stats.IncKill(kit.Player(0), kit.Player(1), 0, 2, 1, projectile.get());
    EXPECT_EQ(host.profile->GetWeaponKills(launcher), 1);
    EXPECT_EQ(host.profile->GetAttachmentKills(1), 1);
    EXPECT_EQ(host.profile->GetAttachmentKills(0), 0);
    EXPECT_EQ(host.profile->GetGrenadeKills(2), 0);
    ASSERT_FALSE(Queued(0).empty());
    EXPECT_EQ(Queued(0)[0][0], 0);

    // Another object is a grenade kill.
    projectile->m_metatype = 1000;
    // The arguments are the same but for the victim and the object's metatype, and now the grenade
    // counter moves while the launcher stays at one kill.
    stats.IncKill(kit.Player(0), kit.Player(3), 0, 2, 1, projectile.get());
    EXPECT_EQ(host.profile->GetGrenadeKills(2), 1);
    EXPECT_EQ(host.profile->GetWeaponKills(launcher), 1);
}

TEST_F(KillTest, WrongParticipantsScriptDamageAndNoWeaponChangeNothing)
{
    EXPECT_NE(Logged(3, [&] { stats.IncKill(nullptr, kit.Player(2), 0, 0, 0, nullptr); })
                  .find("ERROR in MultiplayerStatsManager: attacker is NULL"),
              std::string::npos);
    // With both participants missing, both lines have to appear, so the check of one must not
    // return before the other is reported.
    const std::string both = Logged(3, [&] { stats.IncKill(nullptr, nullptr, 0, 0, 0, nullptr); });
    EXPECT_NE(both.find("ERROR in MultiplayerStatsManager: victim is NULL"), std::string::npos);
    EXPECT_NE(both.find("ERROR in MultiplayerStatsManager: attacker is NULL"), std::string::npos);
    EXPECT_NE(Logged(3, [&] { Kill(1, 2, 0, 5, 0); }).find("ERROR in MultiplayerStatsManager: received script damage"),
              std::string::npos);
    // Taken away only after the script damage check, so that the call above had a weapon and was
    // refused for its source index 5.
    gametest::HandWeapon(kit.Player(1), nullptr);
    // A counted death sets the kills of the life back to 0, so a planted 1 that survives shows
    // that the refused kill never reached the victim's record.
    Record(2).AddKillsThisLife(1);
    EXPECT_NE(Logged(3, [&] { Kill(1, 2); }).find("ERROR in MultiplayerStatsManager: Attacker has no weapon"),
              std::string::npos);
    // Covers both refused kills of player 1, the script damage and the one without a weapon.
    EXPECT_TRUE(Queued(1).empty());
    EXPECT_EQ(Record(2).GetKillsThisLife(), 1) << "the victim's death is not counted";
}

TEST_F(KillTest, AStreakEnderPaysFiftyAKillPastFiveUpTo500)
{
    // First blood queues an action of its own, which would upset the entry counts checked below.
    Kill(1, 2); // first blood out of the way
    struct Case
    {
        std::int32_t victimKills;
        std::int32_t xp;
        std::int32_t credits;
    };
    const std::int32_t base = 33;
    // Action 33 pays 340 experience and 34 credits. A victim with 6 kills adds 50 to each, giving
    // 390 and 84. With 20 kills the sums would be 340 + 750 and 34 + 750, and both are cut to 500.
    // The -1 marks a victim with too few kills for the award.
    const Case cases[] = {
        {4, -1, -1},
        {5, XpOf(base), CreditsOf(base)},
        {6, XpOf(base) + 50, CreditsOf(base) + 50},
        {20, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.victimKills);
        stats.ClearXPEvents(kit.Player(1));
        // The kill below ends the victim's life and clears this count, so each case starts from
        // zero and the planted number is exact.
        Record(4).AddKillsThisLife(c.victimKills);
        Kill(1, 4);
        const std::vector<Entry> queued = Queued(1);
        ASSERT_EQ(queued.size(), c.xp < 0 ? 1u : 2u);
        // A victim with 4 kills leaves the plain kill alone in the queue, so there is no second
        // entry to read.
        if (c.xp < 0)
            continue;
        EXPECT_EQ(queued[1][0], base);
        EXPECT_EQ(XpIn(queued[1]), c.xp);
        EXPECT_EQ(CreditsIn(queued[1]), c.credits);
    }
}

TEST_F(KillTest, AKillstreakIsEarnedWhenTheLifesProgressMeetsItsRequirement)
{
    // Killstreak 0 needs three kills; perk 23 with value 1 makes it two.
    std::vector<contentkit::PerkSource> perks = gametest::Perks(gametest::kPerkCount);
    perks[23].values = {1};
    kit.tables.SetPerks(perks);
    struct Case
    {
        const char* name;
        std::int32_t mode;
        bool perk;
        std::int32_t sourceKind;
        std::vector<std::int32_t> earnedAfter;
    };
    // Each list holds the earned count after the first, second, third and fourth kill. Three kills
    // give 0, 0, 1, 1: the award comes when the progress meets the requirement and isn't repeated
    // by the next kill. The perk lowers the requirement to 3 - 1 = 2. Kills made by a killstreak
    // don't advance the progress.
    const Case cases[] = {
        {"three kills", 1, false, 0, {0, 0, 1, 1}},
        {"with perk 23", 1, true, 0, {0, 1, 1, 1}},
        {"killstreak kills", 1, false, 2, {0, 0, 0, 0}},
        {"mode 8", 8, false, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.SetGameMode(c.mode);
        // Clears the progress and the killstreaks earned in the case before, which would otherwise
        // carry over.
        stats.Reset();
        kit.Player(1)->perks.Clear();
        if (c.perk)
            kit.Player(1)->perks.AddPerk(23);
        for (std::size_t k = 0; k < c.earnedAfter.size(); ++k) {
            // The victims are players 2, 4, 6 and 8, all on team 0, so no kill by player 1 counts
            // as a team kill.
            Kill(1, 2 * static_cast<std::int32_t>(k) + 2, 0, 0, c.sourceKind);
            EXPECT_EQ(Record(1).GetCurrentMilitarySupportCount(0), c.earnedAfter[k]) << k + 1;
        }
    }
}

TEST_F(KillTest, RevengeIsPaidOncePerLife)
{
    Kill(2, 1); // player 2 kills player 1
    stats.ClearXPEvents(kit.Player(1));
    Kill(1, 2);
    EXPECT_EQ(QueuedActions(1), (std::vector<std::int32_t>{0, 7}));
    stats.ClearXPEvents(kit.Player(1));
    // The same victim again, with player 1 still alive. The revenge was used up by the kill
    // before, so the plain kill is left.
    Kill(1, 2);
    EXPECT_EQ(QueuedActions(1), std::vector<std::int32_t>{0});
}

TEST_F(KillTest, TheBestAssistantIsPaidAnAssist)
{
    Kill(1, 2); // first blood out of the way
    kit.SetTime(1000);
    stats.IncHit(kit.Player(3), kit.Player(4), 30.0f);
    // The killer did more damage than player 3, so the assist can go to player 3 only if the
    // killer is left out of the choice.
    stats.IncHit(kit.Player(1), kit.Player(4), 50.0f);
    stats.ClearXPEvents(kit.Player(1));
    Kill(1, 4);
    EXPECT_EQ(QueuedActions(3), std::vector<std::int32_t>{2});
    EXPECT_EQ(QueuedActions(1), std::vector<std::int32_t>{0}) << "the killer is not its own assistant";
}

TEST_F(KillTest, ObjectivesPayByGameMode)
{
    // The starting mode is neither 2 nor 3, so the call logs an error and pays nothing.
    EXPECT_NE(Logged(3, [&] { stats.IncKillFlagCarrier(kit.Player(1)); })
                  .find("Wrong gameplay mode. Inc Kill Flag Carrier can be used in Capture the Flag or King of the "
                        "Hill only"),
              std::string::npos);
    EXPECT_TRUE(Queued(1).empty());
    kit.SetGameMode(2);
    stats.IncKillFlagCarrier(kit.Player(1));
    stats.IncCaptureFlag(kit.Player(1));
    kit.SetGameMode(3);
    stats.IncKillFlagCarrier(kit.Player(1));
    stats.IncCaptureFlag(kit.Player(1));
    // The mode picks the action: a killed carrier gives 13 in mode 2 and 14 in mode 3, and a
    // capture gives 10 and 15.
    EXPECT_EQ(QueuedActions(1), (std::vector<std::int32_t>{13, 10, 14, 15}));

    // Entering a conquest zone pays again only 5000 ms after the last pay.
    stats.ClearXPEvents(kit.Player(1));
    // The entry at 1000 pays, the one at 5999 comes 4999 ms later and doesn't, and the one at 6000
    // pays. The refused entry must not restart the wait, or the last one would be refused as well.
    for (const std::int32_t ms : {1000, 5999, 6000})  {
        kit.SetTime(ms);
        stats.IncEnterConquestZone(kit.Player(1));
    }
    EXPECT_EQ(QueuedActions(1), (std::vector<std::int32_t>{23, 23}));
}

// A kill's killstreak counters: a kill made while a recon plane's sweep
// runs also counts for that plane (killstreaks 6 and 7).
TEST_F(KillTest, AKillDuringAReconPlanesSweepCountsForThatPlane)
{
    // The game's nine killstreaks, and a profile that counts kills for each.
    kit.tables.SetKillStreaks(std::vector<contentkit::KillStreakSource>(9));
    // Made after the killstreak table is set, as the profile is sized by it and counters 6 and 7
    // have to exist.
    host.profile = std::make_unique<PlayerProfileLocal>();
    host.profile->ValidateProfile();
    struct Case
    {
        std::int32_t sweeps[2];
        std::int32_t plane6;
        std::int32_t plane7;
    };
    // The first time belongs to killstreak 6 and the second to 7. A positive time counts however
    // small, two running sweeps both count the same kill, and zero or a negative time counts
    // nothing.
    const Case cases[] = {{{0, 0}, 0, 0}, {{500, 0}, 1, 0}, {{0, 1}, 0, 1}, {{20000, 30000}, 1, 1}, {{-5, 0}, 0, 0}};
    std::int32_t victim = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sweeps[0]) + " " + std::to_string(c.sweeps[1]));
        const std::int32_t before6 = host.profile->GetKillStreakKills(6);
        const std::int32_t before7 = host.profile->GetKillStreakKills(7);
        kit.Player(0)->radarSatelliteTimes[0] = c.sweeps[0];
        kit.Player(0)->radarSatelliteTimes[1] = c.sweeps[1];
        Kill(0, victim);
        // Walks through players 1, 3, 5, 7 and 9, who are all enemies of player 0.
        victim += 2;
        EXPECT_EQ(host.profile->GetKillStreakKills(6) - before6, c.plane6);
        EXPECT_EQ(host.profile->GetKillStreakKills(7) - before7, c.plane7);
    }
}

TEST_F(KillTest, AKillAtAFifthOfTheKillersHealthOrLessPaysTheLowHealthBonus)
{
    Kill(3, 2); // first blood out of the way
    struct Case
    {
        float health;
        std::int32_t maxHealth;
        bool paid;
    };
    // 21 / 105 is a fifth only as the single-precision quotient rounds it.
    const Case cases[] = {{20.0f, 100, true},  {1.0f, 100, true},   {20.5f, 100, false}, {21.0f, 105, true},
                          {22.0f, 105, false}, {100.0f, 100, false}, {10.0f, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " of " + std::to_string(c.maxHealth));
        kit.Player(1)->SetMaxHealthBase(c.maxHealth);
        kit.Player(1)->health = c.health;
        stats.ClearXPEvents(kit.Player(1));
        Kill(1, 4);
        const std::vector<std::int32_t> actions = QueuedActions(1);
        // Counts the one action under test and not the whole list, so other awards queued by the
        // same kill don't matter. A maximum health of 0 is among the cases and must not pay.
        EXPECT_EQ(std::count(actions.begin(), actions.end(), MultiplayerStatsManager::kActionLowHealth),
                  c.paid ? 1 : 0);
    }
}

// The five-kill announcement, through a HUD that keeps its messages.
class FiveKillsTest : public KillTest
{
protected:
    // Wires the HUD and the game to members of this fixture through plain pointers. The destructor
    // takes them out again before any member is destroyed, so no destructor finds them still set.
    FiveKillsTest()
    {
        hud.m_menuMultiMessage = &messages;
        gameplay.m_hud = &hud;
        gameplay.m_synchronizer = &host.sync;
        // The HUD names each player in its messages.
        for (std::int32_t i = 0; i < MatchKit::kPlayers; ++i)
            host.sync.m_playerSlots[i].info.SetName(("P" + std::to_string(i)).c_str());
    }
    ~FiveKillsTest() override
    {
        gameplay.m_synchronizer = nullptr;
        gameplay.m_hud = nullptr;
        hud.m_menuMultiMessage = nullptr;
    }
    // The texts of the game-event messages posted, in order.
    std::vector<std::int32_t> EventTexts() const
    {
        // Keeps the game-event messages and drops other types, since a kill can post messages of
        // its own that are not the announcement.
        std::vector<std::int32_t> texts;
        for (const gametest::PostedMessage& posted : gametest::Posted(messages))
            if (posted.type == "InGameMessageGameEvent")
                texts.push_back(posted.formatId);
        return texts;
    }

    Hud hud;
    MenuMultiMessage messages;
    Gameplay gameplay;
};

TEST_F(FiveKillsTest, TheFifthKillOfALifeIsAnnouncedForTheLocalPlayerAndForEnemies)
{
    struct Case
    {
        const char* name;
        std::int32_t killer;
        std::int32_t mainTeam;
        std::vector<std::int32_t> texts;
        std::vector<std::int32_t> sounds;
    };
    // Player 0 is the local player (team 0), player 1 an enemy, player 2 a
    // teammate.
    const Case cases[] = {
        {"the local player", 0, 0, {132408}, {7624}},
        {"an enemy", 1, 0, {132407}, {7615}},
        {"a teammate", 2, 0, {}, {}},
        {"anyone, beside a main character without a team", 2, -1, {132407}, {7615}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the kills of the case before would still count, as player 2 is the killer
        // in two cases.
        stats.Reset();
        kit.Player(0)->m_team = c.mainTeam;
        // A victim on the other team, never the local player.
        const std::int32_t victim = c.killer % 2 == 0 ? 3 : 2;
        for (std::int32_t k = 0; k < 4; ++k)
            Kill(c.killer, victim);
        // Drops what the first four kills posted, so that the checks below see the fifth alone.
        messages.Clear();
        host.sounds.clear();
        Kill(c.killer, victim);
        EXPECT_EQ(EventTexts(), c.texts) << "the fifth kill";
        EXPECT_EQ(host.sounds, c.sounds);
        messages.Clear();
        host.sounds.clear();
        Kill(c.killer, victim);
        EXPECT_TRUE(EventTexts().empty()) << "the sixth kill";
        EXPECT_TRUE(host.sounds.empty());
        // The changed team would otherwise carry over into the next case.
        kit.Player(0)->m_team = 0;
    }
}

// A ranked online match on a device whose achievements hold a trophy table.
class RankedKillTest : public KillTest
{
protected:
    // Drops an achievements instance left from before, so that the trophies start locked, and
    // loads the table once the transport already says online.
    RankedKillTest()
    {
        transport.m_mode = Comms::COMMS_MODE_ONLINE;
        app.m_transport = &transport;
        AchievementsManager::DestroyInstance();
        gametest::LoadTrophies();
    }
    ~RankedKillTest() override
    {
        AchievementsManager::DestroyInstance();
        gametest::TakeSettingsSave();
        // The transport is declared after the application and so destroyed before it. Clearing the
        // pointer keeps the application's destructor from seeing a transport that is gone.
        app.m_transport = nullptr;
    }
    static bool Unlocked(std::int32_t trophy) { return AchievementsManager::singleton()->IsTrophyUnlocked(trophy); }

    gametest::TempHome home;
    gametest::TestApplication app;
    gametest::UdpTransport transport;
};

TEST_F(RankedKillTest, TheLocalPlayersKillsRunsFirstBloodAndRankFeedItsTrophies)
{
    // Twenty kills in a row by the local player: trophy 19; the run starts
    // again at each of its deaths.
    Kill(1, 2); // someone else's first blood: not the local player's trophy
    EXPECT_FALSE(Unlocked(10));
    // The victims cycle through the six odd players, so none is a teammate. These 19 kills stop
    // one short of the trophy.
    for (std::int32_t k = 0; k < 19; ++k)
        Kill(0, 1 + 2 * (k % 6));
    Kill(1, 0);
    // The twentieth kill in total but the first since the death, so the trophy stays locked. The
    // 18 kills below bring the new run to 19, and the one after them to 20.
    Kill(0, 1);
    EXPECT_FALSE(Unlocked(19)) << "the death broke the run";
    for (std::int32_t k = 0; k < 18; ++k)
        Kill(0, 1 + 2 * (k % 6));
    EXPECT_FALSE(Unlocked(19));
    Kill(0, 3);
    EXPECT_TRUE(Unlocked(19));
    EXPECT_FALSE(Unlocked(10)) << "only the first death of the match is first blood";

    // The local player's first blood of a new match.
    stats.Reset();
    // Repeats the start of a match as the fixture's constructor makes it, so that the next death
    // is again the first one.
    for (std::int32_t i = 0; i < MatchKit::kPlayers; ++i)
        stats.PlayerConnected(kit.Player(i));
    Kill(0, 5);
    EXPECT_TRUE(Unlocked(10));

    // A rank-up to 49 shown on this device.
    stats.ShowXPEvent(MultiplayerStatsManager::kRankUpAction, 48, 0, 0, 1);
    EXPECT_FALSE(Unlocked(8));
    stats.ShowXPEvent(MultiplayerStatsManager::kRankUpAction, 49, 0, 0, 1);
    EXPECT_TRUE(Unlocked(8));
}

} // namespace
