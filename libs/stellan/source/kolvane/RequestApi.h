#pragma once

#include <cstdint>
#include <string>

#include "kolvane/RequestHost.h"
#include "kolvane/RequestHostToken.h"
#include "webmoor/Webmoor.h"

namespace kolvane {

// Joins a request base (RequestHost or RequestHostToken) with the call object
// of its service (an api::Service class): every question the request machinery
// and the service handle ask about the call is answered by that object. Each
// operation derives from one of these and supplies SendRequest and its reader
// of the answer.
template <typename Base, typename Api>
class RequestApi : public Base
{
public:
    RequestApi() = default;
    ~RequestApi() override = default;

    Result GetResponseCode(std::uint32_t& status) const override { return GetApiResponseCode(status); }
    Result GetResponse(std::string& out) const override { return m_api.GetResponse(out); }
    Result GetResponseData(const void*& data, std::uint32_t& size) const override
    {
        return m_api.GetResponseData(data, size);
    }
    Result GetResponseETag(std::string& out) const override { return m_api.GetResponseETag(out); }
    Result GetResponseContentType(std::string& out) const override { return m_api.GetResponseContentType(out); }
    Result GetResponseDate(std::string& out) const override { return m_api.GetResponseDate(out); }
    bool IsServerSideEventListener() const override { return m_api.IsServerSideEventListener(); }
    bool HasServerSideEvent() const override { return m_api.HasServerSideEvent(); }
    Result PopServerSideEvent(webmoor::ServerSideEvent& event) override { return m_api.PopServerSideEvent(event); }

    Result InitializeApi(webmoor::Webmoor* library) override
    {
        if (!library)
            return kErrorInvalidHandle;
        return m_api.Initialize(*library, &this->m_connectionOptions);
    }
    bool IsApiInitialized() const override { return m_api.IsConnectionValid(); }
    bool IsApiResponseReady() const override { return m_api.HasResponse(); }
    bool HasApiFailed() const override { return m_api.HasFailed(); }
    bool IsApiRunning() const override { return m_api.IsRunning(); }
    Result GetApiResponseCode(std::uint32_t& status) const override { return m_api.GetResponseCode(status); }
    Result GetApiLastError() const override { return m_api.GetConnectionError(); }

protected:
    Api m_api;
};

} // namespace kolvane
