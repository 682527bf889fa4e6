#include "menus/ASEvents.h"

#include "multiplayer/Comms.h"
#include "multiplayer/LocalMatchCode.h"
#include "profile/PlayerProfileBase.h"
#include "profile/RanksMP.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/StringTable.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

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
    char text[160];
    std::snprintf(text, sizeof text, "Rank %d: %.80s - %d XP", rank, title != nullptr ? title : "",
                  profile->GetCurrentXP());
    return text;
}

// The secret of the match this player would host: the configured one, else
// a new one, shown as its join code on the host's page. The secret is held
// for the transport the match opens; neither it nor its code is logged.
void PrepareHostedSecret(vantle::RenderFX* movie)
{
    std::vector<std::uint8_t> secret;
    const char* configured = std::getenv(Comms::kSecretVariable);
    if (configured != nullptr && configured[0] != '\0') {
        secret.assign(configured, configured + std::strlen(configured));
    } else if (!LocalMatchCode::Generate(secret)) {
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

} // namespace

void onEnteringMultiplayer(const vantle::ASNativeEventState& state)
{
    if (Application* app = Application::s_instance)
        app->SetInMenuSection(true);
    SetPageText(state.fx, kRankText, RankText());
    // The rank the page shows, for a session's log.
    const GameSettings* settings = GameSettings::GetInstance();
    if (const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr)
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "ASEvents/onEnteringMultiplayer - rank %d, %d XP", profile->GetRank(),
                      profile->GetCurrentXP());
    PrepareHostedSecret(state.fx);
}

void enterWifi(const vantle::ASNativeEventState&)
{
    if (Application* app = Application::s_instance)
        app->DestroyComms();
}
