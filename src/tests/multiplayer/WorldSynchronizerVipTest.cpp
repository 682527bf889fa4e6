// A client's VIPs from the server's world states, for a client that was not
// there when the server's events named them.

#include <gtest/gtest.h>

#include <cstdint>

#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/SyncModeMatch.h"
#include "support/SyncPeers.h"

namespace {

using gametest::ModeMatch;
using gametest::SyncMatch;

// The server's events are lost to the client; then the server's world
// state reaches it.
void SendOnlyTheWorldState(ModeMatch& fixture)
{
    fixture.match.network.Settle();
    SyncMatch::Drain(*fixture.guest.comms);
    fixture.Use(fixture.host);
    // The world state's round takes the match clock from the HUD's.
    fixture.host.hudClock = 60000;
    fixture.host.sync->UpdateWorldStateSync(100);
    fixture.Deliver();
}

// A client that missed the election's events (it joined afterwards) names
// the VIPs the server names, from the VIP bit of the players' states; a VIP
// gone on the server while its events were lost is gone on the client with
// the next world state, the other team's VIP staying.
TEST(WorldSynchronizerVip, AClientThatMissedTheElectionTakesTheVipsFromTheWorldStates)
{
    ModeMatch fixture(7);
    WorldSynchronizer& host = *fixture.host.sync;
    WorldSynchronizer& guest = *fixture.guest.sync;
    Character* hostPlayer = host.GetPlayer(0)->AsCharacter();
    // The server's characters answer whether they are the VIP by their
    // own team.
    hostPlayer->m_team = 0;
    fixture.guestOnHost->m_team = 1;
    // The records brought the client the server's player, placed.
    guest.m_spawnConfirmed[0] = true;
    guest.GetPlayer(0)->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    ASSERT_EQ(fixture.host.world.OnMultiplayerEvent(fixture.guestOnHost, 26), 1);
    ASSERT_EQ(fixture.host.world.OnMultiplayerEvent(hostPlayer, 26), 1);
    ASSERT_EQ(host.GetVIP(0), hostPlayer);
    SendOnlyTheWorldState(fixture);
    EXPECT_EQ(guest.GetVIP(1), fixture.guest.main);
    EXPECT_EQ(guest.GetVIP(0), guest.GetPlayer(0));

    fixture.Use(fixture.host);
    ASSERT_EQ(fixture.host.world.HandleMultiplayerEvent(fixture.guestOnHost, 13, hostPlayer), 1);
    SendOnlyTheWorldState(fixture);
    EXPECT_EQ(guest.GetVIP(1), nullptr);
    EXPECT_EQ(guest.GetVIP(0), guest.GetPlayer(0));
}

} // namespace
