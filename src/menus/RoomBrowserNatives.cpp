/*
 * Lists, describes and joins the rooms found by the local transport, and starts an online
 * matchmaking search. The first four natives share the application's transport and its device
 * table: listing starts discovery, drops stale hosts and pages through the table, while details
 * and joining look a room up again by its id. Joining reorders the table, so a slot number is good
 * only within one call and the movies name rooms by id instead. The search goes through the online
 * lobby and does not touch that table.
 */
#include "menus/RoomBrowserNatives.h"

#include "kolvane/Lobby.h"
#include "kolvane/RoomSearch.h"
#include "menus/AnswerValues.h"
#include "menus/LinkNatives.h"
#include "menus/LocalRoom.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "menus/NativeCall.h"
#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/CommsDevice.h"
#include "resources/AKLogger.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/Application.h"
#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::int64_t kRoomsPerPage = 10;
constexpr const char* kWaitingMenu = "menu_multiplayerwaiting";
constexpr const char* kConnectingLabel = "ClientConnecting";
// The players a matchmaking room is made for.
constexpr std::int32_t kMatchmakingCapacity = 10;

// Element k of a movie's list (absent: not written).
void RoomBrowserNativesWrite(vantle::ASObject* list, std::int32_t k, const vantle::ASValue& value)
{
    if (list != nullptr)
        list->setMemberByKey(menuanswer::Number(k), value);
}

CWlanIPhone* RoomBrowserNativesTransport()
{
    Application* app = Application::s_instance;
    return app != nullptr ? app->m_transport : nullptr;
}

// The last device below the count whose room id is the text; -1 for none.
std::int32_t FindRoom(const CWlanIPhone& transport, const char* id)
{
    // The walk goes on after a match, so with equal ids in slots 1 and 3 the answer is 3.
    std::int32_t found = -1;
    for (std::uint32_t i = 0; i < transport.GetDevicesCount(); ++i) {
        const CommsDevice* device = transport.GetDevice(i);
        if (device != nullptr && LocalRoom::Id(*device) == id)
            found = static_cast<std::int32_t>(i);
    }
    return found;
}

} // namespace

void NativeGetRoomList(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* modes = call.Object(0);
    vantle::ASObject* players = call.Object(1);
    vantle::ASObject* maxPlayers = call.Object(2);
    vantle::ASObject* maps = call.Object(3);
    vantle::ASObject* ids = call.Object(4);
    const std::int64_t page = call.Int(5);
    const std::string selected = call.Text(6);
    Application* app = Application::s_instance;
    if (app == nullptr || call.GetPlayer() == nullptr)
        return;
    // Only this native creates a missing transport; paging, details and joining do nothing without
    // one.
    if (app->m_transport == nullptr)
        app->CreateComms(Comms::COMMS_MODE_LOCAL, false, nullptr, 0, 0);
    CWlanIPhone* transport = app->m_transport;
    vantle::ASObject* answer = transport != nullptr ? call.NewObject() : nullptr;
    if (answer == nullptr)
        return;
    transport->DiscoverServers();

    // Stale hosts go as the walk meets them, so the next fresh one takes
    // their place; a page past the table (or before it) lists nothing.
    std::int32_t k = 0;
    // The selected room's row on this page, 0 to 9, not its slot in the device table. It stays 0
    // when that room is not listed here.
    std::int32_t roomIndex = 0;
    // This index walks the table while k counts the rows of the page. Page 2 starts at slot 20. A
    // host that is dropped advances the slot but not the row, so one page can draw on more than
    // ten slots.
    std::int64_t i = page * kRoomsPerPage;
    std::uint32_t count = transport->GetDevicesCount();
    while (k < kRoomsPerPage) {
        // Read again on each pass because the walk itself removes devices; a count kept from
        // before the loop could let the index run past the end.
        count = transport->GetDevicesCount();
        if (i < 0 || i >= static_cast<std::int64_t>(count)) {
            // Outside the table the row has to advance too, or the loop would not end. With 3
            // fresh hosts on page 0, k goes from 3 to 10 here without writing a row; page -1
            // spends its ten steps on slots -10 to -1.
            ++k;
            ++i;
            continue;
        }
        const auto slot = static_cast<std::uint32_t>(i);
        const CommsDevice* device = transport->GetDevice(slot);
        if (device != nullptr && LocalRoom::IsFresh(transport->Now(), transport->m_lastReceiveTime[slot])) {
            const MultiplayerMatchSettings& match = device->m_matchSettings;
            const std::string id = LocalRoom::Id(*device);
            RoomBrowserNativesWrite(modes, k, menuanswer::Number(match.gameMode));
            RoomBrowserNativesWrite(players, k, menuanswer::Number(LocalRoom::PlayerCount(match)));
            RoomBrowserNativesWrite(maxPlayers, k, menuanswer::Number(match.maxPlayers));
            RoomBrowserNativesWrite(
                maps, k, menuanswer::Text(LocalRoom::MapName(LocalRoom::MapIndex(LocalRoom::WorldId(match)))));
            RoomBrowserNativesWrite(ids, k, menuanswer::Text(id));
            if (id == selected)
                roomIndex = k;
            ++k;
        } else if (device != nullptr) {
            transport->RemoveDevice(slot);
        }
        ++i;
    }
    transport->UpdateServerDiscoveredList();
    // Looks at the size of the whole table, not at this page: 11 devices give true, 10 give false.
    // The count is the one read on the last pass of the loop.
    menuanswer::Put(*answer, "IsMoreRoomAvailable", menuanswer::Flag(count > kRoomsPerPage));
    menuanswer::Put(*answer, "RoomIndex", menuanswer::Number(roomIndex));
    call.ReturnObject(answer);
}

void NativeGetMoreRooms(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const std::int64_t page = call.Int(0);
    const CWlanIPhone* transport = RoomBrowserNativesTransport();
    if (transport == nullptr)
        return;
    if (page < 0) {
        AKLogger::Log(AKLP_MENU, 3, "NativeGetMoreRooms: refused page %lld", static_cast<long long>(page));
        call.ReturnNumber(0);
        return;
    }
    // True when a device lies past the end of this page. With 11 devices, page 0 tests 11 > 10 and
    // leads to page 1; page 1 tests 11 > 20 and leads back to page 0.
    const bool more = static_cast<std::int64_t>(transport->GetDevicesCount()) > (page + 1) * kRoomsPerPage;
    call.ReturnNumber(more ? static_cast<double>(page + 1) : 0.0);
}

void NativeGetRoomDetail(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const CWlanIPhone* transport = RoomBrowserNativesTransport();
    vantle::ASObject* answer = transport != nullptr ? call.NewObject() : nullptr;
    if (answer == nullptr)
        return;
    const std::int32_t slot = FindRoom(*transport, call.Text(0));
    const CommsDevice* device = slot >= 0 ? transport->GetDevice(static_cast<std::uint32_t>(slot)) : nullptr;
    // The id may match no device, for instance once a stale host has been dropped. The answer then
    // carries the same eight members with fixed values, so the movie finds each field either way.
    if (device == nullptr) {
        menuanswer::Put(*answer, "hostName", menuanswer::Text(""));
        menuanswer::Put(*answer, "mode", menuanswer::Text(""));
        menuanswer::Put(*answer, "map", menuanswer::Text(""));
        menuanswer::Put(*answer, "mapIndex", menuanswer::Number(0));
        menuanswer::Put(*answer, "numPlayers", menuanswer::Number(1));
        menuanswer::Put(*answer, "maxPlayers", menuanswer::Number(12));
        menuanswer::Put(*answer, "aimAssist", menuanswer::Flag(true));
        menuanswer::Put(*answer, "militarySupport", menuanswer::Flag(true));
        call.ReturnObject(answer);
        return;
    }
    const MultiplayerMatchSettings& match = device->m_matchSettings;
    const std::int32_t map = LocalRoom::MapIndex(LocalRoom::WorldId(match));
    menuanswer::Put(*answer, "hostName", menuanswer::Text(LocalRoom::HostName(*device)));
    menuanswer::Put(*answer, "mode", menuanswer::Text(LocalRoom::ModeName(match.gameMode)));
    menuanswer::Put(*answer, "map", menuanswer::Text(LocalRoom::MapName(map)));
    menuanswer::Put(*answer, "mapIndex", menuanswer::Number(map));
    menuanswer::Put(*answer, "numPlayers", menuanswer::Number(LocalRoom::PlayerCount(match)));
    menuanswer::Put(*answer, "maxPlayers", menuanswer::Number(match.maxPlayers));
    menuanswer::Put(*answer, "aimAssist", menuanswer::Flag(match.ruleFlag3));
    menuanswer::Put(*answer, "militarySupport",
                    menuanswer::Flag(MultiplayerMatchSettings::HasMilitarySupport(match.gameMode)));
    call.ReturnObject(answer);
}

void NativeJoinRoom(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    CWlanIPhone* transport = RoomBrowserNativesTransport();
    if (transport == nullptr || transport->GetDevicesCount() == 0)
        return;
    const std::int32_t slot = FindRoom(*transport, call.Text(0));
    if (slot < 0)
        return;
    // From here on the room is addressed as slot 0, and the slot found above must not be used
    // again.
    transport->MoveDeviceToFront(static_cast<std::uint32_t>(slot));
    if (transport->GetDevice(0) != nullptr)
        transport->Connect(0);
    MenuManager* menus = MenuManager::GetInstance();
    MenuBase* waiting = menus->FindState(kWaitingMenu, -2);
    if (waiting == nullptr)
        return;
    // The menu is pushed before its movie is looked up, so a missing movie or clip costs only the
    // connecting animation.
    menus->PushState(waiting, -2, true);
    MenuManager::Movie* movie = menus->GetMovie(menus->FindMovieOfState(kWaitingMenu));
    if (movie == nullptr || movie->Player() == nullptr)
        return;
    vantle::CharacterHandle clip = movie->Player()->find(kWaitingMenu);
    if (clip.isValid())
        clip.gotoAndPlay(kConnectingLabel);
}

void NativeFindGame(const vantle::FunctionCall&)
{
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    kolvane::RoomSearchPlan plan;
    plan.settings.capacity.Set(kMatchmakingCapacity);
    // Asks for a new room with the capacity set above when no room matches.
    plan.settings.createIfNotFound = true;
    kolvane::Lobby lobby = app->m_onlineServices.GetLobby();
    const kolvane::Result result = lobby.FindRoom(plan);
    if (kolvane::IsOperationSuccess(result))
        return;
    // The outcome of a search the lobby took arrives through the online
    // services' update; one it refused would leave the menu waiting.
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "NativeFindGame: the room search failed: 0x%08x", static_cast<unsigned>(result));
    // The player sees the no-network text whatever the result code was; the code itself goes only
    // to the log.
    app->ShowError(menuanswer::Localised(link_natives::kNoNetworkText));
}
