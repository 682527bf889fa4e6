#include "menus/ASEvents.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"

#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/Comms.h"
#include "multiplayer/CommsDevice.h"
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
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The custom matches a player joins from the menus.
namespace {

// Where the multiplayer page says why a join went nowhere.
constexpr const char* kStatusText = "page_multiplayer.mp_status.lbl";
// The multiplayer page, and the page that shows a join's search in its
// place.
constexpr const char* kMultiplayerPage = "page_multiplayer";
constexpr const char* kSearchPage = "page_join_search";

// Whether a text is a whole number as "%i" writes it: the form a
// discovered server's id takes in the list of local games.
bool IsServerIdText(const std::string& text)
{
    if (text.empty() || text.size() > 11)
        return false;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    char printed[16];
    std::snprintf(printed, sizeof printed, "%i", static_cast<int>(value));
    return text == printed;
}

// A discovered server of the local network, joined by its id: moved to the
// transport's first device and connected. The index is -1 when no server
// has the id.
void JoinLocalServer(const vantle::ASNativeEventState& state, CWlanIPhone& transport, const std::string& id)
{
    std::int32_t index = -1;
    for (std::uint32_t device = 0; device < transport.GetDevicesCount() && index == -1; ++device) {
        const CommsDevice* server = transport.GetDevice(device);
        if (server == nullptr)
            continue;
        char printed[16];
        std::snprintf(printed, sizeof printed, "%i", static_cast<int>(server->m_id));
        if (id == printed)
            index = static_cast<std::int32_t>(device);
    }
    AKLogger::Log(AKLP_MULTIPLAYER, 0, "ASEvents/onJoinCustomGame - local - roomIndex %i", index);
    if (index == -1) {
        EventAnswer::Push(state.fx, "ON_CANCEL_JOIN");
        return;
    }
    transport.MoveDeviceToFront(static_cast<std::uint32_t>(index));
    if (transport.GetDevice(0) != nullptr)
        transport.Connect(0);
    EventAnswer answer(state);
    answer.SetNumber("type", 1);
    answer.Succeed("ON_LOADING_START");
}

} // namespace

// Online, the room of the id is joined. On the local network a listed game
// is joined by its server's id, and a match by the code its host shows: the
// code's secret is the one the joining transport proves, and the
// connection-wait state searches the local network for the host and joins
// it before the match's world loads, the page that shows the search in the
// multiplayer page's place. A code that no secret gives is refused on the
// page.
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
        app->m_onlineServices.JoinCustomGame(id);
        EventAnswer answer(state);
        answer.SetNumber("type", 1);
        answer.Succeed("ON_LOADING_START");
        return;
    }
    // A listed game's server id: joined through the transport that found
    // it (none: nothing to join, and no answer).
    if (IsServerIdText(id)) {
        if (app->m_transport != nullptr)
            JoinLocalServer(state, *app->m_transport, id);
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
    // The search shows in the page's place while it runs.
    if (state.fx != nullptr) {
        vantle::CharacterHandle search = state.fx->find(kSearchPage);
        if (search.isValid()) {
            state.fx->find(kMultiplayerPage).setVisible(false);
            search.setVisible(true);
        }
    }
    EventAnswer answer(state);
    answer.SetNumber("type", 1);
    answer.Succeed("ON_LOADING_START");
}
