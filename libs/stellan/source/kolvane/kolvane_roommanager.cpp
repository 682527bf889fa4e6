#include "kolvane/RoomManager.h"

#include "kolvane/RoomCore.h"

namespace kolvane {

std::uint32_t RoomManager::s_roomManagedTokenId = 0;

Result RoomManager::Initialize(webmoor::Webmoor*)
{
    return InitializeKind(s_roomManagedTokenId, kErrorAlreadyExists, nullptr);
}

RoomCore* RoomManager::CreateRoom(RoomLobbyLink* lobby)
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized)
        return nullptr;
    return AddNew<RoomCore>(s_roomManagedTokenId, [&](RoomCore& made) { return made.Initialize(lobby); });
}

Room RoomManager::GetRoom(RoomCore* core)
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized || !core || !core->IsInitialized())
        return Room();
    return Room(core->GetHandleId());
}

} // namespace kolvane
