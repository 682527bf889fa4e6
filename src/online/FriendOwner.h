#pragma once

#include <string>

class LeaderboardManager;
class MultiplayerProfileManager;

// What the friend manager reads from and asks of the online session that
// owns it: the current login (credential "type:name" and its password, which
// the caller wipes when done), the account link at the game portal (queued
// there; false when the portal cannot take it now), the friends' leaderboard
// and the online profiles of other players.
class FriendOwner
{
public:
    virtual ~FriendOwner() = default;

    virtual void GetCredentials(std::string& credential, std::string& password) const = 0;
    virtual bool LinkAccount(const char* credential1, const char* password1, const char* credential2,
                             const char* password2) = 0;
    virtual LeaderboardManager& GetLeaderboardManager() = 0;
    virtual MultiplayerProfileManager& GetMultiplayerProfileManager() = 0;
};
