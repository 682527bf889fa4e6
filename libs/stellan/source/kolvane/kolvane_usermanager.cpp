#include "kolvane/UserManager.h"

#include "kolvane/UserCore.h"

namespace kolvane {

std::uint32_t UserManager::s_userManagedTokenId = 0;

Result UserManager::Initialize(webmoor::Webmoor*)
{
    return InitializeKind(s_userManagedTokenId, kErrorAlreadyExists, nullptr);
}

UserCore* UserManager::CreateUser()
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized)
        return nullptr;
    return AddNew<UserCore>(s_userManagedTokenId, [](UserCore&) { return kSuccess; });
}

UserCore* UserManager::CreateUser(const Json::Value& object)
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized)
        return nullptr;
    return AddNew<UserCore>(s_userManagedTokenId, [&](UserCore& made) { return made.UpdateFromJson(object); });
}

User UserManager::GetUser(UserCore* core)
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized || !core)
        return User();
    return User(core->GetHandleId());
}

} // namespace kolvane
