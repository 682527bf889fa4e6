#pragma once

class PlayerProfileBase;

// The profile a menu native or handler reads: the current one (the online
// profile in online mode, otherwise the local one), or a named player's.
// Null when there is none; the caller then reads nothing. Main thread only.
class MenuProfiles
{
public:
    // The settings' current profile; null without settings.
    static PlayerProfileBase* Current();
    // Online, the profile the multiplayer profile manager holds under the
    // credential name; offline the current profile, whatever the name.
    static PlayerProfileBase* Named(const char* name);
    // The profile the manager holds under the credential name, online or
    // not. Asking for a name the manager does not hold starts its load; a
    // profile not read yet (not valid) has nothing to show, so it is null
    // until then, as is the empty name.
    static PlayerProfileBase* Loaded(const char* name);
};
