#pragma once

#include <cstdint>

#include "kolvane/ManagerBase.h"
#include "kolvane/User.h"

namespace Json {
class Value;
}

namespace kolvane {

class UserCore;

// Owns the user cores of one lobby: its local user and its rooms' owners and
// members.
class UserManager : public ManagerBase
{
public:
    // Takes the lobby's library like its sibling managers; users need none.
    // 0x80000007 when already initialised, 0x80000010 when no type id is left.
    Result Initialize(webmoor::Webmoor* library);

    // A new empty user, registered; null when the manager is not initialised
    // or registering fails. The caller takes its own reference.
    UserCore* CreateUser();
    // The same, with a user object applied to its live record.
    UserCore* CreateUser(const Json::Value& object);
    // A handle on one of its users; empty when not initialised or for null.
    User GetUser(UserCore* core);

    // The handle type id of its cores, taken by the first initialisation.
    static std::uint32_t s_userManagedTokenId;
};

} // namespace kolvane
