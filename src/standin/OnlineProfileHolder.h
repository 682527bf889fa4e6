#pragma once

class PlayerProfileOnline;

// Stand-in for the holder of the online player profile: the profile tests
// set, null while none is held.
class OnlineProfileHolder
{
public:
    static PlayerProfileOnline* GetProfile() { return s_profile; }
    static inline PlayerProfileOnline* s_profile = nullptr;
};
