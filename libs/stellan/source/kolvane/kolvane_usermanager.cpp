#include "kolvane/UserManager.h"

namespace kolvane {

std::uint32_t UserManager::s_userManagedTokenId = 0;

Result UserManager::Initialize(webmoor::Webmoor*)
{
    return InitializeKind(s_userManagedTokenId, kErrorAlreadyExists, nullptr);
}

} // namespace kolvane
