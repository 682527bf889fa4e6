#pragma once

#include <cstdint>
#include <memory>

#include <curl/curl.h>

#include "ServerSideEventListener_CurlCB.h"
#include "UrlConnection_CurlCB.h"
#include "UrlRequestCore.h"
#include "UrlResponseData.h"
#include "WebmoorCore.h"
#include "webmoor/UrlConnection.h"

namespace webmoor {

// The libcurl side of a connection: the easy handle kept for all its transfers,
// the error text, the callbacks object and the ticket of the queued job.
class UrlConnection_Curl_ImplData
{
public:
    UrlConnection_Curl_ImplData() : easy(curl_easy_init()) {}
    virtual ~UrlConnection_Curl_ImplData();
    UrlConnection_Curl_ImplData(const UrlConnection_Curl_ImplData&) = delete;
    UrlConnection_Curl_ImplData& operator=(const UrlConnection_Curl_ImplData&) = delete;

    virtual void CreateCallbacks();
    // The event parser of a listener's callbacks; null for a plain connection.
    virtual ServerSideEventParser* GetEventParser() { return nullptr; }

    CURL* easy;
    char errorText[CURL_ERROR_SIZE] = {};
    UrlConnection_CurlCB* callbacks = nullptr;
    std::uint32_t ticket = 0;
};

// The transfer object of an event-stream listener.
class ServerSideEventListener_Curl_ImplData : public UrlConnection_Curl_ImplData
{
public:
    void CreateCallbacks() override;
    ServerSideEventParser* GetEventParser() override;
};

class UrlConnectionCore : public LiveCore
{
public:
    UrlConnectionCore(const UrlConnection::CreationSettings& settings, TaskGroup* group);
    ~UrlConnectionCore() override;

    bool IsDeletable() override;
    std::int32_t AddRef() override;
    std::int32_t Release() override;
    bool IsTransferring() override;
    void CancelTransfer() override { CancelRequest(); }

    Result AttachRequest(UrlRequestCore* request);
    Result StartRequest();
    Result CancelRequest();
    static void RunRequestStatic(void* core, void*);
    void RunRequest();

    std::uint32_t GetState();
    Result GetLastError();
    std::uint32_t GetBytesReceived();
    bool IsServerSideEventListener() const { return m_settings.serverSideEventListener; }
    bool HasServerSideEvent();
    Result PopServerSideEvent(ServerSideEvent& event);
    // The response data, or null while running or when there is none. Read it
    // only while no new transfer is started on this connection.
    UrlResponseData* GetResponse();

private:
    Result CreateImplData();
    Result FailStart(Result result);
    // Ends a transfer that did not complete: no response, request failed and
    // detached, connection failed with that error.
    void FinishFailed(Result error);
    void DetachRequest(std::uint32_t requestState);

    std::uint32_t m_state = UrlConnection::kIdle;
    UrlRequestCore* m_request = nullptr;
    UrlResponseData* m_response = nullptr;
    UrlConnection::CreationSettings m_settings;
    UrlConnection_Curl_ImplData* m_impl = nullptr;
    Mutex m_mutex;
    Result m_lastError = kSuccess;
    TaskGroup* m_group;
    // Downloads are staged here and replace their file only after a complete,
    // successful transfer.
    MutableData* m_download = nullptr;
    std::string m_downloadPath;
};

} // namespace webmoor
