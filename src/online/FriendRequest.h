#pragma once

#include <cstddef>
#include <string>

#include "online/FriendInfo.h"

// A friend request waiting for the player's approval: who sent it and the
// id (at most kIdBytes bytes) that the menus send back to accept or reject
// it.
struct FriendRequest
{
    static constexpr std::size_t kIdBytes = 255;

    FriendInfo requester;
    std::string id;
};
