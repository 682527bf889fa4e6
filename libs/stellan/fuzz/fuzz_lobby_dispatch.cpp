// Messages from a lobby server handed to the dispatch of a logged-in lobby that
// has a current room, a local user and a game-controller link: each input line
// is one message. After every message the rooms keep within the member limit
// and the controller link never points at an address that is not a plain host
// and port. A failed link is reopened and logged in again so that the next
// message is dispatched too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kolvane/ControllerCore.h"
#include "kolvane/HostAddress.h"
#include "kolvane/LobbyCore.h"
#include "kolvane/RoomCore.h"
#include "webmoor/Json.h"
#include "webmoor/limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kolvane::LobbyCore lobby;
    if (lobby.Initialize(kolvane::LobbySettings(), kolvane::Token(), kolvane::Host(), kolvane::Host(), kolvane::Host(),
                         "cid", "x:abc", nullptr) != kolvane::kSuccess)
        std::abort();
    lobby.GetCurrentRoom()->UpdateFromJson(
        webmoor::ParseJson(R"({"id":"r1","lobby_host":"lobby1","lobby_port":7001,"owner":{"credential":"x:abc"}})"));
    bool changed = false;
    lobby.GetCurrentRoom()->CommitChanges(changed);
    lobby.SetState(kolvane::TCPBase::kLoggedIn);
    lobby.HandleMessage("{\"action\":\"login\",\"success\":true}", 34);

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        lobby.HandleMessage(input.data() + start, static_cast<std::uint32_t>(end - start));
        if (lobby.GetCurrentRoom() && lobby.GetCurrentRoom()->GetMemberSlots().size() > webmoor::kMaxRoomMembers)
            std::abort();
        std::string host;
        lobby.GetControllerCore()->GetHost(host);
        if (!host.empty() && !kolvane::IsValidHostAddress(host))
            std::abort();
        if (lobby.HasError()) {
            lobby.Open();
            lobby.SetState(kolvane::TCPBase::kLoggedIn);
        }
        start = end + 1;
    }
    return 0;
}
