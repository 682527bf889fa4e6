#pragma once

// A lobby without a network for the lobby's tests: its link is put in the
// logged-in state by hand, messages are handed to the dispatch directly, the
// queued requests are read back from the link's queue and the clock is a
// value the test moves.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "kolvane/CalendarClock.h"
#include "kolvane/LobbyCore.h"
#include "kolvane/LobbyRequestBase.h"
#include "kolvane/RoomCore.h"
#include "support/OfflineLobby.h"
#include "support/RoomJsonBuilder.h"

namespace kolvanetest {

using namespace kolvane;

inline std::time_t s_now = 1000;
inline std::time_t Now()
{
    return s_now;
}

// The lobby was made with the name "Pat" and the attribute level=1; its room
// searches stay pending until the test answers them (OfflineLobby).
class LobbyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_now = 1000;
        CalendarClock::Set(&Now);
        LobbySettings settings;
        settings.name = "Pat";
        settings.attributes.Add("level", webmoor::CustomArgument(std::string("1")));
        ASSERT_EQ(kSuccess, lobby.Initialize(settings, Token(), Host(), Host(), Host(), "cid", "x:abc", nullptr));
        room = lobby.GetCurrentRoom();
        ASSERT_NE(nullptr, room);
        ASSERT_NE(nullptr, lobby.GetLocalUser());
        ASSERT_NE(nullptr, lobby.GetControllerCore());
    }
    void TearDown() override { CalendarClock::Set(nullptr); }

    void LogIn() { lobby.SetState(TCPBase::kLoggedIn); }
    // The current room with a live id "r1" on lobby1:7001.
    void EnterRoom1(bool commit = false)
    {
        ASSERT_EQ(kSuccess, room->UpdateFromJson(
                                RoomJsonBuilder("r1").Server("lobby1", 7001).Owner("x:abc").Member("x:abc").Value()));
        if (commit) {
            bool changed = false;
            room->CommitChanges(changed);
        }
    }
    Result Dispatch(const std::string& text)
    {
        return lobby.HandleMessage(text.data(), static_cast<std::uint32_t>(text.size()));
    }
    std::string Sent(std::size_t index) const
    {
        const LobbyRequestBase* request = lobby.GetRequest(index);
        return request ? std::string(request->GetData(), request->GetSize()) : std::string("<none>");
    }
    std::string Target(std::size_t index) const
    {
        const LobbyRequestBase* request = lobby.GetRequest(index);
        if (!request)
            return "<none>";
        return request->HasTarget() ? request->GetHost() + ":" + std::to_string(request->GetPort()) : "-";
    }

    OfflineLobby lobby;
    RoomCore* room = nullptr;
};

} // namespace kolvanetest
