// A matchmaker's answer to a room search, taken by a lobby whose current room
// is a team room it owns, in each search mode: list, join one at random, move
// the team. Afterwards the listing keeps within the search bound, every
// queued message goes to a plain host and port, and the following update
// leaves no result room that nothing holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kolvane/HostAddress.h"
#include "kolvane/LobbyRequestBase.h"
#include "kolvane/RoomCore.h"
#include "kolvane/UserCore.h"
#include "support/OfflineLobby.h"
#include "webmoor/Json.h"
#include "webmoor/limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kolvanetest::OfflineLobby lobby;
    if (lobby.Initialize(kolvane::LobbySettings(), kolvane::Token(), kolvane::Host(), kolvane::Host(), kolvane::Host(),
                         "cid", "x:abc", nullptr) != kolvane::kSuccess)
        std::abort();
    lobby.SetState(kolvane::TCPBase::kLoggedIn);
    lobby.GetLocalUser()->UpdateFromJson(webmoor::ParseJson(R"({"credential":"x:abc"})"));
    lobby.GetCurrentRoom()->UpdateFromJson(webmoor::ParseJson(
        R"({"id":"r1","lobby_host":"lobby1","lobby_port":7001,"is_team_room":"true","owner":{"credential":"x:abc"},)"
        R"("members":[{"credential":"x:abc"},{"credential":"x:bob"}]})"));
    bool changed = false;
    lobby.GetCurrentRoom()->CommitChanges(changed);
    lobby.SetRoomPicker([size](std::size_t count) { return size % count; });

    const std::string body(reinterpret_cast<const char*>(data), size);
    kolvane::RoomSearchPlan plan;
    plan.settings.createIfNotFound = true;
    lobby.ListRooms(kolvane::Optional<kolvane::RoomFilter>());
    lobby.ApplySearchAnswer(body);
    lobby.FindRoom(plan);
    lobby.ApplySearchAnswer(body);
    lobby.FindRoomForTeam(plan);
    lobby.ApplySearchAnswer(body);
    if (lobby.GetRoomList().size() > webmoor::kMaxSearchRooms)
        std::abort();
    for (std::size_t i = 0; i < lobby.GetRequestCount(); ++i) {
        const kolvane::LobbyRequestBase* request = lobby.GetRequest(i);
        if (request->HasTarget() && !kolvane::IsValidHostAddress(request->GetHost()))
            std::abort();
    }
    // The first update only waits for the lobby's address; it purges first.
    lobby.Update();
    if (lobby.GetRoomManager().GetCoreCount() != 1 + lobby.GetRoomList().size())
        std::abort();
    return 0;
}
