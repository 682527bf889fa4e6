#include "kolvane/RoomManager.h"

namespace kolvane {

std::uint32_t RoomManager::s_roomManagedTokenId = 0;

Result RoomManager::Initialize(webmoor::Webmoor*)
{
    return InitializeKind(s_roomManagedTokenId, kErrorAlreadyExists, nullptr);
}

} // namespace kolvane
