#include "kolvane/Host.h"

#include "kolvane/HostCore.h"

namespace kolvane {

HostCore* Host::GetCore() const
{
    return Resolve();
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
