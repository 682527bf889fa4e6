#pragma once

// A multiplayer manager made for a test and installed as
// MultiplayerManager::s_instance while the scope lives (the manager in force
// before is put back), with the game-data tables the test gives, written
// with the content kit's table writers. Unless the test gives others, the
// sixteen single-player armour upgrades name store items 1000 + n
// (ArmorUpgradeItem) and every other table is empty.

#include <cstdint>
#include <memory>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "profile/WeaponMP.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/AttachmentsMP.h"
#include "progression/BoostSP.h"
#include "progression/ErrorkMP.h"
#include "progression/Experience.h"
#include "progression/GrenadeMP.h"
#include "progression/LotteryMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/WeaponUpgradeSP.h"
#include "records/RecordReader.h"

namespace gametest {

inline constexpr std::int32_t kFirstArmorItem = 1000;
inline constexpr std::int32_t kArmorUpgradeCount = 16;

// The store item of armour upgrade upgrade in the scope's default table.
inline std::int32_t ArmorUpgradeItem(std::int32_t upgrade) { return kFirstArmorItem + upgrade; }

class ProgressionTables
{
public:
    ProgressionTables() : m_previous(MultiplayerManager::s_instance), m_manager(std::make_unique<MultiplayerManager>())
    {
        std::vector<contentkit::ShopItemSource> upgrades(kArmorUpgradeCount);
        for (std::int32_t i = 0; i < kArmorUpgradeCount; ++i)
            upgrades[static_cast<std::size_t>(i)].storeItemId = ArmorUpgradeItem(i);
        SetArmorUpgrades(upgrades);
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
