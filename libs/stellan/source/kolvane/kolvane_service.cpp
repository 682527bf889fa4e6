#include "kolvane/Service.h"

#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"

namespace kolvane {

ServiceCore* Service::GetCore() const
{
    return Resolve();
}

Result Service::GetLastError() const
{
    const ServiceCore* core = Resolve();
    return core ? core->GetLastError() : kErrorInvalidHandle;
}

bool Service::IsInitialized() const
{
    const ServiceCore* core = Resolve();
    return core && core->GetInfo().host.IsInitialized() && core->GetInfo().token.IsInitialized();
}

bool Service::IsRequestRunning() const
{
    const ServiceCore* core = Resolve();
    return core && core->IsRequestRunning();
}

bool Service::IsResponseReady() const
{
    const ServiceCore* core = Resolve();
    return core && core->IsResponseReady();
}

Result Service::GetResponseCode(std::uint32_t& status) const
{
    const ServiceCore* core = Resolve();
    return core ? core->GetResponseCode(status) : kErrorInvalidHandle;
}

Result Service::GetResponse(std::string& out) const
{
    const ServiceCore* core = Resolve();
    return core ? core->GetResponse(out) : kErrorInvalidHandle;
}

Result Service::GetResponseData(const void*& data, std::uint32_t& size) const
{
    const ServiceCore* core = Resolve();
    return core ? core->GetResponseData(data, size) : kErrorInvalidHandle;
}

Result Service::GetResponseETag(std::string& out) const
{
    const ServiceCore* core = Resolve();
    return core ? core->GetResponseETag(out) : kErrorInvalidHandle;
}

Result Service::GetResponseContentType(std::string& out) const
{
    const ServiceCore* core = Resolve();
    return core ? core->GetResponseContentType(out) : kErrorInvalidHandle;
}

Result Service::GetResponseDate(std::string& out) const
{
    const ServiceCore* core = Resolve();
    return core ? core->GetResponseDate(out) : kErrorInvalidHandle;
}

bool Service::IsServerSideEventListener() const
{
    const ServiceCore* core = Resolve();
    return core && core->IsServerSideEventListener();
}

bool Service::HasServerSideEvent() const
{
    const ServiceCore* core = Resolve();
    return core && core->HasServerSideEvent();
}

Result Service::PopServerSideEvent(webmoor::ServerSideEvent& event)
{
    ServiceCore* core = Resolve();
    return core ? core->PopServerSideEvent(event) : kErrorInvalidHandle;
}

Result Service::Release()
{
    return ManagedHandler::Release();
}

template <typename CoreType>
CoreType* ServiceOf<CoreType>::GetServiceCore() const
{
    return dynamic_cast<CoreType*>(GetCore());
}

template class ServiceOf<AlertCore>;
template class ServiceOf<AssetCore>;
template class ServiceOf<FeedsCore>;
template class ServiceOf<LeaderboardCore>;
template class ServiceOf<LotteryCore>;
template class ServiceOf<MessagingCore>;
template class ServiceOf<SocialCore>;
template class ServiceOf<StorageCore>;
template class ServiceOf<AuthenticationCore>;
template class ServiceOf<IdentityCore>;
template class ServiceOf<StatsCore>;

} // namespace kolvane
