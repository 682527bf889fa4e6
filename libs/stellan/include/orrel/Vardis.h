#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "orrel/AsyncRequest.h"
#include "orrel/BaseServiceManager.h"
#include "webmoor/Json.h"
#include "webmoor/Mutex.h"

namespace orrel {

// The service locator's manager: reads the locator's configuration (its own
// address, a status text and ready-made service addresses), tells where a
// service lives, and reads the server's clock from the Date of a locator
// answer. Every address that comes from an answer is checked as host[:port]
// before it is kept or handed on; a refused one fails like a missing one.
class Vardis : public BaseServiceManager
{
public:
    static constexpr int kEmptyName = -3;
    static constexpr int kNoLocator = -4;

    explicit Vardis(const std::string& clientId);
    ~Vardis() override = default;

    // Where the configuration is asked: scheme, host and port. An endpoint
    // without a scheme is reached over https. Process-wide; the default comes
    // from the build.
    static void SetLocatorEndpoint(const std::string& endpoint);
    static std::string GetLocatorEndpoint();

    using BaseServiceManager::GetServiceUrl;
    // 0, -3 for an empty name, -4 without a locator address, or the request's
    // result. "vardis" asks for the configuration. An asynchronous call for a
    // configured service hears 3001 with the address at once, then the locate.
    int GetServiceUrl(const std::string& name, std::string& output, bool async, RequestCallback callback,
                      void* userData);
    // The request's result, or -4; `out` is -1 when the request failed.
    int GetServerTime(int* out);
    // The configuration's status text, or "Info Unavailable" before it.
    std::string GetStatus();
    void SetDate(const std::string& date);
    std::string GetDate();
    // Seconds since 1970 of an HTTP date (taken as UTC), -1 when the text is
    // empty or not a date.
    static std::int64_t ParseHttpDate(const std::string& text);

    // Takes a configuration answer; false when it is not a JSON object (then
    // nothing changes). A "vardis" address that is refused leaves none.
    bool ApplyConfiguration(const char* data, std::size_t size);
    // The reading half: the answer as a JSON object and the locator's URL it
    // names ("" when it names none or a refused one). False when it is not an
    // object.
    static bool ReadConfiguration(const char* data, std::size_t size, std::string& locatorUrl, Json::Value& config);
    // A located address as it may be used: host[:port], an "https://" prefix
    // allowed and removed. False for anything else.
    static bool ReadLocatedAddress(const std::string& text, std::string& address);
    // The locate request's operation code of a service name.
    static OpCodes LocateCode(const std::string& name);

    void ProcessResponse(const char* data, std::size_t size) override;
    bool IsServiceUrlExpired() override { return false; }

private:
    // The configured address of a service, when the configuration lists a valid one.
    bool ConfiguredAddress(const std::string& name, std::string& address);

    webmoor::Mutex m_dateMutex;
    std::string m_lastDate;
    webmoor::Mutex m_configMutex;
    Json::Value m_config;
    std::string m_status;
};

} // namespace orrel
