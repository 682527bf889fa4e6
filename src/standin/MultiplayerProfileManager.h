#pragma once

#include <cstdint>
#include <map>

class GameObject;
class PlayerProfileBase;

// Stand-in for the online profiles of the human players of a match, as the
// server's end of match reaches them: a profile per player character (what
// tests set; null for any other).
class MultiplayerProfileManager
{
public:
    static MultiplayerProfileManager* GetInstance()
    {
        static MultiplayerProfileManager manager;
        return &manager;
    }
    PlayerProfileBase* GetPlayerProfile(const GameObject* player) const
    {
        auto found = profiles.find(player);
        return found == profiles.end() ? nullptr : found->second;
    }
    std::map<const GameObject*, PlayerProfileBase*> profiles;
};
