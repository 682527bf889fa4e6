#pragma once

// A multiplayer manager made for a test and installed as
// MultiplayerManager::s_instance while the scope lives (the manager in force
// before is put back), with the game-data tables the test gives, written
// with the content kit's table writers. Unless the test gives others, the
// sixteen single-player armour upgrades name store items 1000 + n
// (ArmorUpgradeItem), the perk table holds kPerkCount perks from Perks and
// every other table is empty.
//
// Perks(n) gives n perks that never displace one another (one class, rank
// i + 1 for perk i), perk i with perkId, syncId and icon i and title
// "perk<i>", for tests that change the few fields they need.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contentkit/ChallengeTableWriter.h"
#include "contentkit/GameTableWriter.h"
#include "profile/WeaponMP.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/AttachmentsMP.h"
#include "progression/BoostSP.h"
#include "progression/ChallengesMP.h"
#include "profile/UnlockConditionsMP.h"
#include "profile/PerkMP.h"
#include "progression/ErrorkMP.h"
#include "progression/Experience.h"
#include "progression/GrenadeMP.h"
#include "progression/LotteryMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "profile/RanksMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/WeaponUpgradeSP.h"
#include "records/RecordReader.h"

namespace gametest {

inline constexpr std::int32_t kFirstArmorItem = 1000;
inline constexpr std::int32_t kArmorUpgradeCount = 16;
inline constexpr std::int32_t kPerkCount = 64;

// The store item of armour upgrade upgrade in the scope's default table.
inline std::int32_t ArmorUpgradeItem(std::int32_t upgrade) { return kFirstArmorItem + upgrade; }

inline std::vector<contentkit::PerkSource> Perks(std::int32_t count)
{
    std::vector<contentkit::PerkSource> perks(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int32_t i = 0; i < count; ++i) {
        contentkit::PerkSource& perk = perks[static_cast<std::size_t>(i)];
        perk.perkId = perk.syncId = perk.iconNumber = i;
        perk.unlockRank = i + 1;
        perk.profileTitle = "perk" + std::to_string(i);
    }
    return perks;
}

class ProgressionTables
{
public:
    ProgressionTables() : m_previous(MultiplayerManager::s_instance), m_manager(std::make_unique<MultiplayerManager>())
    {
        std::vector<contentkit::ShopItemSource> upgrades(kArmorUpgradeCount);
        for (std::int32_t i = 0; i < kArmorUpgradeCount; ++i)
            upgrades[static_cast<std::size_t>(i)].storeItemId = ArmorUpgradeItem(i);
        SetArmorUpgrades(upgrades);
        SetPerks(Perks(kPerkCount));
        Install();
    }
    ~ProgressionTables()
    {
        if (MultiplayerManager::s_instance == m_manager.get())
            MultiplayerManager::s_instance = m_previous;
    }
    ProgressionTables(const ProgressionTables&) = delete;
    ProgressionTables& operator=(const ProgressionTables&) = delete;

    MultiplayerManager& Manager() { return *m_manager; }
    // Installs the manager again (after a scope that cleared the instance).
    void Install() { MultiplayerManager::s_instance = m_manager.get(); }

    void SetGameModes(const std::vector<contentkit::GameModeSource>& modes)
    {
        Over(contentkit::BuildGameModeRecords(modes), [this](RecordReader& in) { m_manager->m_gameModes.Read(in); });
    }
    void SetEvents(const std::vector<contentkit::EventSource>& events)
    {
        Over(contentkit::BuildEventRecords(events), [this](RecordReader& in) { m_manager->m_events.Read(in); });
    }
    void SetActions(const std::vector<contentkit::ActionSource>& actions)
    {
        Replace(m_manager->m_experience, contentkit::BuildActionRecords(actions));
    }
    void SetErrors(const std::vector<contentkit::ErrorSource>& errors)
    {
        Replace(m_manager->m_errors, contentkit::BuildErrorRecords(errors));
    }
    void SetBoosts(const std::vector<contentkit::ShopItemSource>& boosts)
    {
        Replace(m_manager->m_boosts, contentkit::BuildShopItemRecords(contentkit::ShopTable::kBoosts, boosts));
    }
    void SetWeaponUpgrades(const std::vector<contentkit::ShopItemSource>& upgrades)
    {
        Replace(m_manager->m_weaponUpgrades,
                contentkit::BuildShopItemRecords(contentkit::ShopTable::kWeaponUpgrades, upgrades));
    }
    void SetRanks(std::vector<Structs::MPRank> ranks, std::vector<Structs::MPVeteran> veterans)
    {
        delete m_manager->m_ranks;
        m_manager->m_ranks = new RanksMP(std::move(ranks), std::move(veterans));
    }
    void SetArmorUpgrades(const std::vector<contentkit::ShopItemSource>& upgrades)
    {
        Replace(m_manager->m_armorUpgrades,
                contentkit::BuildShopItemRecords(contentkit::ShopTable::kArmorUpgrades, upgrades));
    }

    // The lottery table: the lotteries' resource, then the prizes', read as
    // one and completed.
    void SetLottery(const std::vector<contentkit::LotterySource>& lotteries,
                    const std::vector<contentkit::LotteryPrizeSource>& prizes)
    {
        contentkit::Bytes bytes = contentkit::BuildLotteryRecords(lotteries);
        const contentkit::Bytes more = contentkit::BuildLotteryPrizeRecords(prizes);
        bytes.insert(bytes.end(), more.begin(), more.end());
        Replace(m_manager->m_lottery, bytes);
        m_manager->m_lottery->Init();
    }
    // The weapon family's tables, completed by their Init (which reads the
    // metatypes file the test mounted, if any).
    void SetAttachments(const std::vector<contentkit::AttachmentSource>& attachments)
    {
        Replace(m_manager->m_attachments, contentkit::BuildAttachmentRecords(attachments));
        m_manager->m_attachments->Init();
    }
    void SetGrenades(const std::vector<contentkit::GrenadeSource>& grenades)
    {
        Replace(m_manager->m_grenades, contentkit::BuildGrenadeRecords(grenades));
        m_manager->m_grenades->Init();
    }
    void SetWeapons(const std::vector<contentkit::WeaponSource>& weapons)
    {
        Replace(m_manager->m_weapons, contentkit::BuildMPWeaponRecords(weapons));
        m_manager->m_weapons->Init();
    }
    // The armoury preset slots, which size the loadouts of multiplayer game
    // settings made after them.
    void SetArmoryPresets(const std::vector<contentkit::ArmoryPresetSource>& presets)
    {
        Replace(m_manager->m_armoryPresets, contentkit::BuildArmoryPresetRecords(presets));
    }
    // count armoury preset slots, and settings made afresh over them with the
    // killstreaks of mask (bit i: killstreak i) in loadout 0.
    void SetLoadouts(MultiplayerGameSettings& settings, std::int32_t count, std::uint32_t mask = 0)
    {
        std::vector<contentkit::ArmoryPresetSource> presets(static_cast<std::size_t>(count > 0 ? count : 0));
        for (std::size_t i = 0; i < presets.size(); ++i)
            presets[i].profileTitle = "slot" + std::to_string(i);
        SetArmoryPresets(presets);
        settings = MultiplayerGameSettings();
        for (std::int32_t i = 0; i < 32; ++i)
            if ((mask >> i & 1u) != 0)
                settings.GetPreset(0)->AddKillStreak(i);
    }
    // The perks with their classes and categories.
    void SetPerks(const std::vector<contentkit::PerkSource>& perks,
                  const std::vector<contentkit::PerkClassSource>& classes = {},
                  const std::vector<std::int32_t>& categories = {})
    {
        contentkit::Bytes bytes = contentkit::BuildPerkRecords(perks);
        const contentkit::Bytes more[] = {contentkit::BuildPerkCategoryRecords(categories),
                                          contentkit::BuildPerkClassRecords(classes)};
        for (const contentkit::Bytes& part : more)
            bytes.insert(bytes.end(), part.begin(), part.end());
        Replace(m_manager->m_perks, bytes);
    }
    // The default perks (Perks(kPerkCount)), those named given their rows of
    // values, for the tests of what a perk's values change.
    void SetPerkValues(const std::map<std::int32_t, std::vector<std::int32_t>>& values)
    {
        std::vector<contentkit::PerkSource> perks = Perks(kPerkCount);
        for (const auto& [perk, row] : values)
            if (perk >= 0 && perk < kPerkCount)
                perks[static_cast<std::size_t>(perk)].values = row;
        SetPerks(perks);
    }
    // The killstreaks, completed (their metatype map built).
    void SetKillStreaks(const std::vector<contentkit::KillStreakSource>& killStreaks)
    {
        Replace(m_manager->m_killStreaks, contentkit::BuildKillStreakRecords(killStreaks));
        m_manager->m_killStreaks->Init();
    }
    void SetKillSignatures(const std::vector<contentkit::KillSignatureSource>& texts,
                           const std::vector<contentkit::KillSignatureSource>& pictures = {},
                           const std::vector<contentkit::KillSignatureSource>& backgrounds = {},
                           const std::vector<contentkit::KillSignatureSource>& sounds = {})
    {
        using contentkit::KillSignatureTable;
        contentkit::Bytes bytes;
        const contentkit::Bytes parts[] = {
            contentkit::BuildKillSignatureRecords(KillSignatureTable::kTexts, texts),
            contentkit::BuildKillSignatureRecords(KillSignatureTable::kPictures, pictures),
            contentkit::BuildKillSignatureRecords(KillSignatureTable::kBackgrounds, backgrounds),
            contentkit::BuildKillSignatureRecords(KillSignatureTable::kSounds, sounds)};
        for (const contentkit::Bytes& part : parts)
            bytes.insert(bytes.end(), part.begin(), part.end());
        Replace(m_manager->m_killSignatures, bytes);
    }

    // The unlock conditions' texts (record i for condition i).
    void SetUnlockConditions(const std::vector<std::int32_t>& texts)
    {
        Replace(m_manager->m_unlockConditions, contentkit::BuildUnlockConditionRecords(texts));
    }
    // count unlock conditions (texts 5000 + i) and the challenges: the
    // categories' resource, then the levels', completed over them.
    void SetChallenges(std::int32_t conditions, const std::vector<std::int32_t>& categories,
                       const std::vector<contentkit::ChallengeSource>& levels)
    {
        std::vector<std::int32_t> texts(static_cast<std::size_t>(conditions > 0 ? conditions : 0));
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = 5000 + static_cast<std::int32_t>(i);
        SetUnlockConditions(texts);
        contentkit::Bytes bytes = contentkit::BuildChallengeCategoryRecords(categories);
        const contentkit::Bytes more = contentkit::BuildChallengeRecords(levels);
        bytes.insert(bytes.end(), more.begin(), more.end());
        Replace(m_manager->m_challenges, bytes);
        m_manager->m_challenges->Init();
    }

private:
    template <class Read> static void Over(const contentkit::Bytes& bytes, Read read)
    {
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        read(in);
    }
    template <class Table> static void Replace(Table*& table, const contentkit::Bytes& bytes)
    {
        delete table;
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        table = new Table(in);
    }

    MultiplayerManager* m_previous;
    std::unique_ptr<MultiplayerManager> m_manager;
};

} // namespace gametest
