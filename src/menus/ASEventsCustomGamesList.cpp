#include "menus/ASEvents.h"
#include "menus/CustomGameRoom.h"
#include "menus/EventAnswer.h"
#include "menus/EventRequest.h"
#include "menus/LocalRoom.h"
#include "menus/MenuManager.h"

#include "kolvane/Lobby.h"
#include "kolvane/Room.h"
#include "kolvane/RoomSearch.h"
#include "kolvane/User.h"
#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/CommsDevice.h"
#include "online/OnlineServicesManager.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <string>
#include <vector>

// The join-custom-game screen's list: the custom matches that hosts on the
// local network advertise (from the transport's discovery answers) and the
// online custom rooms of the lobby, with the room the screen keeps
// selected.
namespace {

constexpr std::int32_t kListedRooms = 10;
constexpr const char* kJoinScreen = "menu_joinCustom";
// The longest kept selection text that is compared.
constexpr std::size_t kMaxSelectionText = 127;

// The list that the answer carries, and the selection.
struct RoomList
{
    explicit RoomList(vantle::Player* player)
        : rooms(vantle::ASArray::create(player))
    {
        value.setObject(rooms);
    }

    vantle::ASArray* rooms;
    vantle::ASValue value;
    std::int32_t selected = -1;
};

// A room object at index n of the list.
vantle::ASObject* AddRoom(RoomList& list, vantle::Player* player, std::int32_t n)
{
    auto* room = new vantle::ASObject(player);
    vantle::ASValue value;
    value.setObject(room);
    list.rooms->setAt(n, value);
    return room;
}

void Answer(EventAnswer& answer, const RoomList& list)
{
    answer.SetNumber("selected", list.selected);
    answer.SetValue("rooms", list.value);
    answer.Succeed("CUSTOM_GAMES_READY");
}

// The transport, a local client one made when there is none; null when
// none can be.
CWlanIPhone* LocalTransport(Application& app)
{
    if (app.m_transport == nullptr)
        app.CreateComms(Comms::COMMS_MODE_LOCAL, false, nullptr, 0, 0);
    return app.m_transport;
}

// The local network's rooms, up to ten indices, stale hosts removed as the
// walk meets them, the table compacted after. The screen's request skips
// full rooms and keeps a host that never answered; the pushed list keeps
// full rooms and takes a host that never answered as stale.
void ListLocalRooms(CWlanIPhone& transport, RoomList& list, vantle::Player* player, CustomGameRoom::LocalForm form,
                    std::int32_t selectedId)
{
    transport.DiscoverServers();
    const bool asked = form == CustomGameRoom::LocalForm::Asked;
    std::int32_t n = 0;
    for (std::uint32_t slot = 0; n < kListedRooms; ++slot) {
        if (slot >= transport.GetDevicesCount() || slot >= Comms::DEVICE_MAX) {
            ++n;
            continue;
        }
        const std::uint64_t last = transport.m_lastReceiveTime[slot];
        if (!(asked && last == 0) && !LocalRoom::IsFresh(transport.Now(), last)) {
            transport.RemoveDevice(slot);
            continue;
        }
        const CommsDevice* device = transport.GetDevice(slot);
        if (device == nullptr) {
            ++n;
            continue;
        }
        if (asked && device->m_matchSettings.playerCount == device->m_matchSettings.maxPlayers)
            continue;
        CustomGameRoom::FillLocal(*AddRoom(list, player, n), *device, form);
        if (asked && LocalRoom::IdValue(*device) == selectedId)
            list.selected = n;
        ++n;
    }
    transport.UpdateServerDiscoveredList();
}

// The selection the screen keeps in its clip of the main menu's movie; ""
// without that movie or clip.
std::string KeptSelection()
{
    MenuManager* menus = MenuManager::s_instance;
    const FlashMenu* mainMenu = FlashMenu::s_instance;
    MenuManager::Movie* movie =
        menus != nullptr && mainMenu != nullptr ? menus->GetMovie(mainMenu->GetMainMovie()) : nullptr;
    if (movie == nullptr || movie->Player() == nullptr)
        return "";
    const vantle::CharacterHandle screen = movie->Player()->find(kJoinScreen);
    if (!screen.isValid())
        return "";
    const vantle::ASValue kept = screen.getMember(vantle::String("_currentSelected"));
    if (kept.isUndefined())
        return "";
    std::string text = kept.toCStr();
    if (text.size() > kMaxSelectionText)
        text.resize(kMaxSelectionText);
    return text;
}

// What the list shows of the rooms of the lobby's last listing, each
// refreshed first.
std::vector<CustomGameRoom::Online> ListedOnlineRooms(const OnlineServicesManager& online)
{
    std::vector<CustomGameRoom::Online> views;
    for (kolvane::Room room : online.GetLobby().GetRooms()) {
        room.Refresh();
        CustomGameRoom::Online view;
        room.GetMemberCount(view.players);
        room.GetCapacity(view.capacity);
        room.GetOwner().GetName(view.owner);
        room.GetRoomId(view.id);
        room.GetAttributes(view.attributes);
        views.push_back(std::move(view));
    }
    return views;
}

} // namespace

void onAskForCustomGames(const vantle::ASNativeEventState& state)
{
    const std::int32_t selectedId = EventRequest::Int(state, "id");
    Application* app = Application::s_instance;
    vantle::Player* player = state.fx != nullptr ? state.fx->getPlayer() : nullptr;
    if (app == nullptr || player == nullptr)
        return;
    if (app->IsOnlineMode()) {
        // The list follows when the lobby's answer arrives.
        kolvane::RoomFilter filter;
        filter.attributes.Add("IsCustomMatch", webmoor::CustomArgument(true));
        filter.attributes.Add("Private", webmoor::CustomArgument(false));
        kolvane::Lobby lobby = app->m_onlineServices.GetLobby();
        const kolvane::Result result = lobby.ListRooms(kolvane::Optional<kolvane::RoomFilter>(filter));
        if (!kolvane::IsOperationSuccess(result))
            AKLogger::Log(AKLP_MULTIPLAYER, 3, "ASEvents/onAskForCustomGames: the room listing failed: 0x%08x",
                          static_cast<unsigned>(result));
        app->m_onlineServices.SetListRoomsState();
        return;
    }
    CWlanIPhone* transport = LocalTransport(*app);
    if (transport == nullptr)
        return;
    RoomList list(player);
    ListLocalRooms(*transport, list, player, CustomGameRoom::LocalForm::Asked, selectedId);
    EventAnswer answer(state);
    Answer(answer, list);
}

void sendCustomGamesReady()
{
    vantle::RenderFX* movie = EventAnswer::CurrentMovie();
    Application* app = Application::s_instance;
    vantle::Player* player = movie != nullptr ? movie->getPlayer() : nullptr;
    if (app == nullptr || player == nullptr)
        return;
    const std::string kept = KeptSelection();
    RoomList list(player);
    if (app->IsOnlineMode()) {
        list.selected = CustomGameRoom::ListOnline(*list.rooms, player, ListedOnlineRooms(app->m_onlineServices), kept);
    } else {
        CWlanIPhone* transport = LocalTransport(*app);
        if (transport == nullptr)
            return;
        ListLocalRooms(*transport, list, player, CustomGameRoom::LocalForm::Pushed, 0);
    }
    EventAnswer answer(movie);
    Answer(answer, list);
}
