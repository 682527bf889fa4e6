#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One person of the player's circle as the social service and the
// leaderboard describe them: a friend, or the sender of a friend request.
// The name is what the menus show, at most kNameBytes bytes of UTF-8 (cut
// at a character boundary); the credential is the person's account
// ("orbnet:" or "google:" and an identifier), empty when the service gave
// none. Copies are whole copies.
struct FriendInfo
{
    static constexpr std::size_t kNameBytes = 13;

    std::string credential;
    std::string name;
    bool online = false;
    // Read as false and copied; nothing reads it.
    bool spare = false;
    // Among the friends who own this game.
    bool hasGame = false;
    // Kill-signature picture shown as the person's icon; -1 for none.
    std::int32_t avatar = -1;
    // From the leaderboard: 0 without an entry.
    std::int32_t rank = 0;
    std::int32_t veteranRank = 0;
    // The rank, or for a veteran the number of ranks plus the veteran rank.
    std::int32_t rankIcon = 0;

    // The text cut to at most bytes bytes without splitting a UTF-8
    // character.
    static std::string Cut(const std::string& text, std::size_t bytes);
};
