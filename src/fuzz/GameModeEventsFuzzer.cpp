// Plays arbitrary game-mode traffic from peers into a match: the first byte
// sets the mode and the match (server or client, waiting for players, timed
// or not, over), then each group of three bytes is one message or frame:
// a game-mode event, a killstreak request or launch, a lottery message, or
// a frame of the mode step, for any player (alive or dead, or none) and
// with any object of the level (or none) as its other object. Nothing may
// crash, and the match stays consistent: the bomb is held by nobody, a
// player or a site; flags by nobody, a player or their home; zone members
// are players; scores and zone percents stay in range; killstreaks are
// never handed out by a request; the lottery crate is paid at most once.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "profile/PlayerProfileOnline.h"
#include "support/LevelKitMatch.h"
#include "support/ScriptedProfileStorage.h"
#include "support/MatchKit.h"
#include "support/CurrentOnlineProfile.h"
#include "support/SyncRole.h"
#include "support/CallLog.h"

namespace {

constexpr std::int32_t kStartCredits = 1000;
constexpr std::int32_t kCratePrice = 400;
constexpr std::int32_t kWonPerKillStreak = 1;
constexpr std::int32_t kKillStreaks = 9;

// The match with its players' statistics, a profile awaiting a lottery
// result and the tables the crate reads.
struct Level : gametest::MatchLevel
{
    explicit Level(std::uint8_t header) : MatchLevel(header % 10)
    {
        gametest::SetSyncRole((header & 0x10) != 0);
        sync.m_waitingForPlayers = (header & 0x20) != 0;
        if (header & 0x40)
            sync.m_matchState.clock = -1;
        sync.m_matchState.state = static_cast<std::uint8_t>(((header & 0x80) != 0) ? 1 : 0);
        // Every player has earned each killstreak (the records sized by
        // the killstreak table).
        tables.SetKillStreaks(std::vector<contentkit::KillStreakSource>(kKillStreaks));
        for (auto& team : players)
            for (Character* character : team) {
                MultiplayerPlayerStats& earned = *stats.GetPlayerStats(character);
                for (std::int32_t k = 0; k < kKillStreaks; ++k)
                    gametest::SetMilitarySupport(earned, k, kWonPerKillStreak);
                people.push_back(character);
            }
        people.push_back(nullptr);
        // The objects a message may name, in an order the seeds rely on.
        others.assign(people.begin(), people.end() - 1);
        for (std::int32_t team = 0; team < 2; ++team) {
            others.push_back(sync.GetFlag(team));
            others.push_back(sync.GetFlagBase(team));
        }
        for (GameObject* object : {sync.GetFlag(-1), sync.GetHillPoint(), static_cast<GameObject*>(bomb),
                                   sync.GetBombReference(), sites[0], sites[1], zones[0], zones[1], zones[2], device,
                                   static_cast<GameObject*>(pickUp), static_cast<GameObject*>(nullptr)})
            others.push_back(object);
        // The VIP candidates are the unhurt players: each team's first is
        // wounded, its other two may be elected.
        for (std::int32_t team = 0; team < 2; ++team)
            players[team][0]->health = players[team][0]->GetMaxHealth(false) - 1.0f;
        sync.m_sabotageDevice = device;
        world.m_time = world.m_previousTime = 5000;
        std::vector<contentkit::LotteryPrizeSource> prizes(2);
        prizes[0].killStreak = 5;
        prizes[0].message = 77;
        prizes[1].killStreak = 2;
        prizes[1].message = 78;
        // Both pay into the credits, so a crate's code names a prize that pays.
        for (contentkit::LotteryPrizeSource& prize : prizes)
            prize.profilePaths = {{"_inventory", "gold"}};
        SetLottery(std::vector<contentkit::LotterySource>(4), prizes);
        profile.ValidateProfile();
        profile.AddCredits(kStartCredits);
        profile.boughtKillStreaks = {3};
        // The player bought a spin and awaits its answer.
        hud.SetPlayer(main);
        hud.m_killstreakFlag = true;
    }

    bool IsPlayer(const GameObject* object) const
    {
        for (const Character* person : people)
            if (person && person == object)
                return true;
        return false;
    }

    bool Consistent()
    {
        const GameObject* owner = sync.GetBombOwner();
        if (owner && !IsPlayer(owner) && owner != sites[0] && owner != sites[1])
            return false;
        for (std::int32_t team : {0, 1, -1}) {
            const GameObject* holder = sync.GetFlagHolder(team);
            const GameObject* home = team < 0 ? sync.GetHillPoint() : sync.GetFlagBase(team);
            if (holder && holder != home && !IsPlayer(holder))
                return false;
        }
        for (std::int32_t zone = 0; zone < WorldSynchronizer::kZoneCount; ++zone) {
            for (const GameObject* member : sync.GetZoneMembers(zone))
                if (!IsPlayer(member))
                    return false;
            if (world.m_objectiveProgress[zone] < 0 || world.m_objectiveProgress[zone] > 100)
                return false;
        }
        if (sync.GetTeamScore(0) < 0 || sync.GetTeamScore(1) < 0)
            return false;
        for (Character* person : people)
            if (MultiplayerPlayerStats* record = stats.GetPlayerStats(person))
                for (std::int32_t k = 0; k < kKillStreaks; ++k) {
                    const std::int32_t count = record->GetCurrentMilitarySupportCount(k);
                    if (count < 0 || count > kWonPerKillStreak)
                        return false;
                }
        return profile.GetCredits() >= kStartCredits - kCratePrice;
    }

    std::vector<Character*> people;
    std::vector<GameObject*> others;
    gametest::CurrentOnlineProfile online;
    PlayerProfileOnline& profile = online.profile;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 3 * 64 + 1)
        return 0;
    Level level(data[0]);
    for (std::size_t at = 1; at + 3 <= size; at += 3) {
        const std::uint8_t op = data[at];
        const std::uint8_t who = data[at + 1];
        const std::uint8_t what = data[at + 2];
        Character* character = level.people[who % level.people.size()];
        if (character && (who & 0x80)) {
            // Dead or alive again, as the network says.
            const bool dead = character->health > 0.0f;
            character->health = dead ? 0.0f : 100.0f;
            character->m_lifeTime = dead ? 0 : 1;
        }
        GameObject* other = level.others[what % level.others.size()];
        switch (op >> 6) {
        case 0:
        case 1:
            level.world.HandleMultiplayerEvent(character, (op & 0x7f) % 41, other);
            break;
        case 2:
            if ((op & 0x3f) < 44)
                level.world.HandleKillStreakEvent(character, 12 + (op & 0x3f) % 12, what & 1);
            else
                level.sync.ReceiveLotteryMessage(&level.world, 66 + (op & 1), character,
                                                 static_cast<std::int32_t>(what) - 128);
            break;
        default:
            level.Step(40 * (1 + (op & 0x3f)));
            break;
        }
        if (!level.Consistent())
            std::abort();
        CallLog::Clear();
    }
    return 0;
}
