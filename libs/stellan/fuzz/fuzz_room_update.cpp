// Room descriptions as a lobby server sends them, applied one after another to
// one room: each input line is a JSON room object, except a line "!" (publish
// the changes) and "~" (reset the room). After every update that succeeds the
// room keeps within the member limit and no two occupied slots share a
// credential.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "kolvane/RoomCore.h"
#include "kolvane/UserCore.h"
#include "support/FakeRoomLobby.h"
#include "webmoor/Json.h"
#include "webmoor/limits.h"

namespace {

void CheckSlots(const kolvane::RoomCore& room)
{
    if (room.GetMemberSlots().size() > webmoor::kMaxRoomMembers)
        std::abort();
    std::set<std::string> seen;
    for (const kolvane::UserCore* member : room.GetMemberSlots()) {
        const std::string& credential = member->GetLiveData().credential;
        if (!credential.empty() && !seen.insert(credential).second)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kolvanetest::FakeRoomLobby lobby;
    lobby.LogIn("me");
    kolvane::RoomCore* room = lobby.rooms.CreateRoom(&lobby);
    if (!room)
        std::abort();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        if (line == "!") {
            bool changed = false;
            room->CommitChanges(changed);
        } else if (line == "~") {
            room->Reset();
        } else {
            Json::Value object;
            if (webmoor::ParseJson(line, object) == kolvane::kSuccess &&
                room->UpdateFromJson(object) == kolvane::kSuccess)
                CheckSlots(*room);
        }
    }
    return 0;
}
