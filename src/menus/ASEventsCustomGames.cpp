#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "multiplayer/Comms.h"
#include "multiplayer/LocalMatchCode.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "shell/iFPS.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The custom matches a player joins from the menus.
namespace {

// Where the multiplayer page says why a join went nowhere.
constexpr const char* kStatusText = "page_multiplayer.mp_status.lbl";

} // namespace

// A local match is joined by the code its host shows: the code's secret is
// the one the joining transport proves, and the connection-wait state
// searches the local network for the host and joins it before the match's
// world loads. A code that no secret gives is refused on the page.
void onJoinCustomGame(const vantle::ASNativeEventState& state)
{
    const std::string id = EventRequest::Text(state, "id");
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "ASEvents/onJoinCustomGame");
    auto* app = dynamic_cast<iFPS*>(Application::s_instance);
    GameSettings* settings = GameSettings::GetInstance();
    Gameplay* gameplay = Gameplay::s_instance;
    if (app == nullptr || settings == nullptr || gameplay == nullptr)
        return;
    if (app->IsOnlineMode()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "ASEvents/onJoinCustomGame: no online rooms in this build");
        return;
    }
    std::vector<std::uint8_t> secret;
    std::string why;
    if (!LocalMatchCode::Decode(id, secret, why)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "ASEvents/onJoinCustomGame - local - refused: %s", why.c_str());
        if (state.fx != nullptr) {
            vantle::CharacterHandle status = state.fx->find(kStatusText);
            if (status.isValid())
                status.setText(vantle::String(why.c_str()));
        }
        EventAnswer::Push(state.fx, "ON_CANCEL_JOIN");
        return;
    }
    app->DestroyComms();
    Comms::SetLocalMatchSecret(secret);
    std::fill(secret.begin(), secret.end(), std::uint8_t{0});
    app->m_joinLocalMatch = true;
    settings->loopbackConnection = true;
    gameplay->m_localMatch = true;
    gameplay->m_beginsLocalMatch = false;
    if (FlashMenu* menu = FlashMenu::s_instance)
        menu->RequestLevelStart();
    EventAnswer answer(state);
    answer.SetNumber("type", 1);
    answer.Succeed("ON_LOADING_START");
}
