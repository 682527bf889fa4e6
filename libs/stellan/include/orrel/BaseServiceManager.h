#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "orrel/BaseJSONServiceResponse.h"
#include "orrel/ServiceRequest.h"
#include "webmoor/Condition.h"
#include "webmoor/Mutex.h"
#include "webmoor/UrlConnection.h"
#include "webmoor/Webmoor.h"

namespace orrel {

// The base of the backend managers: one connection of the web library, a
// queue of requests served one at a time by Update (on "Orrel Thread"), and the
// service address the locator gave, which goes stale after 15 answers or 16
// seconds. Senders block on their request until the tick completes it.
class BaseServiceManager
{
public:
    enum State
    {
        kIdle = 0,
        kInFlight = 1,
        kResponseReady = 2,
        kError = 3,
    };

    static constexpr int kCancelled = 606;
    // What a sender hears when no answer came within the connection's
    // answerWaitMs: the web library's time-out, as for a transfer that timed out.
    static constexpr int kTimedOut = static_cast<int>(webmoor::kErrorTimedOut);
    static constexpr int kResponsesBeforeExpiry = 15;
    static constexpr std::uint64_t kExpirySeconds = 16;

    // The connection's settings also bound how long a sender waits for an answer.
    explicit BaseServiceManager(const std::string& clientId,
                                webmoor::UrlConnection::CreationSettings settings =
                                    webmoor::UrlConnection::CreationSettings());
    virtual ~BaseServiceManager();
    BaseServiceManager(const BaseServiceManager&) = delete;
    BaseServiceManager& operator=(const BaseServiceManager&) = delete;

    // One tick of "Orrel Thread".
    virtual void Update();
    virtual void ProcessResponse(const char* data, std::size_t size);
    virtual void StartNextRequest();
    virtual bool StartRequest(ServiceRequest* request);
    virtual bool IsServiceUrlExpired() { return m_urlExpired; }
    int GetState();

    // Queue the request and wait for it; the result (-1 at once on "Orrel
    // Thread", which would wait for itself; kTimedOut once the connection's
    // answerWaitMs passed without a byte of the answer, the request then
    // cancelled and the queue going on). The send takes over the caller's
    // reference: a caller that reads the record afterwards (its captured
    // headers) takes one more beforehand and releases it when done.
    int SendAndWait(ServiceRequest* request);
    // Also hands back the answer: its length always, and when it is above 0 a
    // malloc'd copy that the caller frees.
    int SendAndWaitForData(ServiceRequest* request, void** data, int* size);
    // Also copies the answer text, up to its first zero byte.
    int SendAndWaitForString(ServiceRequest* request, std::string& output);
    // Queue an asynchronous request: its callback hears the completion. The
    // caller's reference passes to the queue.
    void SendAsync(ServiceRequest* request);
    // Mode 1 cancels every queued request, any other mode the front one. 0.
    int CancelRequests(int mode);
    // For shutting down, once nothing ticks the queue any more: every queued
    // request without an answer completes as cancelled (waiters wake with 606,
    // callbacks hear 606, the one in flight included) and the queue empties.
    void CancelAll();
    // Marks the service address stale, so that the next tick asks again.
    void ExpireServiceUrl() { m_urlExpired = true; }

    void SetServiceUrl(const std::string& url);
    std::string GetServiceUrl();
    // Starts the address's lifetime anew; the current time in seconds.
    std::uint64_t ResetUrlExpiry();
    static std::uint64_t GetTimeSeconds();

    static void AppendEncodedParameter(std::string& output, const std::string& key, const std::string& value);
    static void AppendParameter(std::string& output, const std::string& key, const int* value, bool allowZero);
    static std::string GetCredentialTypeName(const int* type);
    // 0, or -22 when the bytes are not one JSON document (nothing added).
    static int ParseJsonResponse(const char* data, std::size_t size, std::vector<BaseJSONServiceResponse>& list,
                                 int kind = 0);
    // The number the decimal digits at the start of the text make (0 when
    // there are none; saturates instead of overflowing).
    static int ReadLeadingNumber(const char* text, std::size_t size);
    // What logs show of a URL: everything before its first "?".
    static std::string LoggedUrl(const std::string& url);

    // For tests: the number of queued requests.
    std::size_t GetQueueLength();

protected:
    const std::string& GetClientId() const { return m_clientId; }
    // A new request to "https://", the service address and the path; the
    // parameters are the form body of a POST and the query of a GET.
    ServiceRequest* NewRequest(OpCodes code, bool post, const std::string& path, const std::string& parameters);

    // For managers that complete their answers themselves: the front request
    // with a reference of the caller's own (null when the queue is empty), the
    // connection, and the lock under which records are read and written.
    ServiceRequest* AcquireFront();
    webmoor::UrlConnection& Connection() { return m_connection; }
    webmoor::Mutex& QueueMutex() { return m_mutex; }
    // Under QueueMutex: state completed, the waiter woken.
    static void MarkCompleted(ServiceRequest* request);
    // Unlocked: an asynchronous record's callback, then finished.
    static void Notify(ServiceRequest* request);

private:
    // Under m_mutex: completes the record as cancelled; an asynchronous one is
    // kept in `woken` (with a reference) for its callback outside the lock.
    static void CompleteCancelled(ServiceRequest* request, std::vector<ServiceRequest*>& woken);
    int WaitAndFinish(ServiceRequest* request, std::string* response);
    // Whether the request is in flight and its answer has grown past received
    // (which it updates) since the last look.
    bool AnswerArriving(ServiceRequest* request, std::uint32_t& received);
    // Under m_mutex, for a sender whose wait ran out: a queued record leaves
    // the queue, the one in flight is cancelled and left to its completion.
    void GiveUp(ServiceRequest* request);

    int m_state = kIdle;
    std::deque<ServiceRequest*> m_requests;
    std::string m_serviceUrl;
    int m_requestCount = 0;
    std::uint64_t m_urlSetTime = 0;
    std::atomic<bool> m_urlExpired{false};
    webmoor::UrlConnection m_connection;
    webmoor::Webmoor m_webmoor;
    webmoor::Mutex m_mutex;
    // Senders between queueing and leaving; the destructor waits for zero.
    int m_senders = 0;
    webmoor::Condition m_sendersLeft{m_mutex};
    std::string m_clientId;
    std::uint32_t m_answerWaitMs = 0;
};

} // namespace orrel
