#include "menus/ASEvents.h"
#include "menus/EventRequest.h"
#include "menus/MenuManager.h"

#include "characters/Character.h"
#include "progression/MatchResult.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "settings/MultiplayerMatchSettings.h"

#include <cstdint>

// The match lobby's requests: switching team, reporting a player and
// leaving the end-of-match screen for the main menu.

namespace {

// The ranked player of a row of the match result; null for a row outside
// the ranking or one whose slot holds no player.
GameObject* RankedPlayer(WorldSynchronizer& synchronizer, std::int32_t row)
{
    const MatchResult& result = synchronizer.GetMatchResult();
    if (row < 0 || row >= result.playerCount || row >= MatchResult::kEntries)
        return nullptr;
    return synchronizer.GetPlayer(result.entries[row].slot);
}

} // namespace

// Only without automatic team balance, and only for a local player the
// result ranks: the switch to the other team is asked of the server.
void onChangeTeam(const vantle::ASNativeEventState&)
{
    SyncContext& context = SyncContext::Current();
    WorldSynchronizer* synchronizer = context.GetSynchronizer();
    if (synchronizer == nullptr || context.GetMatchSettings().ruleFlag4)
        return;
    const std::int32_t local = synchronizer->GetMatchResult().localRank;
    auto* character = dynamic_cast<Character*>(RankedPlayer(*synchronizer, local));
    if (character != nullptr)
        synchronizer->RequestChangeTeam(character, character->GetOpponentTeam());
}

void reportPlayer(const vantle::ASNativeEventState& state)
{
    const std::int32_t row = EventRequest::Int(state, "id");
    WorldSynchronizer* synchronizer = SyncContext::Current().GetSynchronizer();
    if (synchronizer == nullptr)
        return;
    GameObject* player = RankedPlayer(*synchronizer, row);
    if (player == nullptr) {
        AKLogger::Log(AKLP_MENU, 2, "ASEvents/reportPlayer: refused row %d", row);
        return;
    }
    synchronizer->SendReportPlayer(player);
}

void onConfirmQuitEndMatch(const vantle::ASNativeEventState& state)
{
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->PopAllMenus(-2, true);
    onReturnToMM(state);
}

// The lobby's new-game and self-mute buttons have nothing to do here.
void onCreateNewGame(const vantle::ASNativeEventState&) {}

void userMuteSelf(const vantle::ASNativeEventState&) {}
