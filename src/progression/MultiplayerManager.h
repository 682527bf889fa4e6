#pragma once

#include <cstdint>

#include "progression/GameTable.h"
#include "progression/MPGameMode.h"
#include "progression/MultiplayerEvent.h"

class ArmorUpgradeSP;
class ArmoryPresetMP;
class AttachmentsMP;
class BoostSP;
class ChallengesMP;
class ErrorkMP;
class Experience;
class LotteryMP;
class GrenadeMP;
class KillSignaturesMP;
class KillStreakMP;
class PerkMP;
class RanksMP;
class UnlockConditionsMP;
class WeaponMP;
class WeaponUpgradeSP;

// The holder of the game's fixed progression and multiplayer data: the
// application makes the one manager of the run at start-up (s_instance),
// whose constructor loads the game modes (resource 6335) and the multiplayer
// events (6352), and whose Init makes every other game-data table, which it
// owns until it is destroyed. The rest of the game reads the tables through
// the public members; a table not made (yet) is null. Main thread;
// read-only after Init.
class MultiplayerManager
{
public:
    static constexpr std::int32_t kGameModeResource = 6335;
    static constexpr std::int32_t kEventResource = 6352;

    static inline MultiplayerManager* s_instance = nullptr;

    // Loads the game modes, then the events; every table pointer is null.
    MultiplayerManager();
    ~MultiplayerManager();
    MultiplayerManager(const MultiplayerManager&) = delete;
    MultiplayerManager& operator=(const MultiplayerManager&) = delete;

    // Makes the tables in their fixed order, each loaded and completed by
    // its Init before the next is made (a table's Init may use the tables
    // made before it). Once, right after construction.
    void Init();
    // The frame's step: nothing to do.
    void Update(std::int32_t dt) {}

    std::int32_t GetGameModeCount() const { return m_gameModes.GetCount(); }
    // Null, logged, outside 0 to the count - 1.
    const Structs::MPGameMode* GetGameMode(std::int32_t index) const;
    std::int32_t GetMultiplayerEventCount() const { return m_events.GetCount(); }
    const Structs::MultiplayerEvent* GetMultiplayerEvent(std::int32_t index) const;

    // The store item of single-player armour upgrade upgrade, which the
    // profile owns when it owns the upgrade; -1 without the manager or the
    // record (logged by the table).
    static std::int32_t GetArmorUpgradeItem(std::int32_t upgrade);

    AttachmentsMP* m_attachments = nullptr;
    // The run's perk, killstreak and kill-signature tables; an empty table
    // (whose accessors log and answer their fallbacks) without the manager
    // or before the table is made.
    static const PerkMP& GetPerks();
    static const KillStreakMP& GetKillStreaks();
    static const KillSignaturesMP& GetKillSignatures();

    Experience* m_experience = nullptr;
    RanksMP* m_ranks = nullptr;
    ErrorkMP* m_errors = nullptr;
    LotteryMP* m_lottery = nullptr;
    GrenadeMP* m_grenades = nullptr;
    WeaponMP* m_weapons = nullptr;
    ArmoryPresetMP* m_armoryPresets = nullptr;
    BoostSP* m_boosts = nullptr;
    ArmorUpgradeSP* m_armorUpgrades = nullptr;
    WeaponUpgradeSP* m_weaponUpgrades = nullptr;
    PerkMP* m_perks = nullptr;
    UnlockConditionsMP* m_unlockConditions = nullptr;
    ChallengesMP* m_challenges = nullptr;
    KillSignaturesMP* m_killSignatures = nullptr;
    KillStreakMP* m_killStreaks = nullptr;
    GameTable<Structs::MPGameMode> m_gameModes;
    GameTable<Structs::MultiplayerEvent> m_events;
};
