#include "kolvane/RoomManager.h"

namespace kolvane {

std::uint32_t RoomManager::s_roomManagedTokenId = 0;

Result RoomManager::Initialize(webmoor::Webmoor*)
{
    ManagerLock lock(*this);
    if (!lock)
        return kErrorInvalidState;
    if (m_initialized)
        return kErrorAlreadyExists;
    return CompleteInitialize(s_roomManagedTokenId);
}

} // namespace kolvane
