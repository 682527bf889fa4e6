#include "orrel/Vardis.h"

#include <cstring>
#include <ctime>

#include "kolvane/HostAddress.h"
#include "orrel/Console.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/UrlResponse.h"

#ifndef ORREL_LOCATOR_ENDPOINT
#define ORREL_LOCATOR_ENDPOINT "https://locator.arkwarden.invalid:20001"
#endif
#ifndef ORREL_PLAIN_HTTP
#define ORREL_PLAIN_HTTP 0
#endif

namespace orrel {

namespace {

const char* const kVardisErrorFormat = "[ServiceManager Error]: \n Request URL: %s \n Request payload: %s \n Response code %d \n";

// Never destroyed: the layer may be shut down by an exit handler that runs
// after the statics made since its registration are gone.
webmoor::Mutex& EndpointMutex()
{
    static webmoor::Mutex* const mutex = new webmoor::Mutex;
    return *mutex;
}
std::string& Endpoint()
{
    static std::string* const endpoint = new std::string(ORREL_LOCATOR_ENDPOINT);
    return *endpoint;
}

// The locator's own address with the scheme its URLs use: https, or http only
// where the build allows plain transfers.
bool ReadLocatorAddress(const std::string& text, std::string& url)
{
    std::string address;
    kolvane::AddressScheme scheme = kolvane::AddressScheme::kNone;
    if (!kolvane::ParseHostAddress(text, address, &scheme))
        return false;
    if (scheme == kolvane::AddressScheme::kHttp) {
        if (!ORREL_PLAIN_HTTP)
            return false;
        url = "http://" + address;
        return true;
    }
    url = "https://" + address;
    return true;
}

bool IsLocate(OpCodes code)
{
    return code != VARDIS_LOCATE_CONFIG && code != VARDIS_GET_SERVER_TIME;
}

} // namespace

Vardis::Vardis(const std::string& clientId) : BaseServiceManager(clientId) {}

void Vardis::SetLocatorEndpoint(const std::string& endpoint)
{
    webmoor::LockScope lock(EndpointMutex());
    Endpoint() = endpoint;
}

std::string Vardis::GetLocatorEndpoint()
{
    webmoor::LockScope lock(EndpointMutex());
    return Endpoint();
}

OpCodes Vardis::LocateCode(const std::string& name)
{
    static const struct
    {
        const char* name;
        OpCodes code;
    } codes[] = {{"auth", VARDIS_LOCATE_AUTH},       {"storage", VARDIS_LOCATE_STORAGE},
                 {"message", VARDIS_LOCATE_MESSAGE}, {"feeds", VARDIS_LOCATE_FEEDS},
                 {"leaderboard", VARDIS_LOCATE_LEADERBOARD}, {"social", VARDIS_LOCATE_SOCIAL},
                 {"asset", VARDIS_LOCATE_ASSET},     {"matchmaker", VARDIS_LOCATE_MATCHMAKER},
                 {"lobby", VARDIS_LOCATE_MATCHMAKER}, {"lottery", VARDIS_LOCATE_LOTTERY},
                 {"voice", VARDIS_LOCATE_VOICE}};
    for (const auto& entry : codes) {
        if (name == entry.name)
            return entry.code;
    }
    return ORREL_NO_OPERATION;
}

bool Vardis::ReadLocatedAddress(const std::string& text, std::string& address)
{
    std::string parsed;
    kolvane::AddressScheme scheme = kolvane::AddressScheme::kNone;
    if (!kolvane::ParseHostAddress(text, parsed, &scheme) || scheme == kolvane::AddressScheme::kHttp)
        return false;
    address = parsed;
    return true;
}

bool Vardis::ConfiguredAddress(const std::string& name, std::string& address)
{
    webmoor::LockScope lock(m_configMutex);
    if (!m_config.isObject() || !m_config.isMember(name))
        return false;
    const Json::Value& member = m_config[name];
    if (!member.isString())
        return false;
    return ReadLocatedAddress(member.asString(), address);
}

int Vardis::GetServiceUrl(const std::string& name, std::string& output, bool async, RequestCallback callback,
                          void* userData)
{
    if (name.empty())
        return kEmptyName;
    std::string configured;
    if (ConfiguredAddress(name, configured)) {
        if (!async) {
            output = configured;
            return 0;
        }
        if (callback)
            callback(VARDIS_LOCATE_CACHED, configured, 0, userData);
    }
    std::string url;
    std::string body;
    OpCodes code = VARDIS_LOCATE_CONFIG;
    if (name == "vardis") {
        std::string endpoint = GetLocatorEndpoint();
        if (endpoint.find("://") == std::string::npos)
            endpoint = "https://" + endpoint;
        std::string encoded;
        webmoor::EncodeRfc3986(GetClientId(), encoded);
        url = endpoint + "/config/" + encoded;
    } else {
        const std::string locator = BaseServiceManager::GetServiceUrl();
        if (locator.empty())
            return kNoLocator;
        std::string encoded;
        webmoor::EncodeRfc3986(name, encoded);
        url = locator + "/locate";
        body = "service=" + encoded;
        code = LocateCode(name);
    }
    auto* request = new ServiceRequest();
    request->url = url;
    request->body = body;
    request->opCode = code;
    if (async) {
        request->callback = callback;
        request->userData = userData;
        SendAsync(request);
        return 0;
    }
    std::string answer;
    const int result = SendAndWaitForString(request, answer);
    if (result == 0)
        output = answer;
    return result;
}

int Vardis::GetServerTime(int* out)
{
    const std::string locator = BaseServiceManager::GetServiceUrl();
    if (locator.empty())
        return kNoLocator;
    auto* request = new ServiceRequest();
    request->url = locator + "/locate";
    request->body = "service=auth";
    request->opCode = VARDIS_GET_SERVER_TIME;
    // The Date comes back in the record itself, so that another answer
    // arriving meanwhile cannot swap it.
    request->responseHeaders["Date"] = std::string();
    request->AddRef();
    const int result = SendAndWait(request);
    std::string date;
    {
        webmoor::LockScope lock(QueueMutex());
        date = request->responseHeaders["Date"];
    }
    request->Release();
    if (out) {
        const std::int64_t seconds = result == 0 ? ParseHttpDate(date) : -1;
        *out = static_cast<int>(seconds);
    }
    return result;
}

std::string Vardis::GetStatus()
{
    webmoor::LockScope lock(m_configMutex);
    return m_status.empty() ? std::string("Info Unavailable") : m_status;
}

void Vardis::SetDate(const std::string& date)
{
    webmoor::LockScope lock(m_dateMutex);
    m_lastDate = date;
}

std::string Vardis::GetDate()
{
    webmoor::LockScope lock(m_dateMutex);
    return m_lastDate;
}

std::int64_t Vardis::ParseHttpDate(const std::string& text)
{
    if (text.empty())
        return -1;
    struct tm broken;
    std::memset(&broken, 0, sizeof broken);
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S %Z", &broken);
    if (!end)
        return -1;
    // HTTP dates are UTC: timegm, so that the local offset does not move them.
    const time_t seconds = timegm(&broken);
    return static_cast<std::int64_t>(seconds);
}

bool Vardis::ReadConfiguration(const char* data, std::size_t size, std::string& locatorUrl, Json::Value& config)
{
    Json::Value parsed;
    if (!data || webmoor::ParseJson(std::string(data, size), parsed) != webmoor::kSuccess || !parsed.isObject())
        return false;
    locatorUrl.clear();
    const Json::Value vardis = parsed.get("vardis", Json::Value());
    if (vardis.isString() && !ReadLocatorAddress(vardis.asString(), locatorUrl)) {
        Console::Print(2, "[ORREL]:: the locator address of the configuration is refused");
        locatorUrl.clear();
    }
    config.swap(parsed);
    return true;
}

bool Vardis::ApplyConfiguration(const char* data, std::size_t size)
{
    std::string url;
    Json::Value config;
    if (!ReadConfiguration(data, size, url, config))
        return false;
    SetServiceUrl(url);
    webmoor::LockScope lock(m_configMutex);
    const Json::Value status = config.get("status", Json::Value());
    if (status.isString())
        m_status += status.asString();
    m_config.swap(config);
    return true;
}

void Vardis::ProcessResponse(const char* data, std::size_t size)
{
    ServiceRequest* request = AcquireFront();
    if (!request)
        return;
    SetDate(std::string());
    bool keepResult = false;
    int result = 0;
    std::string text;
    std::string date;
    OpCodes code = ORREL_NO_OPERATION;
    std::string loggedUrl;
    std::size_t bodySize = 0;
    bool wantsDate = false;
    {
        webmoor::LockScope lock(QueueMutex());
        code = request->opCode;
        loggedUrl = LoggedUrl(request->url);
        bodySize = request->body.size();
        wantsDate = request->responseHeaders.count("Date") != 0;
    }
    webmoor::UrlConnection& connection = Connection();
    if (!connection.IsValid()) {
        keepResult = true;
    } else if (connection.HasFailed()) {
        result = static_cast<int>(connection.GetLastError());
    } else {
        const webmoor::UrlResponse answer = connection.GetUrlResponse();
        if (!answer.IsValid() || !answer.HasResponse()) {
            keepResult = true;
        } else {
            const int status = answer.GetResponseCode();
            if (status >= 400) {
                result = status;
                text = std::to_string(status);
                Console::Print(2, kVardisErrorFormat, loggedUrl.c_str(), std::to_string(bodySize).c_str(), status);
            } else {
                const char* value = answer.GetHeaderField("Date");
                if (value) {
                    date = value;
                    SetDate(date);
                }
                result = status == 200 ? 0 : status;
                text.assign(data ? data : "", data ? size : 0);
            }
        }
    }
    if (!keepResult && result == 0) {
        if (code == VARDIS_LOCATE_CONFIG) {
            if (!ApplyConfiguration(text.data(), text.size()))
                Console::Print(2, "[ORREL]:: the locator's configuration is not a JSON object (%zu bytes)", text.size());
        } else if (IsLocate(code)) {
            std::string address;
            if (ReadLocatedAddress(text, address)) {
                text = address;
            } else {
                Console::Print(2, "[ORREL]:: a located address is refused (%zu bytes)", text.size());
                result = kNoLocator;
                text.clear();
            }
        }
    }
    {
        webmoor::LockScope lock(QueueMutex());
        if (!keepResult)
            request->result = result;
        request->response += text;
        if (wantsDate)
            request->responseHeaders["Date"] = date;
        MarkCompleted(request);
    }
    Notify(request);
    request->Release();
}

} // namespace orrel
