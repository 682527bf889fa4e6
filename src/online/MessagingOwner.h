#pragma once

#include <string>

#include "kolvane/Room.h"

class FriendManager;

// What the messaging service reads of the online session that owns it: the
// logged-in player's credential ("orbnet:ann", the sender of every message),
// the lobby's current room (an empty handle without a lobby), whose id an
// invitation names, and the friend lists, which decide the offline
// invitation's kind and name its recipient.
class MessagingOwner
{
public:
    virtual ~MessagingOwner() = default;

    virtual const std::string& GetCredential() const = 0;
    virtual kolvane::Room GetLobbyRoom() const = 0;
    virtual FriendManager& GetFriendManager() = 0;
};
