#include "kolvane/UserManager.h"

namespace kolvane {

std::uint32_t UserManager::s_userManagedTokenId = 0;

Result UserManager::Initialize(webmoor::Webmoor*)
{
    ManagerLock lock(*this);
    if (!lock)
        return kErrorInvalidState;
    if (m_initialized)
        return kErrorAlreadyExists;
    return CompleteInitialize(s_userManagedTokenId);
}

} // namespace kolvane
