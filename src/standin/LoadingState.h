#pragma once

// Stand-in for the loading state: only its active flag, which tests set.
class LoadingState
{
public:
    static inline bool s_active = false;
    static bool IsActive() { return s_active; }
};
