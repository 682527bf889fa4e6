#include "kolvane/User.h"

#include "kolvane/UserCore.h"

namespace kolvane {

UserCore* User::GetCore() const
{
    return Resolve();
}

Result User::GetCredential(std::string& out) const
{
    const UserCore* core = Resolve();
    return core ? core->GetCredential(out) : kErrorInvalidHandle;
}

Result User::GetName(std::string& out) const
{
    const UserCore* core = Resolve();
    return core ? core->GetName(out) : kErrorInvalidHandle;
}

Result User::GetClientId(std::string& out) const
{
    const UserCore* core = Resolve();
    return core ? core->GetClientId(out) : kErrorInvalidHandle;
}

Result User::GetAttributes(webmoor::CustomAttributeList& out) const
{
    const UserCore* core = Resolve();
    return core ? core->GetAttributes(out) : kErrorInvalidHandle;
}

Result User::HasChanged(bool& changed)
{
    UserCore* core = Resolve();
    if (!core)
        return kErrorInvalidHandle;
    changed = core->CommitChanges();
    return kSuccess;
}

Result User::Refresh()
{
    UserCore* core = Resolve();
    if (!core)
        return kErrorInvalidHandle;
    core->CommitChanges();
    return kSuccess;
}

} // namespace kolvane
