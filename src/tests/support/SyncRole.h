#pragma once

// The transport role that the synchroniser's callers see in a test: a
// context whose transport is a bare link object on the server's or a
// client's side (everything else is the application's context), made
// current until the test ends; and a player slot filled as a spawn would
// fill it.

#include <cstdint>
#include <memory>

#include "multiplayer/Comms.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"

namespace gametest {

class SyncRoleContext : public SyncContext
{
public:
    Comms* GetComms() override { return comms.get(); }
    std::unique_ptr<Comms> comms;
};

inline SyncRoleContext& RoleContext()
{
    static SyncRoleContext context;
    return context;
}

inline void SetSyncRole(bool server)
{
    SyncRoleContext& context = RoleContext();
    if (!context.comms)
        context.comms = std::make_unique<Comms>();
    context.comms->m_isServer = server;
    context.comms->m_connectionId = server ? 0 : -1;
    SyncContext::SetCurrent(&context);
}

inline void ClearSyncRole() { SyncContext::SetCurrent(nullptr); }

// The slot holds the character on the team, taking part in the match.
inline void PutInSlot(WorldSynchronizer& synchronizer, std::int32_t slot, GameObject* character, std::int32_t team)
{
    synchronizer.m_playerSlots[slot].player = character;
    synchronizer.m_matchState.players[slot].SetTeam(team);
    synchronizer.m_matchState.players[slot].SetConnection(character != nullptr ? 1 : 0);
    if (character != nullptr && synchronizer.m_playerSlotCount < static_cast<std::uint32_t>(slot + 1))
        synchronizer.m_playerSlotCount = static_cast<std::uint32_t>(slot + 1);
}

} // namespace gametest
