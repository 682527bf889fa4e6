#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "webmoor/HandleManager.h"

namespace webmoor {

class UrlRequestCore;

// The description of one HTTP call: URL and port, method, the data that becomes
// the query string (GET, HEAD) or the body (POST), and header lines. Nothing is
// escaped: callers encode values themselves (EncodeRfc3986). While a transfer
// uses the request every change answers 0x80000004.
class UrlRequest : public HandleBase<UrlRequestCore>
{
public:
    struct CreationSettings
    {
        // When set, the body of a successful transfer replaces this file.
        std::string outputFilePath;
        std::uint32_t priority = 0;
    };

    enum Method : std::uint32_t
    {
        kGet = 1,
        kPost = 2,
        kHead = 3,
    };

    enum State : std::uint32_t
    {
        kIdle = 1,
        kReady = 2,
        kInUse = 3,
        kFailed = 4,
    };

    UrlRequest();
    explicit UrlRequest(std::uint32_t id);
    UrlRequest(const UrlRequest& other);
    UrlRequest& operator=(const UrlRequest& other);
    virtual ~UrlRequest();

    Result SetUrl(const char* url, std::uint32_t port = 0);
    Result SetUrl(const std::string& url, std::uint32_t port = 0);
    // Scheme 0 "http://", 1 "https://"; the path, when given, follows a "/".
    Result SetSchemeUrl(std::uint32_t scheme, const std::string& host, const std::string& path, std::uint32_t port = 0);
    Result SetSchemeUrl(std::uint32_t scheme, const char* host, const char* path, std::uint32_t port = 0);
    Result SetHttpsUrl(const std::string& host, const std::string& path, std::uint32_t port = 0);
    Result SetHttpsUrl(const char* host, const char* path, std::uint32_t port = 0);
    Result SetHttpUrl(const std::string& host, const std::string& path, std::uint32_t port = 0);
    Result SetHttpUrl(const char* host, const char* path, std::uint32_t port = 0);
    Result SetMethod(std::uint32_t method);
    std::uint32_t GetMethod() const;
    std::uint32_t GetState() const;
    bool IsIdle() const { return GetState() == kIdle; }
    bool IsReady() const { return GetState() == kReady; }
    bool IsInUse() const { return GetState() == kInUse; }
    bool HasFailed() const;
    Result SetData(const void* bytes, std::uint32_t size);
    Result SetData(const std::map<std::string, std::string>& pairs);
    Result ClearData();
    Result AddData(const char* key, const char* value);
    Result AddData(const std::string& key, const std::string& value);
    Result AddData(const char* key, const std::string& value);
    Result AddData(const std::map<std::string, std::string>& pairs);
    Result AppendData(const std::string& text);
    Result AddHeader(const char* name, const char* value);
    Result AddHeader(const std::string& name, const std::string& value);
    Result AddHeader(const char* name, const std::string& value);
    Result ClearHeaders();
    // Back to idle; the output-file path and the priority stay.
    Result Reset();

    UrlRequestCore* GetCore() const;
};

} // namespace webmoor
