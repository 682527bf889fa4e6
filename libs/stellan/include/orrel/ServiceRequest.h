#pragma once

#include <atomic>
#include <map>
#include <string>

#include "orrel/AsyncRequest.h"
#include "orrel/Condition.h"
#include "webmoor/Mutex.h"

namespace orrel {

// One REST request of a service manager and, once completed, its answer. The
// creator holds the first reference; the queue takes one more while it holds
// the record. The record is freed when the last reference goes.
class ServiceRequest
{
public:
    enum State
    {
        kPending = 0,
        kSent = 1,
        kCompleted = 2,
        // Nobody waits any more; the queue may drop it.
        kFinished = 4,
    };

    ServiceRequest() = default;
    ServiceRequest(const ServiceRequest&) = delete;
    ServiceRequest& operator=(const ServiceRequest&) = delete;

    void AddRef();
    // Drops one reference; the last one deletes the record.
    void Release();

    // Read by cancellations on other threads while the tick changes it.
    std::atomic<int> state{kPending};
    // Signalled when state becomes kCompleted.
    Condition condition;
    bool isAsync = false;
    // Its waiter gave up while it was in flight: the completion finishes it,
    // so that the queue drops it and goes on.
    bool abandoned = false;
    bool isGet = true;
    RequestCallback callback = nullptr;
    void* userData = nullptr;
    int result = -1;
    OpCodes opCode = ORREL_NO_OPERATION;
    std::string url;
    // The form body of a POST, the query string of a GET.
    std::string body;
    std::string response;
    std::map<std::string, std::string> requestHeaders;
    // The keys name answer headers to capture; completion stores their values.
    std::map<std::string, std::string> responseHeaders;

private:
    // Bodies, URLs and answers carry passwords and tokens: wiped when freed.
    ~ServiceRequest();

    int m_refCount = 1;
    webmoor::Mutex m_refMutex;
};

} // namespace orrel
