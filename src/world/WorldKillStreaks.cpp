// Killstreaks and lottery crates of a multiplayer match: the server checks
// that a player may launch a killstreak, runs the launch on the player's
// character and tells the peers; a client only shows it. A lottery result
// opens a crate that may award a killstreak.

#include "world/World.h"

#include <algorithm>
#include <cstdint>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/LocalStoreMP.h"
#include "progression/LotteryMP.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "profile/PlayerProfileOnline.h"
#include "settings/GameSettings.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/GameModes.h"

namespace {

// Log category shared by the messages of both converters, KillStreak and ReceiveLotteryCrate.
constexpr int kWorldKillStreaksCategory = AKLP_MULTIPLAYER;
// Size of the event table below and the bound both converters check against, so valid indexes run
// from 0 to 8. A new killstreak needs a larger count, a table entry and a case in Launch.
constexpr std::int32_t kWorldKillStreaksKillStreaks = 9;
// The event type of each killstreak index.
constexpr std::int32_t kKillStreakEvents[kWorldKillStreaksKillStreaks] = {15, 16, 19, 18, 20, 21, 22, 23, 17};
// The range is wider than the table: events 13 and 14 pass the check in HandleKillStreakEvent but
// have no index, so KillStreak turns them down at its lookup and returns 0.
constexpr std::int32_t kFirstKillStreakEvent = 13;
constexpr std::int32_t kLastKillStreakEvent = 23;
// Value of the event's param that marks a bought killstreak. With another value the launch counts
// as one won in the match.
constexpr std::int32_t kFromBought = 1;
constexpr std::int32_t kWorldKillStreaksRestoredNotice = 153;
constexpr std::int32_t kCrateLottery = 3;
// Added to the server time in whole seconds to get the earliest time of the next crate.
constexpr std::uint32_t kLotteryDelaySeconds = 90;

const char* Word(bool value) { return value ? "true" : "false"; }

// The launch operation of the index; false for an index without one.
bool Launch(Character& character, std::int32_t index, bool& known)
{
    // A false result alone is ambiguous, since an operation may also refuse to run. The flag
    // separates the two cases: KillStreak restores after a refused operation but not after an
    // index without a case.
    known = true;
    switch (index) {
    case 0: return character.PerformAction_CallAirstrike();
    case 1: return character.PerformAction_CallArtillery();
    case 2: return character.PerformAction_CallEmpStrike();
    case 3: return character.PerformAction_CallBomber();
    case 4: return character.PerformAction_CallGroundDrone();
    case 5: return character.PerformAction_CallHoverDrone();
    case 6: return character.PerformAction_CallReconPlane();
    case 7: return character.PerformAction_CallReconPlaneAdvanced();
    case 8: return character.PerformAction_ThrowTurret();
    default: known = false; return false;
    }
}

bool WorldKillStreaksIsOnline()
{
    // A missing application counts as offline, so the restore notice in KillStreak can still
    // appear.
    const Application* application = Application::s_instance;
    return application && application->IsOnlineMode();
}

} // namespace

// Searches the table because the events do not follow the index order: 19 gives index 2, but 18
// gives index 3. An event outside the table is logged and gives -1, which callers have to test
// before using the result as an index.
std::int32_t World::KillStreakEventTypeToKillStreakIndex(std::int32_t eventType)
{
    for (std::int32_t index = 0; index < kWorldKillStreaksKillStreaks; ++index)
        if (kKillStreakEvents[index] == eventType)
            return index;
    AKLogger::Log(kWorldKillStreaksCategory, 3,
                  "World::KillStreakEventTypeToKillStreakIndex - Killstreak event %i doesn't exist", eventType);
    return -1;
}

// The reverse of the lookup above, read straight from the table: index 8 gives event 17. The range
// is tested first, so a negative or too large index is logged and gives -1 instead of reading
// outside the array.
std::int32_t World::KillStreakIndexToKillStreakEventType(std::int32_t index)
{
    if (index >= 0 && index < kWorldKillStreaksKillStreaks)
        return kKillStreakEvents[index];
    AKLogger::Log(kWorldKillStreaksCategory, 3,
                  "World::KillStreakIndexToKillStreakEventType - Killstreak index %i doesn't exist", index);
    return -1;
}

// Returns 1 when KillStreak accepted the event and 0 otherwise. The score display is refreshed in
// both cases, even for an event outside the killstreak range, as long as a synchronizer exists.
std::int32_t World::HandleKillStreakEvent(Character* character, std::int32_t eventType, std::int32_t param)
{
    std::int32_t result = 0;
    if (eventType >= kFirstKillStreakEvent && eventType <= kLastKillStreakEvent)
        result = KillStreak(character, eventType, param);
    if (WorldSynchronizer* synchronizer = gamemodes::Synchronizer())
        synchronizer->UpdateScoreDisplay();
    return result;
}

// Runs on server and client alike. Both pass the same checks of character, network id, stats and
// index; then the client shows the message and leaves, while the server goes on to check ownership
// and conditions, launch, and either announce the killstreak or restore it. Returns 1 for a
// killstreak shown or launched, 0 otherwise.
std::int32_t World::KillStreak(Character* character, std::int32_t eventType, std::int32_t param)
{
    AKLogger::Log(kWorldKillStreaksCategory, 1, "World::KillStreak - eventType %i - param %i", eventType, param);
    if (!character) {
        AKLogger::Log(kWorldKillStreaksCategory, 3, "World::KillStreak - Player is null");
        return 0;
    }
    WorldSynchronizer* synchronizer = gamemodes::Synchronizer();
    if (!synchronizer) {
        AKLogger::Log(kWorldKillStreaksCategory, 3, "World::KillStreak - World synchronizer doesn't exist");
        return 0;
    }
    const std::int32_t id = synchronizer->GetNetworkId(character);
    if (id < 0) {
        AKLogger::Log(kWorldKillStreaksCategory, 3, "World::KillStreak - Problem with player networkId %i", id);
        return 0;
    }
    // A synchronizer without a stats manager ends in the same refusal as a player without stats.
    MultiplayerPlayerStats* stats = synchronizer->m_stats ? synchronizer->m_stats->GetPlayerStats(character) : nullptr;
    if (!stats) {
        AKLogger::Log(kWorldKillStreaksCategory, 3,
                      "World::KillStreak - Player stats not found for player with networkId %i (who tries to launch "
                      "killstreak of event type %i)",
                      id, eventType);
        return 0;
    }
    const std::int32_t index = KillStreakEventTypeToKillStreakIndex(eventType);
    if (index < 0) {
        AKLogger::Log(kWorldKillStreaksCategory, 2, "World::KillStreak - Killstreak with event type %i doesn't exist",
                      eventType);
        return 0;
    }
    const std::int32_t mode = GetGameMode();
    // Decides how the message is presented and has no part in the launch checks. A character for
    // which IsPlayer holds counts as an ally in every mode; for the others the team is compared
    // with the main character's, except in the mode without teams, where they are not allies.
    const bool ally = character->IsPlayer() ||
        (mode != gamemodes::kModeNoTeams && gamemodes::TeamOf(character) == gamemodes::TeamOf(m_mainCharacter));
    // The client neither checks ownership nor changes a count: the event reaching it is taken as a
    // launch the server has already accepted.
    if (!synchronizer->IsServer()) {
        AKLogger::Log(kWorldKillStreaksCategory, 1,
                      "World::KillStreak - Killstreak %i launched with success by server and received by client",
                      index);
        Gameplay::s_instance->ShowModeEventMessage(character, eventType, ally);
        return 1;
    }

    // The server: a killstreak won in the match, or one bought by a player
    // whose purchases this machine can see (its own).
    const bool won = stats->GetCurrentMilitarySupportCount(index) > 0;
    const bool fromBought = param == kFromBought;
    const PlayerProfileOnline* profile = GameSettings::GetOnlineProfile();
    // The online profile belongs to this machine's player, so for another character the answer is
    // false whatever the profile holds.
    const bool bought = character == m_mainCharacter && profile && profile->IsKillStreakBought(index);
    // The param picks which proof is needed. With param 1 the killstreak must be bought, and a won
    // one does not help; with param 0 the won count must be above zero. The mode without objective
    // refuses both. A refusal here returns without restoring, because the player had nothing to
    // lose.
    if (mode == gamemodes::kModeNoObjective || (!won && !fromBought) || (fromBought && !bought)) {
        AKLogger::Log(kWorldKillStreaksCategory, 2,
                      "World::KillStreak - Player with networkId %i tries to launch killstreak %i which is not won", id,
                      index);
        return 0;
    }
    // Conditions of the moment, not of ownership. Failing one does not return: launched stays
    // false and control reaches the restore at the end, the same path as an operation that
    // reported failure.
    const bool possible = synchronizer->CanPlayerUseKillStreak(character, index) &&
                          synchronizer->IsKillStreakTimingAllowed(character->GetTimeSinceActivation()) &&
                          synchronizer->GetMatchTime() >= 0 && !synchronizer->IsMatchOver() && character->IsAlive();
    bool launched = false;
    if (!possible) {
        AKLogger::Log(kWorldKillStreaksCategory, 2,
                      "World::KillStreak - Player with networkId %i tries to launch killstreak %i but it is not "
                      "actually possible (because of cooldowns, respawn time, ...). We restore it",
                      id, index);
    } else {
        bool known = false;
        launched = Launch(*character, index, known);
        // The table and the switch both cover 0 to 8, so this is reached only if the table gains
        // an index that Launch has no case for.
        if (!known) {
            AKLogger::Log(kWorldKillStreaksCategory, 3,
                          "World::KillStreak - Server side problem, player with networkId %i tries to launch "
                          "killstreak %i in game but it is not implemented...",
                          id, index);
            return 0;
        }
    }
    if (launched) {
        AKLogger::Log(kWorldKillStreaksCategory, 1,
                      "World::KillStreak - Player with networkId %i launched killstreak %i with success - "
                      "isFromBoughtKillstreak %s - hasKillstreak %s - isKillstreakBought %s",
                      id, index, Word(fromBought), Word(won), Word(bought));
        // The won count is touched only after a successful launch of a won killstreak. A player
        // who holds a won one and launches a bought one of the same index keeps the won count as
        // it was.
        if (!fromBought && won) {
            AKLogger::Log(kWorldKillStreaksCategory, 1,
                          "World::KillStreak - Player with networkId %i - RemoveMilitarySupport - killstreak %i", id,
                          index);
            stats->DecMilitarySupport(index);
        }
        synchronizer->UseKillStreak(character, index);
        // Sends the event type and param as they came in, not the table index used locally.
        synchronizer->SendKillStreakEvent(character, eventType, param);
        Gameplay::s_instance->ShowModeEventMessage(character, eventType, ally);
        return 1;
    }
    AKLogger::Log(kWorldKillStreaksCategory, 2,
                  "World::KillStreak - Player with networkId %i failed to launch killstreak %i but it was legit, we "
                  "restore it",
                  id, index);
    // The notice is limited to offline play and skipped without a HUD; the restore message below
    // is sent regardless.
    if (!WorldKillStreaksIsOnline())
        if (Hud* hud = gamemodes::CurrentHud())
            hud->ShowNotification(kWorldKillStreaksRestoredNotice, 5000);
    synchronizer->SendAddKillStreak(character, index, true, fromBought);
    return 0;
}

// Returns false when the result was not awaited and therefore ignored. A negative value is a
// handled failure and returns true; other values are passed on to ReceiveLotteryCrate.
bool World::ReceiveLotteryResult(Character* player, std::int32_t value)
{
    // A result counts only for the lottery the HUD awaits, and only once: a
    // repeated message must not pay for the crate again.
    Hud* hud = gamemodes::CurrentHud();
    if (!hud || !hud->IsLotteryAwaitedBy(player))
        return false;
    // The wait ends before the value is examined, so a failed result uses it up as well.
    hud->EndLotteryWait();
    if (value < 0) {
        hud->ShowLotteryFailure();
        return true;
    }
    return ReceiveLotteryCrate(player, value);
}

// Starts the delay, asks the profile for the lot, takes the price and shows the prize, in that
// order. True means the result was dealt with, even if no lot came of it; false means there is no
// online profile.
bool World::ReceiveLotteryCrate(Character* player, std::int32_t value)
{
    PlayerProfileOnline* profile = GameSettings::GetOnlineProfile();
    if (!profile)
        return false;
    Hud* hud = gamemodes::CurrentHud();
    // Shared by the exits below, so each of them closes the lottery display. The HUD may be null
    // here, as this method looks it up itself.
    const auto close = [hud] {
        if (hud)
            hud->CloseLottery();
    };
    // The next crate may come once the delay has passed on the server's clock.
    profile->SetNextSupplyCrateTime(static_cast<std::uint32_t>(std::max(0.0, profile->GetServerTime())) +
                                    kLotteryDelaySeconds);
    // The profile takes a 16-bit value. Without the range test 65536 would wrap to 0 and be taken
    // for a different result; it becomes -1 instead, which ends the method before any credits are
    // removed.
    const std::int32_t entry =
        value >= 0 && value <= 0xffff ? profile->ReceiveLotteryLot(static_cast<std::uint16_t>(value)) : -1;
    if (entry == -1) {
        close();
        return true;
    }
    // The crate costs its store item's price of the moment.
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    const LotteryMP* lotteries = LotteryMP::Get();
    if (const Structs::MPLottery* lottery = lotteries ? lotteries->GetLottery(kCrateLottery) : nullptr;
        lottery && store)
        profile->RemoveCredits(store->GetDiscountedPrice(lottery->storeId, 0));
    const Structs::MPLotteryItem* lot = lotteries ? lotteries->GetLotteryLot(entry) : nullptr;
    if (!lot) {
        close();
        return true;
    }
    std::int32_t prize = lot->killStreak;
    // A killstreak number inside the table is replaced by the icon number of its record. A number
    // outside it, such as -1, is kept as it is, so from here on prize is what the HUD displays and
    // no longer an index.
    if (prize >= 0 && prize < MultiplayerManager::GetKillStreaks().GetKillStreakCount()) {
        const Structs::MPKillStreak* record = MultiplayerManager::GetKillStreaks().GetKillStreak(prize);
        if (!record) {
            AKLogger::Log(kWorldKillStreaksCategory, 3,
                          "World::ReceiveLotteryCrate - Killstreak with index %i doesn't exist in Multiplayer.xls for "
                          "lottery item with index %i",
                          prize, entry);
            close();
            return true;
        }
        prize = record->iconNumber;
    }
    // A value of -1 in either the prize or the message means there is nothing to show; the lottery
    // is closed all the same.
    if (prize != -1 && lot->message != -1 && hud)
        hud->ShowLotteryPrize(lot->message, prize);
    close();
    return true;
}
