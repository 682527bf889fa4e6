#pragma once

// A lobby as its rooms see it: it owns a user manager, a room manager and a
// local user, and counts the references the rooms hold on it. Declared before
// the managers' owners so that the rooms go first when it is destroyed.

#include <cstddef>
#include <string>

#include "kolvane/RoomCore.h"
#include "kolvane/RoomLobbyLink.h"
#include "kolvane/RoomManager.h"
#include "kolvane/UserCore.h"
#include "kolvane/UserManager.h"
#include "webmoor/Json.h"

namespace kolvanetest {

// A user manager that tells how many users it holds.
class CountingUserManager : public kolvane::UserManager
{
public:
    std::size_t Count() const { return m_objects.size(); }
};

class FakeRoomLobby : public kolvane::RoomLobbyLink
{
public:
    // makeLocalUser false: a lobby without a local user.
    explicit FakeRoomLobby(bool makeLocalUser = true)
    {
        users.Initialize(nullptr);
        rooms.Initialize(nullptr);
        if (makeLocalUser) {
            localUser = users.CreateUser();
            localUser->AddRef();
        }
    }
    ~FakeRoomLobby()
    {
        rooms.Clear();
        if (localUser)
            localUser->Release();
        users.Clear();
    }

    kolvane::UserManager* GetRoomUserManager() override { return withUsers ? &users : nullptr; }
    kolvane::UserCore* GetRoomLocalUser() override { return localUser; }
    void AddRoomReference() override { ++references; }
    void ReleaseRoomReference() override { --references; }

    // The local player's live credential, as a login would set it.
    void LogIn(const std::string& credential)
    {
        localUser->UpdateFromJson(webmoor::ParseJson("{\"credential\":\"" + credential + "\"}"));
    }

    CountingUserManager users;
    kolvane::RoomManager rooms;
    kolvane::UserCore* localUser = nullptr;
    int references = 0;
    // false: the lobby answers no user manager, so rooms can make no users.
    bool withUsers = true;
};

} // namespace kolvanetest
