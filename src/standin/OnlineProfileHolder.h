#pragma once

class StandInProfileBase;

// Stand-in for the holder of the online player profile: the profile tests
// set, null while none is held.
class OnlineProfileHolder
{
public:
    static StandInProfileBase* GetProfile() { return s_profile; }
    static inline StandInProfileBase* s_profile = nullptr;
};
