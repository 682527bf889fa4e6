#pragma once

#include <cstdint>
#include <string>

#include "webmoor/HandleManager.h"
#include "webmoor/ServerSideEvent.h"
#include "webmoor/UrlRequest.h"
#include "webmoor/limits.h"

namespace webmoor {

class UrlConnectionCore;
class UrlResponse;

// Runs the transfers of requests, one at a time, on a worker of its task group.
// The caller polls: IsRunning, then HasFailed and GetLastError, then the response.
class UrlConnection : public HandleBase<UrlConnectionCore>
{
public:
    struct CreationSettings
    {
        std::uint32_t option1 = 1;
        bool followRedirects = true;
        std::uint32_t connectTimeoutSeconds = 120;
        // Progress calls in a row without header or body data before the transfer
        // is abandoned; 0 never.
        std::uint32_t stallLimit = 600;
        // Seconds in a row in which a transfer moves less than a byte a second
        // before it is abandoned as timed out (0x80000008); 0 never. Listeners,
        // whose streams idle between events, are not bounded by it.
        std::uint32_t stallSeconds = 30;
        // How long a caller blocked on one answer of this connection waits
        // without a byte of it arriving before it gives up on the request; 0
        // without a limit.
        std::uint32_t answerWaitMs = 30000;
        std::string taskGroupName = "Webmoor Default TaskGroup";
        std::uint32_t option2 = 1;
        bool option3 = true;
        const char* acceptedEncodings = "gzip;q=1.0, deflate;q=1.0, identity;q=0.5, *;q=0";
        std::string userAgent;
        bool serverSideEventListener = false;
        // Trusted authorities for TLS; empty takes the library's setting, and
        // when that is empty too the system store.
        std::string caBundlePath;
        // Largest body kept in memory; beyond it the transfer fails (0x80000000).
        std::uint32_t maxBodyBytes = kMaxResponseBodyBytes;
    };

    enum State : std::uint32_t
    {
        kIdle = 1,
        kStarting = 2,
        kRunning = 3,
        kFailed = 4,
    };

    UrlConnection();
    explicit UrlConnection(std::uint32_t id);
    UrlConnection(const UrlConnection& other);
    UrlConnection& operator=(const UrlConnection& other);
    virtual ~UrlConnection();

    // 0 queued; 0x80000002 for an unresolved request or one still attached;
    // 0x80000003 while starting or running, or when the start failed; 0x80000007
    // when the task group takes no jobs.
    Result StartRequest(UrlRequest& request);
    // 0 cancelled; 0x80000003 nothing to cancel.
    Result CancelRequest();
    std::uint32_t GetState() const;
    bool IsRunning() const;
    bool IsIdle() const;
    bool HasFailed() const;
    Result GetLastError() const;
    // The answer of the last transfer. Its pointers stay valid only until the
    // next StartRequest on this connection.
    UrlResponse GetUrlResponse() const;
    std::uint32_t GetBytesReceived() const;
    bool IsServerSideEventListener() const;
    // A listener's events, oldest first; 0x80000003 (argument unchanged) when
    // none is queued or the connection is no listener.
    bool HasServerSideEvent() const;
    Result PopServerSideEvent(ServerSideEvent& event);
};

} // namespace webmoor
