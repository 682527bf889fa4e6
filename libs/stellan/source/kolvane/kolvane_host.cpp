#include "kolvane/Host.h"

#include "kolvane/HostCore.h"

namespace kolvane {

Result Host::GetLastError() const
{
    return GetCoreLastError();
}

HostCore* Host::GetCore() const
{
    return Resolve();
}

bool Host::IsInitialized() const
{
    HostCore* core = Resolve();
    return core && core->GetState() != HostCore::kNotInitialized;
}

bool Host::IsLocating() const
{
    HostCore* core = Resolve();
    return core &&
           (core->GetState() == HostCore::kWaitingForEnvironment || core->GetState() == HostCore::kLocating);
}

bool Host::IsLocated() const
{
    HostCore* core = Resolve();
    return core && core->GetState() == HostCore::kLocated;
}

bool Host::HasError() const
{
    HostCore* core = Resolve();
    return core && core->HasError();
}

Result Host::Locate()
{
    HostCore* core = Resolve();
    return core ? core->Locate() : kErrorInvalidHandle;
}

Result Host::GetAddress(std::string& out)
{
    HostCore* core = Resolve();
    return core ? core->GetAddress(out) : kErrorInvalidHandle;
}

Result Host::Reset()
{
    HostCore* core = Resolve();
    return core ? core->Reset() : kErrorInvalidHandle;
}

} // namespace kolvane
