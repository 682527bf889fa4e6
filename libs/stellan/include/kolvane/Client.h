#pragma once

#include <cstdint>

#include "kolvane/ClientSettings.h"
#include "kolvane/Host.h"
#include "kolvane/Lobby.h"
#include "kolvane/ManagedHandler.h"
#include "kolvane/ServiceSettings.h"
#include "kolvane/Services.h"
#include "kolvane/Session.h"
#include "kolvane/TokenSettings.h"

namespace kolvane {

class ClientCore;

// The game's one handle on the online client: creates, initialises, updates
// and terminates it, and hands out the session, hosts and service objects.
// Unlike the other cores, the client core belongs to its handles: the last
// Client handle that is released or destroyed destroys it. Copies and releases
// of one client's handles belong to one thread at a time.
class Client : public ManagedHandler<ClientCore>
{
public:
    Client();
    Client(const Client& other);
    Client& operator=(const Client& other);
    ~Client() override;

    // Makes the client core for an empty handle. 0x80000003 when the handle
    // already has one; 0x80000000 when it cannot be made or registered.
    Result Create();
    // See ClientCore::Initialize.
    Result Initialize(const ClientSettings& settings);
    // One frame of online work. Always 0: what the update met is read through
    // GetLastError.
    Result Update();
    Result Terminate();
    bool IsInitialized() const;
    Result GetLastError() const override;

    // The client's session; empty before Initialize.
    Session GetSession() const;
    // A new host locating the named service.
    Host CreateHost(const ServiceSettings& settings) const;
    // A lobby for the logged-in session, with the player's default name and
    // attributes; empty when a host, the session or its token is unavailable.
    Lobby CreateLobby(const LobbySettings& settings) const;

    // New service objects, each with its own new token (empty unless the
    // session is logged in). Every call makes a new core and a new token: the
    // caller must release what it no longer uses.
    Stats GetStats() const;
    Identity GetIdentity() const;
    Social GetSocial() const;
    Storage GetStorage() const;
    Storage GetStorage(const TokenSettings& settings) const;
    Messaging GetMessaging() const;
    Leaderboard GetLeaderboard() const;
    Leaderboard GetLeaderboard(const TokenSettings& settings) const;
    Lottery GetLottery() const;
    Feeds GetFeeds() const;
    Alert GetAlert() const;
    // New service objects of the services that need no token.
    Authentication GetAuthentication() const;
    Asset GetAsset() const;

    // Drops this handle's reference; the last one destroys the client core.
    // 0x80000001 when the id does not resolve; the id is 0 afterwards.
    Result Release();

    // Whether a backend is named to reach (the build's endpoints, or those a
    // test puts in force): false when neither the environment nor the game
    // portal endpoint is given, and the program then plays offline.
    static bool IsBackendConfigured();

    // The handle type id of client cores, taken by the first Client made.
    static std::uint32_t s_clientCoreTokenType;
};

} // namespace kolvane
