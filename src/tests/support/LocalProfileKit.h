#pragma once

// Settings for the local player profile that tests need: a fresh profile in
// place of the settings' one (so every pointer to it stays good), values the
// profile's JSON form carries, and a running timed boost bought at no cost.

#include <cstdint>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "profile/PlayerProfileLocal.h"
#include "progression/BoostSP.h"
#include "profile/SaveGameManager.h"
#include "progression/MultiplayerManager.h"
#include "records/RecordReader.h"
#include "settings/GameSettings.h"
#include "support/ConsoleCapture.h"
#include "support/StoreFixtures.h"
#include "support/TempHome.h"
#include "webmoor/Json.h"

namespace gametest {

// The store item ids of the boost table the timed boost is bought from.
constexpr std::int32_t kTestBoostItem = 9100;

// A new local profile in the same place: no items bought, the start
// credits, valid.
inline PlayerProfileLocal& FreshLocalProfile(PlayerProfileLocal& profile)
{
    profile.~PlayerProfileLocal();
    new (&profile) PlayerProfileLocal();
    profile.ValidateProfile();
    return profile;
}

// The profile's credits brought to a value (the profile made valid first).
inline void SetCredits(PlayerProfileBase& profile, std::int32_t credits)
{
    if (!profile.IsValid())
        profile.ValidateProfile();
    const std::int32_t held = profile.GetCredits();
    if (credits > held)
        profile.AddCredits(credits - held);
    else
        profile.RemoveCredits(held - credits);
}

// Whether step added credits to a profile, by the line every addition
// prints (an addition of 0 credits included).
template <class Step> bool AddsCredits(Step step)
{
    ConsoleCapture console;
    step();
    return console.Take().find("AddCredits: balance") != std::string::npos;
}

// Edits the profile through its JSON form (a full read-back of its own
// document, so nothing else changes).
template <class Edit> void EditLocalProfile(PlayerProfileLocal& profile, Edit edit)
{
    webmoor::Json::Value document = profile.Serialize();
    edit(document);
    profile.Deserialize(document, false);
}

inline void SetExtraArmor(PlayerProfileLocal& profile, std::int32_t points)
{
    EditLocalProfile(profile, [points](webmoor::Json::Value& p) { p["extraArmorHP"] = points; });
}

// The shop's extra grenades of a grenade kind (0, 1 or 4).
inline void SetExtraGrenades(PlayerProfileLocal& profile, std::int32_t kind, std::int32_t count)
{
    const std::int32_t slot = PlayerProfileLocal::GetGrenadeSlot(kind);
    if (slot < 0)
        return;
    EditLocalProfile(profile, [slot, count](webmoor::Json::Value& p) {
        webmoor::Json::Value grenades = p["extraGrenades"];
        if (!grenades.isArray())
            grenades = webmoor::Json::Value(webmoor::Json::arrayValue);
        while (grenades.size() < static_cast<webmoor::Json::ArrayIndex>(PlayerProfileLocal::kGrenadeSlots))
            grenades.append(0);
        grenades[static_cast<webmoor::Json::ArrayIndex>(slot)] = count;
        p["extraGrenades"] = grenades;
    });
}

// The timed boost bought (at price 0 from a boost table given to the run's
// multiplayer manager) and its timer stepped once, so it is active.
inline bool StartTimedBoost(PlayerProfileLocal& profile)
{
    MultiplayerManager* manager = MultiplayerManager::s_instance;
    if (manager == nullptr)
        return false;
    std::vector<contentkit::ShopItemSource> boosts(9);
    for (std::int32_t i = 0; i < 9; ++i)
        boosts[static_cast<std::size_t>(i)].storeItemId = kTestBoostItem + i;
    const contentkit::Bytes bytes = contentkit::BuildShopItemRecords(contentkit::ShopTable::kBoosts, boosts);
    delete manager->m_boosts;
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    manager->m_boosts = new BoostSP(in);
    // A store made here is gone again after the purchase.
    const bool madeStore = LocalStoreMP::s_instance == nullptr;
    if (madeStore)
        SetStorePrices({{kTestBoostItem + PlayerProfileLocal::kTimedBoost, 0}});
    std::int32_t price = 0;
    const bool bought = profile.BuyTimedBoost(price);
    if (madeStore) {
        delete LocalStoreMP::s_instance;
        LocalStoreMP::s_instance = nullptr;
    }
    if (!bought)
        return false;
    profile.UpdateTimedBoost(1);
    return profile.IsTimedBoostActive();
}

// The settings' saves seen by their effect: the save folder moves to a
// temporary one for the watch's life, and Saved tells whether a save wrote
// the settings file since the last look (the file is taken away each time).
class SettingsSaveWatch
{
public:
    SettingsSaveWatch() : m_previous(savemanager::SaveGameManager::s_saveFolder)
    {
        savemanager::SaveGameManager::s_saveFolder = m_home.Path().string();
    }
    ~SettingsSaveWatch() { savemanager::SaveGameManager::s_saveFolder = m_previous; }
    SettingsSaveWatch(const SettingsSaveWatch&) = delete;
    SettingsSaveWatch& operator=(const SettingsSaveWatch&) = delete;

    bool Saved()
    {
        const std::filesystem::path file =
            savemanager::SaveGameManager::GetInstance()->GetSavePath(GameSettings::GetSaveFileName());
        std::error_code ignored;
        const bool written = std::filesystem::is_regular_file(file, ignored) && std::filesystem::file_size(file, ignored) > 0;
        std::filesystem::remove(file, ignored);
        return written;
    }

private:
    TempHome m_home;
    std::string m_previous;
};

} // namespace gametest
