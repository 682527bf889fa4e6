#include "kolvane/Controller.h"

#include "kolvane/ControllerCore.h"

namespace kolvane {

ControllerCore* Controller::GetCore() const
{
    return Resolve();
}

bool Controller::IsInitialized() const
{
    const ControllerCore* core = Resolve();
    return core && core->GetState() != TCPBase::kCreated;
}

bool Controller::IsReady() const
{
    const ControllerCore* core = Resolve();
    return core && core->IsReady();
}

Result Controller::IsReceiveQueueEmpty(bool& empty) const
{
    const ControllerCore* core = Resolve();
    if (!core)
        return kErrorInvalidHandle;
    empty = core->IsReceiveQueueEmpty();
    return kSuccess;
}

Result Controller::Receive(void* buffer, std::uint32_t capacity, std::uint32_t& length)
{
    ControllerCore* core = Resolve();
    return core ? core->Receive(buffer, capacity, length) : kErrorInvalidHandle;
}

Result Controller::Send(const void* data, std::uint32_t length)
{
    ControllerCore* core = Resolve();
    return core ? core->Send(data, length) : kErrorInvalidHandle;
}

Result Controller::GetHost(std::string& out) const
{
    const ControllerCore* core = Resolve();
    return core ? core->GetHost(out) : kErrorInvalidHandle;
}

} // namespace kolvane
