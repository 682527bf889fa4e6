#pragma once

// A server and one client of the pipe network in a running match of one
// game mode, for the tests of what the modes and killstreaks carry between
// the peers.

#include <cstdint>
#include <functional>

#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "support/ShellServicesInstalled.h"
#include "support/SyncPeers.h"

namespace gametest {

// A server and one client in a running match of the mode, the host in
// slot 0 (team 0) and the guest in slot 1 (team 1) on both sides, the
// guest's respawn confirmed on the server. The world's mode events reach
// the synchroniser of the peer being pumped. Prepare, when given, sees each
// peer's level before its synchroniser is made.
struct ModeMatch
{
    explicit ModeMatch(std::int32_t mode, const std::function<void(SyncPeer&)>& prepare = {})
    {
        gameSettings.matchSettings.gameMode = mode;
        if (prepare)
            for (SyncPeer* peer : {&host, &guest}) {
                peer->settings.gameMode = mode;
                prepare(*peer);
            }
        match.MakeAll();
        match.Exchange();
        for (SyncPeer* peer : {&host, &guest}) {
            peer->settings.gameMode = mode;
            // No score ends these matches.
            peer->settings.scoreLimit = 0;
            peer->settings.leadingValue = 0;
            peer->settings.secondValue = 0;
            WorldSynchronizer& sync = *peer->sync;
            sync.m_matchState.state = MatchState::kPlaying;
            sync.m_matchState.clock = 60000;
            for (std::int32_t slot = 0; slot < 2; ++slot) {
                sync.m_matchState.players[slot].SetTeam(slot);
                sync.m_matchState.players[slot].SetConnection(1);
            }
            sync.m_matchResultDirty = true;
            // The guest's arrival may start a new match on the host, which
            // takes the other players out until they respawn (not on every
            // run); these matches begin with both players in play.
            for (std::int32_t slot = 0; slot < 2; ++slot) {
                Character* character = sync.GetPlayer(slot)->AsCharacter();
                character->health = 100.0f;
                character->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
            }
        }
        host.sync->m_spawnConfirmed[1] = true;
        guestOnHost = host.sync->GetPlayer(1)->AsCharacter();
        Gameplay::s_instance = &gameplay;
        Use(host);
    }
    ~ModeMatch()
    {
        gameplay.m_synchronizer = nullptr;
        Gameplay::s_instance = nullptr;
    }
    void Use(SyncPeer& peer)
    {
        SyncContext::SetCurrent(&peer);
        gameplay.m_synchronizer = peer.sync.get();
    }
    // The server's messages reach the client, which dispatches them.
    void Deliver()
    {
        match.network.Settle();
        Use(guest);
        guest.Pump();
        Use(host);
    }
    // What the world reads of the mode.
    gametest::ShellServicesInstalled services;
    GameSettings gameSettings;
    Gameplay gameplay;
    SyncMatch match{1};
    SyncPeer& host = *match.server;
    SyncPeer& guest = *match.clients[0];
    Character* guestOnHost = nullptr;
};

} // namespace gametest
