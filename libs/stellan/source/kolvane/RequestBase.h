#pragma once

#include <cstdint>
#include <string>

#include "kolvane/api/Service.h"
#include "kolvane/base/ManagedHandled.h"
#include "webmoor/ServerSideEvent.h"

namespace webmoor {
class Webmoor;
}

namespace kolvane {

// One call of a backend web service. The request waits for what its call
// needs (RequestHost, RequestHostToken), lets its operation build and start the
// HTTP call on the operation's call object, and is polled to its answer; the
// game reads the answer through the service handle. Everything a request knows
// of its call object it asks through the operations below, which RequestApi
// answers. Used on the client's update thread only.
class RequestBase : public base::ManagedHandled
{
public:
    RequestBase() = default;
    ~RequestBase() override = default;

    // The client's web library, which the call object is made from at Launch.
    Result SetLibrary(webmoor::Webmoor* library);

    virtual bool IsRunning() const = 0;
    virtual bool IsResponseReady() const = 0;
    virtual bool HasFailed() const = 0;

    // Reads of the answer.
    virtual Result GetResponseCode(std::uint32_t& status) const = 0;
    virtual Result GetResponse(std::string& out) const = 0;
    virtual Result GetResponseData(const void*& data, std::uint32_t& size) const = 0;
    virtual Result GetResponseETag(std::string& out) const = 0;
    virtual Result GetResponseContentType(std::string& out) const = 0;
    virtual Result GetResponseDate(std::string& out) const = 0;
    virtual bool IsServerSideEventListener() const = 0;
    virtual bool HasServerSideEvent() const = 0;
    virtual Result PopServerSideEvent(webmoor::ServerSideEvent& event) = 0;

    // The operation's own call: builds it on the call object and starts it.
    virtual Result SendRequest() = 0;

    // The call object and its connection. 0x80000001 for a null library.
    virtual Result InitializeApi(webmoor::Webmoor* library) = 0;
    virtual bool IsApiInitialized() const = 0;
    // The connection is valid, not running, and holds an answer.
    virtual bool IsApiResponseReady() const = 0;
    // The connection is valid and its last transfer failed.
    virtual bool HasApiFailed() const = 0;
    // Queued or transferring.
    virtual bool IsApiRunning() const = 0;
    virtual Result GetApiResponseCode(std::uint32_t& status) const = 0;
    // The connection's last error; 0 without a valid connection.
    virtual Result GetApiLastError() const = 0;

protected:
    // Handed to the call object when it makes its connection; both unset
    // unless an operation sets them before Launch.
    api::ConnectionOptions m_connectionOptions;
    webmoor::Webmoor* m_library = nullptr;
};

} // namespace kolvane
