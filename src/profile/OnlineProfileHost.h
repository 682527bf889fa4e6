#pragma once

#include <memory>
#include <string>

#include "kolvane/Client.h"

class PlayerProfileLocal;
class PlayerProfileOnline;
class ProfileStorage;

// What an online profile reaches around it: the storage services it reads
// from, whether its online client is up, the logged-in player's credential
// name, the profile operations that create a missing profile, and the local
// profile that mirrors the logged-in player's values. The game's answers
// are this class's own (the online client, the application's answers
// through FrontServices, the game settings); tests install a host of their own for a
// scope. Main thread.
class OnlineProfileHost
{
public:
    // What the game's host asks of the profile operations (the online
    // services' ProfileOperations).
    class Operations
    {
    public:
        virtual ~Operations() = default;
        virtual bool IsIdle() const = 0;
        // Asks the server to create profile's stored profile; false when
        // the request cannot be made now.
        virtual bool CreateProfile(PlayerProfileOnline* profile) = 0;
    };

    virtual ~OnlineProfileHost() = default;

    // The installed host, else the game's.
    static OnlineProfileHost& Current();
    // Installs host (null: the game's again).
    static void Install(OnlineProfileHost* host);

    virtual std::unique_ptr<ProfileStorage> CreateStorage(const kolvane::Client& client);
    virtual bool IsClientInitialized(const kolvane::Client& client) const;
    // The credential name of the player logged in on this device; empty
    // when nobody is.
    virtual std::string GetLoggedInCredential() const;
    // The profile operations have no request in flight.
    virtual bool IsProfileOperationsIdle() const;
    // Asks the profile operations to create profile's stored profile; they
    // make it read itself again once the server has made it.
    virtual void CreateProfile(PlayerProfileOnline& profile);
    virtual PlayerProfileLocal* GetLocalProfile() const;

    // The profile operations the game's host uses (none until the online
    // services have them: a missing profile then waits to be created).
    void SetProfileOperations(Operations* operations) { m_operations = operations; }

private:
    Operations* m_operations = nullptr;
};
