#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "kolvane/Host.h"
#include "kolvane/RequestBase.h"
#include "kolvane/RequestHost.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/Token.h"
#include "kolvane/base/ManagedHandled.h"
#include "webmoor/ExternalAlloc.h"

namespace webmoor {
class Webmoor;
}

namespace kolvane {

// What a service core is set up with.
struct ServiceInfo
{
    // The client's percent-encoded id.
    std::string clientId;
    // The service's host, shared by every core of the service.
    Host host;
    // The core's own token; empty for the services that need none.
    Token token;
    webmoor::Webmoor* library = nullptr;
};

// One service object: its host, its token and at most one request, the
// current one, which the core owns. Its manager updates it (the request's
// update) and deletes it once no handle references it. No lock of its own: the
// manager's lock covers its updates and its creation.
class ServiceCore : public base::ManagedHandled
{
public:
    ServiceCore() = default;
    ~ServiceCore() override;

    bool IsDeletable() override { return m_referenceCount == 0; }
    Result Update() override;
    // Clears the last error, destroys the current request and forgets the info.
    Result Terminate() override;
    // The current request's last result code; 0 without one.
    Result GetLastError() const override;

    // 0x80000009 for an empty client id.
    Result SetInfo(const ServiceInfo& info);
    const ServiceInfo& GetInfo() const { return m_info; }

    // Replaces the current request with a new Request and gives it the core's
    // library, host and, for a token request, token. The new request stays
    // current (and is handed back) even when one of these fails; the first
    // failing code is returned and the caller does not launch it.
    template <typename Request>
    Result NewRequest(Request*& made)
    {
        static_assert(std::is_base_of_v<RequestHost, Request>, "a service runs host requests");
        DestroyRequest();
        made = webmoor::ExternalAlloc::New<Request>();
        if (!made)
            return kErrorOutOfMemory;
        m_request = made;
        Result result = made->SetLibrary(m_info.library);
        if (IsOperationSuccess(result))
            result = made->SetHost(m_info.host);
        if constexpr (std::is_base_of_v<RequestHostToken, Request>) {
            if (IsOperationSuccess(result))
                result = made->SetToken(m_info.token);
        }
        return result;
    }
    RequestBase* GetRequest() const { return m_request; }

    // One backend operation; every service's operations take this road.
    // Replaces the current request with a new Operation set up as NewRequest
    // does, lets fill copy the call's arguments into it (fill(Operation&)) and
    // launches it. When the set-up fails its code is returned: the request
    // stays current, not launched, until the next call replaces it.
    template <typename Operation, typename Fill>
    Result LaunchOperation(Fill&& fill)
    {
        Operation* request = nullptr;
        const Result made = NewRequest(request);
        if (!IsOperationSuccess(made))
            return made;
        fill(*request);
        return request->Launch();
    }

    // The forwards of the service handle to the current request.
    bool IsRequestRunning() const;
    bool IsResponseReady() const;
    Result GetResponseCode(std::uint32_t& status) const;
    Result GetResponse(std::string& out) const;
    Result GetResponseData(const void*& data, std::uint32_t& size) const;
    Result GetResponseETag(std::string& out) const;
    Result GetResponseContentType(std::string& out) const;
    Result GetResponseDate(std::string& out) const;
    bool IsServerSideEventListener() const;
    bool HasServerSideEvent() const;
    Result PopServerSideEvent(webmoor::ServerSideEvent& event);

private:
    void DestroyRequest();

    ServiceInfo m_info;
    RequestBase* m_request = nullptr;
};

// The body of a service handle's operation method: 0x80000001 when the handle
// does not resolve, else its core's LaunchOperation.
template <typename Operation, typename Handle, typename Fill>
Result RunOperation(const Handle& handle, Fill&& fill)
{
    auto* core = handle.GetServiceCore();
    return core ? core->template LaunchOperation<Operation>(std::forward<Fill>(fill)) : kErrorInvalidHandle;
}

} // namespace kolvane
