#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/MenuManager.h"
#include "menus/MultiplayerMenuPushes.h"

#include "multiplayer/Comms.h"
#include "multiplayer/LocalMatchCode.h"
#include "online/PlatformServices.h"
#include "online/VersionUpdater.h"
#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/LocalMatchExit.h"
#include "resources/StringTable.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The handlers of the way into multiplayer: the multiplayer section entered
// from the main menu, and the local network's mode.
namespace {

// The texts of the multiplayer pages that these handlers fill in.
constexpr const char* kRankText = "page_multiplayer.mp_rank.lbl";
constexpr const char* kCodeText = "page_host.host_code.lbl";
// The rank line's text id in the log of a translation that does not take
// its values (the line is found by its name, not an id).
constexpr std::int32_t kRankLineId = -1;
constexpr const char* kMultiplayerStatusText = "page_multiplayer.mp_status.lbl";

void SetPageText(vantle::RenderFX* movie, const char* path, const std::string& text)
{
    if (movie == nullptr)
        return;
    vantle::CharacterHandle field = movie->find(path);
    if (field.isValid())
        field.setText(vantle::String(text.c_str()));
}

// "Rank 3: Private · 1200 XP": the profile's rank, its title from the rank
// table and the experience it holds.
std::string RankText()
{
    const GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    if (profile == nullptr)
        return {};
    const std::int32_t rank = profile->GetRank();
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    StringTable* strings = StringTable::GetInstance();
    const char* title = nullptr;
    if (manager != nullptr && manager->m_ranks != nullptr && strings != nullptr)
        title = strings->GetString(manager->m_ranks->GetRankTitle(rank));
    // The line in the loaded language (the menu strings' "rank_line", used
    // only when it takes the rank, the title and the experience), else in
    // English.
    const std::int32_t pack = strings != nullptr ? strings->FindPack("menu") : -1;
    const char* line = strings != nullptr ? strings->FindStringByName(pack, "rank_line") : nullptr;
    return StringTable::FormatLocalised(kRankLineId, line != nullptr && *line != '\0' ? line : "Rank %d: %s - %d XP",
                                        {rank, title, profile->GetCurrentXP()});
}

// The secret made for this player's hosting session: kept from the first
// entry into the multiplayer pages until the player leaves them for the
// main menu, so that the host's page shows one join code however often it
// is opened. Wiped when dropped. Never destroyed: the application drops it
// in its destructor, which may run after this file's statics are gone.
std::vector<std::uint8_t>& HostedSecret()
{
    static std::vector<std::uint8_t>* const secret = new std::vector<std::uint8_t>();
    return *secret;
}

} // namespace

void DropHostedSecret()
{
    std::vector<std::uint8_t>& held = HostedSecret();
    std::fill(held.begin(), held.end(), std::uint8_t{0});
    held.clear();
}

namespace {

// The secret of the match this player would host: the configured one, else
// the hosting session's (made on its first entry), shown as its join code
// on the host's page. The secret is held for the transport the match opens;
// neither it nor its code is logged.
void PrepareHostedSecret(vantle::RenderFX* movie)
{
    std::vector<std::uint8_t> secret;
    const char* configured = std::getenv(Comms::kSecretVariable);
    if (configured != nullptr && configured[0] != '\0') {
        secret.assign(configured, configured + std::strlen(configured));
    } else if (!HostedSecret().empty()) {
        secret = HostedSecret();
    } else if (LocalMatchCode::Generate(secret)) {
        HostedSecret() = secret;
    } else {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ASEvents/onEnteringMultiplayer - no random source for a match secret");
        Comms::SetLocalMatchSecret({});
        SetPageText(movie, kCodeText, "");
        return;
    }
    const std::string code = LocalMatchCode::Encode(secret);
    Comms::SetLocalMatchSecret(secret);
    std::fill(secret.begin(), secret.end(), std::uint8_t{0});
    if (code.empty())
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "ASEvents/onEnteringMultiplayer - the match secret is longer than a "
                                           "join code carries (%d bytes at most)",
                      static_cast<int>(LocalMatchCode::kMaxSecretBytes));
    else
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "ASEvents/onEnteringMultiplayer - join code ready (%d characters)",
                      static_cast<int>(code.size()));
    SetPageText(movie, kCodeText, code);
}

// What the players-online screen shows: the count is not asked of the
// online services.
constexpr double kPlayersOnlineShown = 99999999;

// A button state on the main-menu movie, sent only while both it and the
// current movie are loaded with a running player.
void SendMainMenuButton(const char* event, bool enabled)
{
    MenuManager* menus = MenuManager::GetInstance();
    const FlashMenu* mainMenu = FlashMenu::s_instance;
    if (menus == nullptr || mainMenu == nullptr)
        return;
    MenuManager::Movie* current = menus->GetMovie(-1);
    MenuManager::Movie* main = menus->GetMovie(mainMenu->GetMainMovie());
    if (current == nullptr || current->Player() == nullptr || main == nullptr || main->Player() == nullptr)
        return;
    EventAnswer answer(main->Player());
    vantle::ASValue flag;
    flag.setBool(enabled);
    answer.SetData(flag);
    answer.Succeed(event);
}

} // namespace

void onEnteringMultiplayer(const vantle::ASNativeEventState& state)
{
    if (Application* app = Application::s_instance)
        app->SetInMenuSection(true);
    OnMainMenuSectionEntered();
    SetPageText(state.fx, kRankText, RankText());
    // The rank the page shows, for a session's log.
    const GameSettings* settings = GameSettings::GetInstance();
    if (const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr)
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "ASEvents/onEnteringMultiplayer - rank %d, %d XP", profile->GetRank(),
                      profile->GetCurrentXP());
    PrepareHostedSecret(state.fx);
    // Why the last local match ended, when it ended for this player.
    const std::string left = LocalMatchExit::TakeReason();
    if (!left.empty()) {
        SetPageText(state.fx, kMultiplayerStatusText, left);
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "ASEvents/onEnteringMultiplayer - status: %s", left.c_str());
    }
    // A pending update is offered by the main menu's next update.
    const VersionUpdater* updater = VersionUpdater::GetInstance();
    const std::uint32_t update = updater != nullptr ? updater->GetUpdateType() : VersionUpdater::kNotChecked;
    if ((update == VersionUpdater::kOptionalUpdate || update == VersionUpdater::kRequiredUpdate) &&
        FlashMenu::s_instance != nullptr)
        FlashMenu::s_instance->OnEnteringMultiplayer();
}

void enterMPMode(const vantle::ASNativeEventState&)
{
    if (Application* app = Application::s_instance) {
        app->CreateSocialLinks();
        app->DestroyComms();
    }
}

void enterWifi(const vantle::ASNativeEventState&)
{
    if (Application* app = Application::s_instance)
        app->DestroyComms();
}

void onAskForNumPlayersOnline(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    answer.SetNumber("numPlayers", kPlayersOnlineShown);
    answer.Succeed("NUM_PLAYERS_ONLINE_READY");
}

void sendMPPlayButtonState(bool enabled) { SendMainMenuButton("SET_MP_PLAY_BUTTON", enabled); }

void sendMPCustomButtonState(bool enabled) { SendMainMenuButton("SET_MP_CUSTOM_BUTTON", enabled); }

void MarkPresetChanged(std::int32_t preset)
{
    // The online services' changed-presets mask has one bit per preset.
    constexpr std::int32_t kMaskBits = 32;
    Application* app = Application::s_instance;
    if (app == nullptr || !app->IsOnlineMode() || preset < 0 || preset >= kMaskBits)
        return;
    app->m_onlineServices.m_dirtyPresets |= 1u << static_cast<std::uint32_t>(preset);
}
