#pragma once

#include <cstdint>
#include <string>

#include "kolvane/ManagedHandler.h"
#include "webmoor/ServerSideEvent.h"

namespace kolvane {

class ServiceCore;

// A handle on one service object of a backend web service. Each backend
// operation replaces the service's current request and launches it; the game
// polls the answer here. Without a current request, truth values are false and
// codes 0x80000003. Services are made by the client (GetStats and its sisters)
// and deleted by the client's next update once released: a game that keeps
// asking for services must release them, or the handle table fills up.
class Service : public ManagedHandler<ServiceCore>
{
public:
    using ManagedHandler::ManagedHandler;

    // The current request's last result code; 0 without one.
    Result GetLastError() const override;
    // Both the service's host and its token are initialised (never for the
    // services without a token).
    bool IsInitialized() const;
    bool IsRequestRunning() const;
    bool IsResponseReady() const;
    // The HTTP status of the answer.
    Result GetResponseCode(std::uint32_t& status) const;
    // The body as JSON text.
    Result GetResponse(std::string& out) const;
    Result GetResponseData(const void*& data, std::uint32_t& size) const;
    Result GetResponseETag(std::string& out) const;
    // Without a "Content-Type" header: 0 and out unchanged.
    Result GetResponseContentType(std::string& out) const;
    Result GetResponseDate(std::string& out) const;
    bool IsServerSideEventListener() const;
    bool HasServerSideEvent() const;
    Result PopServerSideEvent(webmoor::ServerSideEvent& event);
    // Drops this handle's reference; the id is 0 afterwards in every case.
    virtual Result Release();

    ServiceCore* GetCore() const;
};

} // namespace kolvane
