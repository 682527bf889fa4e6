#include "orrel/BaseServiceManager.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

#include "orrel/Clock.h"
#include "orrel/Console.h"
#include "orrel/LayerThread.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/UrlRequest.h"
#include "webmoor/UrlResponse.h"

namespace orrel {

namespace {

const char* const kCredentialTypeNames[] = {
    "facebook", "google", "orbnet", "ostrel",  "gree", "twitter", "game", "ldap",
    "weibo",    "gamecenter", "renren", "iPhone", "android", "ostrel", "dev",
};

const char* const kErrorFormat = "[ServiceManager Error]: \n Request URL: %s \n Request payload: %s \n Response code %d \n";

// Bodies carry passwords and tokens: logs show only their length.
std::string LoggedLength(std::size_t size)
{
    return std::to_string(size);
}

// Every manager shares one core of the web library: the first one initialises
// it with the default settings, the last one releases it. The lock is never
// destroyed: the layer may be shut down by an exit handler that runs after
// the statics made since its registration are gone.
webmoor::Mutex& LibraryMutex()
{
    static webmoor::Mutex* const mutex = new webmoor::Mutex;
    return *mutex;
}
webmoor::Webmoor g_library;
int g_libraryUsers = 0;

webmoor::Webmoor AcquireLibrary()
{
    webmoor::LockScope lock(LibraryMutex());
    if (!g_library.IsInitialized() && g_library.Initialize() != webmoor::kSuccess)
        Console::Print(1, "BaseServiceManager: the web library could not be initialised");
    ++g_libraryUsers;
    return g_library;
}

void ReleaseLibrary(webmoor::Webmoor& handle)
{
    handle.Release();
    webmoor::LockScope lock(LibraryMutex());
    if (--g_libraryUsers == 0)
        g_library.Release();
}

} // namespace

BaseServiceManager::BaseServiceManager(const std::string& clientId, webmoor::UrlConnection::CreationSettings settings)
    : m_webmoor(AcquireLibrary()), m_clientId(clientId), m_answerWaitMs(settings.answerWaitMs)
{
    m_connection = m_webmoor.CreateUrlConnection(settings);
    m_urlSetTime = GetTimeSeconds();
}

BaseServiceManager::~BaseServiceManager()
{
    if (m_connection.IsValid()) {
        m_connection.CancelRequest();
        m_connection.Release();
    }
    ReleaseLibrary(m_webmoor);
    // With the connection gone, ProcessResponse completes each record as
    // cancelled: waiters wake with 606, callbacks hear 606.
    for (;;) {
        ServiceRequest* front = nullptr;
        bool unheard = false;
        {
            webmoor::LockScope lock(m_mutex);
            if (m_requests.empty())
                break;
            front = m_requests.front();
            // A completed or finished record has its answer already: it is
            // only dropped.
            unheard = front->state == ServiceRequest::kPending || front->state == ServiceRequest::kSent;
            if (unheard)
                front->result = kCancelled;
        }
        if (unheard)
            BaseServiceManager::ProcessResponse("606", 3);
        bool removed = false;
        {
            webmoor::LockScope lock(m_mutex);
            if (!m_requests.empty() && m_requests.front() == front) {
                m_requests.pop_front();
                removed = true;
            }
        }
        if (removed)
            front->Release();
    }
    // Woken senders finish their request under m_mutex: wait until they left.
    webmoor::LockScope lock(m_mutex);
    while (m_senders > 0)
        m_sendersLeft.Wait(0);
}

std::uint64_t BaseServiceManager::GetTimeSeconds()
{
    return Clock::NowSeconds();
}

std::uint64_t BaseServiceManager::ResetUrlExpiry()
{
    webmoor::LockScope lock(m_mutex);
    m_requestCount = 0;
    m_urlExpired = false;
    m_urlSetTime = GetTimeSeconds();
    return m_urlSetTime;
}

void BaseServiceManager::SetServiceUrl(const std::string& url)
{
    {
        webmoor::LockScope lock(m_mutex);
        m_serviceUrl = url;
    }
    ResetUrlExpiry();
}

std::string BaseServiceManager::GetServiceUrl()
{
    webmoor::LockScope lock(m_mutex);
    return m_serviceUrl;
}

std::size_t BaseServiceManager::GetQueueLength()
{
    webmoor::LockScope lock(m_mutex);
    return m_requests.size();
}

void BaseServiceManager::Update()
{
    {
        webmoor::LockScope lock(m_mutex);
        if (m_requestCount >= kResponsesBeforeExpiry)
            m_urlExpired = true;
        else if (m_requestCount != 0 && GetTimeSeconds() >= m_urlSetTime + kExpirySeconds)
            m_urlExpired = true;
    }
    switch (m_state) {
    case kIdle:
        StartNextRequest();
        break;
    case kInFlight:
        m_state = GetState();
        break;
    case kResponseReady:
    case kError: {
        std::string body;
        const webmoor::UrlResponse answer = m_connection.GetUrlResponse();
        if (answer.IsValid())
            answer.GetDataAsString(body);
        Console::Print(2, "Service Manager Error State : response: %s \n", LoggedLength(body.size()).c_str());
        ProcessResponse(body.c_str(), body.size());
        m_state = kIdle;
        break;
    }
    default:
        break;
    }
}

void BaseServiceManager::StartNextRequest()
{
    webmoor::LockScope lock(m_mutex);
    if (m_requests.empty())
        return;
    if (m_requests.front()->state == ServiceRequest::kFinished) {
        ServiceRequest* finished = m_requests.front();
        m_requests.pop_front();
        finished->Release();
    }
    if (!m_requests.empty() && m_requests.front()->state == ServiceRequest::kPending)
        m_state = StartRequest(m_requests.front()) ? kInFlight : kError;
}

bool BaseServiceManager::StartRequest(ServiceRequest* request)
{
    Console::Print(5, "BaseServiceManager Start Request");
    // A connection whose last transfer failed takes the next request: only one
    // that is still busy refuses it.
    if (!m_connection.IsValid())
        return false;
    const std::uint32_t connection = m_connection.GetState();
    if (connection != webmoor::UrlConnection::kIdle && connection != webmoor::UrlConnection::kFailed)
        return false;
    webmoor::UrlRequest web = m_webmoor.CreateUrlRequest();
    if (!web.IsValid())
        return false;
    web.SetMethod(request->isGet ? webmoor::UrlRequest::kGet : webmoor::UrlRequest::kPost);
    for (const auto& header : request->requestHeaders)
        web.AddHeader(header.first, header.second);
    web.SetUrl(request->url);
    if (!request->body.empty())
        web.SetData(request->body.data(), static_cast<std::uint32_t>(request->body.size()));
    m_connection.StartRequest(web);
    request->state = ServiceRequest::kSent;
    return true;
}

int BaseServiceManager::GetState()
{
    if (!m_connection.IsValid())
        return kError;
    const std::uint32_t connection = m_connection.GetState();
    if (connection == webmoor::UrlConnection::kFailed || m_connection.HasFailed())
        return kError;
    if (connection == webmoor::UrlConnection::kStarting || connection == webmoor::UrlConnection::kRunning)
        return m_state;
    const webmoor::UrlResponse answer = m_connection.GetUrlResponse();
    if (!answer.IsValid() || !answer.HasResponse())
        return kError;
    if (answer.GetResponseCode() >= 400) {
        std::string body;
        answer.GetDataAsString(body);
        Console::Print(2, "BaseServiceManager GetState error response: %s \n", LoggedLength(body.size()).c_str());
        return kError;
    }
    return kResponseReady;
}

void BaseServiceManager::ProcessResponse(const char* data, std::size_t size)
{
    // The front is taken under the lock with a reference of our own: a
    // cancellation on another thread may drop the queue's.
    ServiceRequest* request = nullptr;
    {
        webmoor::LockScope lock(m_mutex);
        ++m_requestCount;
        if (m_requests.empty())
            return;
        request = m_requests.front();
        request->AddRef();
    }
    // The outcome is worked out unlocked, then stored under m_mutex, where
    // cancellations and waiters read and write the record too.
    int result = 0;
    bool keepResult = false;
    bool keepResponse = true;
    std::string text;
    std::map<std::string, std::string> headers;
    if (!m_connection.IsValid()) {
        result = ReadLeadingNumber(data, size);
        if (result == kCancelled)
            Console::Print(2, "[ServiceManager Error]: Request Cancelled");
        text.assign(data, strnlen(data, size));
        Console::Print(2, kErrorFormat, LoggedUrl(request->url).c_str(), LoggedLength(request->body.size()).c_str(),
                       result);
    } else if (m_connection.HasFailed()) {
        result = static_cast<int>(m_connection.GetLastError());
        if (result == kTimedOut)
            Console::Print(2, "[ServiceManager Error]: Request timed out: %s", LoggedUrl(request->url).c_str());
    } else {
        const webmoor::UrlResponse answer = m_connection.GetUrlResponse();
        if (!answer.IsValid() || !answer.HasResponse()) {
            keepResult = true;
        } else {
            {
                webmoor::LockScope lock(m_mutex);
                headers = request->responseHeaders;
            }
            for (auto& entry : headers) {
                const char* value = answer.GetHeaderField(entry.first.c_str());
                if (value)
                    entry.second = value;
            }
            const int status = answer.GetResponseCode();
            text.assign(data, size);
            if (status >= 400) {
                result = status;
                text += std::to_string(status);
                Console::Print(2, kErrorFormat, LoggedUrl(request->url).c_str(),
                               LoggedLength(request->body.size()).c_str(), status);
            } else {
                result = (status == 200 || status == 202) ? 0 : status;
                keepResponse = false;
            }
        }
    }
    {
        webmoor::LockScope lock(m_mutex);
        if (!headers.empty())
            request->responseHeaders = headers;
        const bool cancelled = request->result == kCancelled;
        if (!keepResult)
            request->result = result;
        // An error text is added to what the record holds; an answer replaces it.
        if (keepResponse)
            request->response += text;
        else
            request->response = text;
        if (cancelled) {
            request->result = kCancelled;
            request->response = "606";
        }
        MarkCompleted(request);
        if (request->abandoned)
            request->state = ServiceRequest::kFinished;
    }
    Notify(request);
    request->Release();
}

ServiceRequest* BaseServiceManager::NewRequest(OpCodes code, bool post, const std::string& path,
                                               const std::string& parameters)
{
    auto* request = new ServiceRequest();
    request->opCode = code;
    request->isGet = !post;
    // The address is read under the lock: a relocation may replace it.
    request->url = "https://" + GetServiceUrl() + path;
    request->body = parameters;
    return request;
}

ServiceRequest* BaseServiceManager::AcquireFront()
{
    webmoor::LockScope lock(m_mutex);
    if (m_requests.empty())
        return nullptr;
    ServiceRequest* request = m_requests.front();
    request->AddRef();
    return request;
}

void BaseServiceManager::MarkCompleted(ServiceRequest* request)
{
    request->condition.Lock();
    request->state = ServiceRequest::kCompleted;
    request->condition.Signal();
    request->condition.Unlock();
}

void BaseServiceManager::Notify(ServiceRequest* request)
{
    // A synchronous record is finished by its waiter.
    if (!request->isAsync)
        return;
    if (request->callback)
        request->callback(request->opCode, request->response, request->result, request->userData);
    else
        Console::Print(4, "[Orrel] : Callback function is NULL");
    request->state = ServiceRequest::kFinished;
}

void BaseServiceManager::SendAsync(ServiceRequest* request)
{
    request->isAsync = true;
    webmoor::LockScope lock(m_mutex);
    m_requests.push_back(request);
}

int BaseServiceManager::WaitAndFinish(ServiceRequest* request, std::string* response)
{
    if (LayerThread::IsCurrent()) {
        Console::Print(1, "[ORREL]:: synchronous request refused on Orrel Thread");
        request->Release();
        return -1;
    }
    {
        webmoor::LockScope lock(m_mutex);
        ++m_senders;
        request->AddRef();
        m_requests.push_back(request);
    }
    // The deadline counts a monotonic clock: a change of the calendar time
    // neither shortens nor stretches the wait. An answer still arriving (a
    // large download) starts the wait anew; only answerWaitMs without a byte
    // of it ends the wait.
    using WaitClock = std::chrono::steady_clock;
    const std::chrono::milliseconds wait(m_answerWaitMs);
    WaitClock::time_point deadline = WaitClock::now() + wait;
    std::uint32_t received = 0;
    bool expired = false;
    for (;;) {
        request->condition.Lock();
        while (request->state != ServiceRequest::kCompleted) {
            if (m_answerWaitMs == 0) {
                request->condition.Wait();
                continue;
            }
            const WaitClock::time_point now = WaitClock::now();
            if (now >= deadline) {
                expired = true;
                break;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            request->condition.WaitFor(static_cast<std::uint32_t>(std::min<long long>(left, 1000)));
        }
        request->condition.Unlock();
        if (!expired || !AnswerArriving(request, received))
            break;
        expired = false;
        deadline = WaitClock::now() + wait;
    }
    webmoor::LockScope lock(m_mutex);
    // Completion happens under m_mutex: a record completed since the wait
    // ran out has its answer, and is taken as it is.
    int result = 0;
    if (expired && request->state != ServiceRequest::kCompleted) {
        Console::Print(2, "[ServiceManager Error]: No answer within %u ms: %s", m_answerWaitMs,
                       LoggedUrl(request->url).c_str());
        GiveUp(request);
        if (response)
            response->clear();
        result = kTimedOut;
    } else {
        if (response)
            *response = request->response;
        request->state = ServiceRequest::kFinished;
        result = request->result;
    }
    request->Release();
    if (--m_senders == 0)
        m_sendersLeft.NotifyAll();
    return result;
}

bool BaseServiceManager::AnswerArriving(ServiceRequest* request, std::uint32_t& received)
{
    webmoor::LockScope lock(m_mutex);
    if (request->state != ServiceRequest::kSent)
        return false;
    const std::uint32_t now = m_connection.GetBytesReceived();
    const bool moved = now != received;
    received = now;
    return moved;
}

void BaseServiceManager::GiveUp(ServiceRequest* request)
{
    if (request->state == ServiceRequest::kSent) {
        // The queue keeps its reference until the cancelled transfer completes.
        request->result = kCancelled;
        request->abandoned = true;
        m_connection.CancelRequest();
        return;
    }
    const auto queued = std::find(m_requests.begin(), m_requests.end(), request);
    request->result = kCancelled;
    request->response = "606";
    request->state = ServiceRequest::kFinished;
    if (queued != m_requests.end()) {
        m_requests.erase(queued);
        request->Release();
    }
}

int BaseServiceManager::SendAndWait(ServiceRequest* request)
{
    return WaitAndFinish(request, nullptr);
}

int BaseServiceManager::SendAndWaitForData(ServiceRequest* request, void** data, int* size)
{
    Console::Print(5, "Starting request:\n URL: %s\n BODY %s\n", LoggedUrl(request->url).c_str(),
                   LoggedLength(request->body.size()).c_str());
    std::string response;
    const int result = WaitAndFinish(request, &response);
    if (size)
        *size = static_cast<int>(response.size());
    if (data && !response.empty()) {
        void* copy = std::malloc(response.size());
        if (copy)
            std::memcpy(copy, response.data(), response.size());
        *data = copy;
    }
    return result;
}

int BaseServiceManager::SendAndWaitForString(ServiceRequest* request, std::string& output)
{
    std::string response;
    const int result = WaitAndFinish(request, &response);
    output.assign(response.c_str());
    return result;
}

int BaseServiceManager::CancelRequests(int mode)
{
    // Asynchronous records woken here hear their callback after the lock is
    // left: a callback may queue further requests.
    std::vector<ServiceRequest*> woken;
    {
        webmoor::LockScope lock(m_mutex);
        auto cancel = [&woken](ServiceRequest* request) {
            if (request->state == ServiceRequest::kPending) {
                CompleteCancelled(request, woken);
            } else if (request->state == ServiceRequest::kCompleted && !request->isAsync) {
                // Completed, its waiter not yet back: it reads the mark.
                request->result = kCancelled;
                request->response = "606";
            }
        };
        if (mode == 1) {
            ServiceRequest* inFlight = nullptr;
            std::deque<ServiceRequest*> queued;
            queued.swap(m_requests);
            for (ServiceRequest* request : queued) {
                if (request->state == ServiceRequest::kSent) {
                    request->result = kCancelled;
                    m_connection.CancelRequest();
                    request->AddRef();
                    inFlight = request;
                } else {
                    cancel(request);
                }
                request->Release();
            }
            // The in-flight record stays queued so that its completion still runs.
            if (inFlight)
                m_requests.push_back(inFlight);
        } else if (!m_requests.empty()) {
            ServiceRequest* front = m_requests.front();
            if (front->state == ServiceRequest::kSent) {
                front->result = kCancelled;
                m_connection.CancelRequest();
            } else {
                m_requests.pop_front();
                cancel(front);
                front->Release();
            }
        }
    }
    for (ServiceRequest* request : woken) {
        Notify(request);
        request->Release();
    }
    return 0;
}

void BaseServiceManager::CompleteCancelled(ServiceRequest* request, std::vector<ServiceRequest*>& woken)
{
    request->result = kCancelled;
    request->response = "606";
    MarkCompleted(request);
    if (request->isAsync) {
        request->AddRef();
        woken.push_back(request);
    }
}

void BaseServiceManager::CancelAll()
{
    std::vector<ServiceRequest*> woken;
    {
        webmoor::LockScope lock(m_mutex);
        if (m_connection.IsValid())
            m_connection.CancelRequest();
        m_state = kIdle;
        std::deque<ServiceRequest*> queued;
        queued.swap(m_requests);
        for (ServiceRequest* request : queued) {
            if (request->state == ServiceRequest::kPending || request->state == ServiceRequest::kSent)
                CompleteCancelled(request, woken);
            request->Release();
        }
    }
    for (ServiceRequest* request : woken) {
        Notify(request);
        request->Release();
    }
}

void BaseServiceManager::AppendEncodedParameter(std::string& output, const std::string& key, const std::string& value)
{
    if (key.empty() || value.empty())
        return;
    std::string encoded;
    if (!webmoor::EncodeRfc3986(value, encoded))
        return;
    output += key;
    output += encoded;
}

void BaseServiceManager::AppendParameter(std::string& output, const std::string& key, const int* value, bool allowZero)
{
    if (key.empty() || !value || (*value == 0 && !allowZero))
        return;
    AppendEncodedParameter(output, key, std::to_string(*value));
}

std::string BaseServiceManager::GetCredentialTypeName(const int* type)
{
    if (!type || *type < 0 || *type > 14)
        return std::string();
    if (*type == 11)
        return "android";
    return kCredentialTypeNames[*type];
}

int BaseServiceManager::ParseJsonResponse(const char* data, std::size_t size, std::vector<BaseJSONServiceResponse>& list,
                                          int kind)
{
    Json::Value root;
    if (!data || webmoor::ParseJson(std::string(data, size), root) != 0)
        return -22;
    if (root.isNull())
        return 0;
    if (root.isArray()) {
        for (Json::ArrayIndex i = 0; i < root.size(); ++i)
            list.emplace_back(webmoor::GetJsonElement(root, i), kind);
        return 0;
    }
    list.emplace_back(root, kind);
    return 0;
}

int BaseServiceManager::ReadLeadingNumber(const char* text, std::size_t size)
{
    long long number = 0;
    for (std::size_t i = 0; text && i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + (text[i] - '0');
        if (number > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(number);
}

std::string BaseServiceManager::LoggedUrl(const std::string& url)
{
    return url.substr(0, url.find('?'));
}

} // namespace orrel
