#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"

#include "profile/PlayerProfileBase.h"
#include "progression/Armory3D.h"
#include "progression/MultiplayerGameSettings.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

// The armory's handlers: the weapon settings the viewer shows, saved into
// the player's current loadout.

namespace {

// Bits of the online services' changed-presets mask: one per preset index.
constexpr std::int32_t kPresetMaskBits = 32;

// Online, a changed preset is marked so that it is sent to the server; a
// preset index the mask has no bit for marks nothing.
void MarkPresetChanged(std::int32_t preset)
{
    Application* app = Application::s_instance;
    if (app == nullptr || !app->IsOnlineMode() || preset < 0 || preset >= kPresetMaskBits)
        return;
    app->m_onlineServices.m_dirtyPresets |= 1u << static_cast<std::uint32_t>(preset);
}

} // namespace

// What the viewer shows is put back to the equipped item and written into
// the current loadout (the weapon and its owned attachments, or the
// grenade); then the settings are saved and the movie hears the
// confirmation. Without the main menu's viewer, or with nothing shown, the
// loadout keeps what it holds and the settings are still saved and answered.
void onSaveArmoryWeaponSettings(const vantle::ASNativeEventState& state)
{
    Armory3D* viewer = FlashMenu::s_instance != nullptr ? FlashMenu::s_instance->m_armory.get() : nullptr;
    if (viewer != nullptr)
        viewer->SaveShownItemToLoadout();
    if (GameSettings* settings = GameSettings::GetInstance()) {
        settings->Save(false);
        PlayerProfileBase* profile = settings->GetProfile();
        const MultiplayerGameSettings* multiplayer = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
        if (multiplayer != nullptr)
            MarkPresetChanged(multiplayer->GetCurrentPreset());
    }
    EventAnswer answer(state);
    vantle::ASValue confirmed;
    confirmed.setBool(true);
    answer.SetData(confirmed);
    answer.Succeed("ARMORY_ON_SAVE_WEAPON_SETTINGS_CONFIRMED");
}
