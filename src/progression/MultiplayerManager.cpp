#include "progression/MultiplayerManager.h"

#include "profile/PerkMP.h"
#include "profile/RanksMP.h"
#include "profile/UnlockConditionsMP.h"
#include "profile/WeaponMP.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/AttachmentsMP.h"
#include "progression/BoostSP.h"
#include "progression/ChallengesMP.h"
#include "progression/ErrorkMP.h"
#include "progression/Experience.h"
#include "progression/GrenadeMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/KillStreakMP.h"
#include "progression/LotteryMP.h"
#include "records/RecordReader.h"
#include "progression/WeaponUpgradeSP.h"

namespace {

// Makes a table into its member (replacing one made before) and completes it.
template <class Table> void Make(Table*& member)
{
    delete member;
    member = new Table();
    member->Init();
}

template <class Table> void MultiplayerManagerRelease(Table*& member)
{
    delete member;
    member = nullptr;
}

} // namespace

MultiplayerManager::MultiplayerManager()
{
    m_gameModes.Load(kGameModeResource, "game mode table");
    m_events.Load(kEventResource, "multiplayer event table");
}

MultiplayerManager::~MultiplayerManager()
{
    // The tables in their fixed order (the attachments first, the perks,
    // challenges, unlock conditions, grenades, weapons, kill signatures,
    // lottery, killstreaks and armoury presets after the ranks), then the
    // events and, last, the game modes.
    MultiplayerManagerRelease(m_attachments);
    MultiplayerManagerRelease(m_experience);
    MultiplayerManagerRelease(m_errors);
    MultiplayerManagerRelease(m_ranks);
    MultiplayerManagerRelease(m_perks);
    MultiplayerManagerRelease(m_challenges);
    MultiplayerManagerRelease(m_unlockConditions);
    // The grenades and weapons after the perks, challenges and unlock conditions.
    MultiplayerManagerRelease(m_grenades);
    MultiplayerManagerRelease(m_weapons);
    MultiplayerManagerRelease(m_killSignatures);
    MultiplayerManagerRelease(m_lottery);
    MultiplayerManagerRelease(m_killStreaks);
    MultiplayerManagerRelease(m_armoryPresets);
    MultiplayerManagerRelease(m_boosts);
    MultiplayerManagerRelease(m_armorUpgrades);
    MultiplayerManagerRelease(m_weaponUpgrades);
    m_events.Clear();
    m_gameModes.Clear();
}

void MultiplayerManager::Init()
{
    Make(m_attachments);
    // The fixed order of the tables (the attachments first, then):
    Make(m_experience);
    delete m_ranks;
    m_ranks = new RanksMP();
    m_ranks->Load();
    m_ranks->Init();
    Make(m_perks);
    Make(m_unlockConditions);
    Make(m_challenges);
    // ... the unlock conditions, challenges (which need the unlock
    // conditions), then the grenades and weapons (the weapons read the
    // metatypes file after the attachments), the kill signatures and the
    // lottery; the killstreaks made, the armoury presets made, then the
    // killstreaks' Init; then the single-player tables, and the errors last:
    Make(m_grenades);
    Make(m_weapons);
    Make(m_killSignatures);
    Make(m_lottery);
    delete m_killStreaks;
    m_killStreaks = new KillStreakMP();
    Make(m_armoryPresets);
    m_killStreaks->Init();
    Make(m_boosts);
    Make(m_armorUpgrades);
    Make(m_weaponUpgrades);
    Make(m_errors);
}

const Structs::MPGameMode* MultiplayerManager::GetGameMode(std::int32_t index) const
{
    return m_gameModes.Checked(index, AKLP_MULTIPLAYER, 3,
                               "Error in : MultiplayerManager::GetGameMode(int index = %d). Invalid index");
}

const Structs::MultiplayerEvent* MultiplayerManager::GetMultiplayerEvent(std::int32_t index) const
{
    return m_events.Checked(index, AKLP_MULTIPLAYER, 3,
                            "Error in : MultiplayerManager::GetMultiplayerEvent(int index = %d). Invalid index");
}

std::int32_t MultiplayerManager::GetArmorUpgradeItem(std::int32_t upgrade)
{
    const MultiplayerManager* manager = s_instance;
    const Structs::SPArmorUpgrades* record =
        manager != nullptr && manager->m_armorUpgrades != nullptr ? manager->m_armorUpgrades->GetArmorUpgrade(upgrade)
                                                                  : nullptr;
    return record != nullptr ? record->storeItemId : -1;
}

namespace {

// An empty table of the kind, for the callers that ask before the manager
// or the table is made.
template <class Table> const Table& EmptyTable()
{
    static const Table empty = [] {
        RecordReader none(static_cast<const void*>(nullptr), 0);
        return Table(none);
    }();
    return empty;
}

template <class Table> const Table& TableOrEmpty(Table* MultiplayerManager::*member)
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr && manager->*member != nullptr ? *(manager->*member) : EmptyTable<Table>();
}

} // namespace

const PerkMP& MultiplayerManager::GetPerks() { return TableOrEmpty(&MultiplayerManager::m_perks); }

const KillStreakMP& MultiplayerManager::GetKillStreaks() { return TableOrEmpty(&MultiplayerManager::m_killStreaks); }

const KillSignaturesMP& MultiplayerManager::GetKillSignatures()
{
    return TableOrEmpty(&MultiplayerManager::m_killSignatures);
}
