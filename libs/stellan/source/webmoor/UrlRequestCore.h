#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <curl/curl.h>

#include "WebmoorCore.h"
#include "webmoor/UrlRequest.h"

namespace webmoor {

class UrlRequestCore : public LiveCore
{
public:
    explicit UrlRequestCore(const UrlRequest::CreationSettings& settings);
    ~UrlRequestCore() override;

    bool IsDeletable() override;
    std::int32_t AddRef() override;
    std::int32_t Release() override;

    Result SetSchemeUrl(std::uint32_t scheme, const char* host, const char* path, std::uint32_t port);
    Result SetUrl(const char* url, std::uint32_t port);
    Result SetMethod(std::uint32_t method);
    std::uint32_t GetMethod();
    std::uint32_t GetState();
    void SetState(std::uint32_t state);
    Result SetData(const void* bytes, std::uint32_t size);
    Result SetData(const std::map<std::string, std::string>& pairs);
    Result ClearData();
    Result AddData(const char* key, const char* value);
    Result AddData(const std::map<std::string, std::string>& pairs);
    Result AppendData(const std::string& text);
    Result AddHeader(const char* name, const char* value);
    Result AddHeaders(const std::map<std::string, std::string>& pairs);
    // Replaces an earlier line of that name (letter case ignored), so a request
    // started again carries one such line.
    Result SetHeaderLine(const char* name, const char* value);
    Result ClearHeaders();
    Result Reset();
    // Applies URL, port, method, data and headers to a transfer; false unless ready.
    bool SetupTransfer(CURL* easy);

    std::string GetOutputFilePath();
    std::uint32_t GetPriority();
    // The URL as SetupTransfer would send it (for the redirect policy).
    std::string GetUrl();

private:
    Result AddDataLocked(const char* key, const char* value);
    Result AddHeaderLocked(const char* name, const char* value);

    std::string m_url;
    std::uint32_t m_port = 0;
    std::string m_data;
    std::uint32_t m_method = UrlRequest::kGet;
    std::uint32_t m_state = UrlRequest::kIdle;
    curl_slist* m_headers = nullptr;
    Mutex m_mutex;
    std::string m_outputFilePath;
    std::uint32_t m_priority;
    std::string m_effectiveUrl;
};

} // namespace webmoor
