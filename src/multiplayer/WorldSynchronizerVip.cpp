// A client's VIPs as the server's world states show them. The server's
// events name a new VIP and its end, but only to the clients there at the
// time: a client that joins after the election learns the VIPs from the
// VIP bit that the server writes into each player's state, the bit by
// which its characters already answer whether they are the VIP.

#include "multiplayer/WorldSynchronizer.h"

#include <cstdint>

#include "characters/Character.h"
#include "settings/MultiplayerMatchSettings.h"

void WorldSynchronizer::FollowVipState(std::int32_t slot, Character& character)
{
    if (IsServer() || Settings().gameMode != MultiplayerMatchSettings::kVipMode || slot < 0 || slot >= kPlayerSlots)
        return;
    const std::uint8_t* state = character.GetNetworkState();
    const std::int32_t team = m_matchState.players[slot].GetTeam();
    if (state == nullptr || !character.IsHumanoid() || (team != 0 && team != 1))
        return;
    if ((state[Character::kStateByteWeapon] & Character::kStateVIPBit) != 0)
        m_vips[team] = &character;
    else if (m_vips[team] == &character)
        m_vips[team] = nullptr;
}
