#pragma once

#include <cstdint>

// What the login and social-media handlers remember for the rest of the
// run: whether the login form is left unfilled (from start until the first
// login attempt, and again after a logout), whether the last attempt typed
// a password (the password itself is never kept), and the engine time in
// milliseconds of the last accepted social-media post (s_posted: there was
// one). Main thread only.
class HandlerRunState
{
public:
    // As at start: the form not prefilled, no password typed, no post made.
    static void Reset();

    static bool s_forceShowLoginInfos;
    static bool s_passwordTyped;
    static bool s_posted;
    static std::uint64_t s_timeSinceLastPost;
};
