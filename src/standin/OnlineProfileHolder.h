#pragma once

class PlayerProfileBase;

// Stand-in for the holder of the online player profile: the profile tests
// set, null while none is held.
class OnlineProfileHolder
{
public:
    static PlayerProfileBase* GetProfile() { return s_profile; }
    static inline PlayerProfileBase* s_profile = nullptr;
};
