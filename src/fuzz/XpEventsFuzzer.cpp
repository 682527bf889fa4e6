// Reads arbitrary bytes as the entries of a received player-experience
// message (8 bytes each; a short tail is ignored) and shows each one on a
// client with a valid local profile, applying what it pays as the
// synchroniser does: nothing crashes, showing changes neither experience
// nor credits, and only accepted entries are applied.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "profile/PlayerProfileLocal.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "support/ProgressionTables.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

class ClientContext : public SyncContext
{
public:
    Comms* GetComms() override { return &comms; }
    PlayerProfileBase* GetProfile() override { return &profile; }
    bool IsOnline() override { return false; }
    WorldSynchronizer* GetSynchronizer() override { return nullptr; }

    Comms comms;
    PlayerProfileLocal profile;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 32 * MultiplayerStatsManager::kEntryBytes * 4)
        return 0;
    static gametest::ProgressionTables* tables = [] {
        auto* made = new gametest::ProgressionTables();
        std::vector<contentkit::ActionSource> actions(34);
        for (std::size_t a = 0; a < actions.size(); ++a) {
            actions[a].xp = static_cast<std::int32_t>(10 * (a + 1));
            actions[a].credits = static_cast<std::int32_t>(a + 1);
            actions[a].text = a % 2 == 0 ? -1 : 100 + static_cast<std::int32_t>(a);
        }
        made->SetActions(actions);
        return made;
    }();
    tables->Install();
    ClientContext context;
    context.comms.m_isServer = false;
    context.profile.ValidateProfile();
    SyncContext::SetCurrent(&context);
    MultiplayerStatsManager stats;
    stats.Reset();

    for (std::size_t at = 0; at + MultiplayerStatsManager::kEntryBytes <= size;
         at += MultiplayerStatsManager::kEntryBytes) {
        const std::uint8_t* entry = data + at;
        const std::int32_t xp = entry[2] | entry[3] << 8;
        const std::int32_t credits = entry[4] | entry[5] << 8;
        const bool accepted = MultiplayerStatsManager::IsAcceptedXPEvent(entry[0], entry[6]);
        const std::int32_t xpBefore = context.profile.GetCurrentXP();
        const std::int32_t creditsBefore = context.profile.GetCredits();
        // Showing an entry pays nothing by itself.
        Check(stats.ShowXPEvent(entry[0], entry[1], xp, credits, entry[6]) == accepted);
        Check(context.profile.GetCurrentXP() == xpBefore);
        Check(context.profile.GetCredits() == creditsBefore);
        if (!accepted)
            continue;
        // What the synchroniser then applies never takes anything away.
        context.profile.AddXp(xp);
        context.profile.AddCredits(credits);
        Check(context.profile.GetCurrentXP() >= xpBefore);
        Check(context.profile.GetCredits() >= creditsBefore);
    }
    SyncContext::SetCurrent(nullptr);
    return 0;
}
