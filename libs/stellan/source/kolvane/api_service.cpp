#include "kolvane/api/Service.h"

#include "kolvane/PathSegment.h"
#include "webmoor/Console.h"
#include "webmoor/Json.h"
#include "webmoor/TextEncoding.h"

namespace kolvane {
namespace api {

Service::~Service()
{
    Terminate();
}

Result Service::Initialize(const webmoor::Webmoor& library, const ConnectionOptions* options)
{
    if (options) {
        if (options->hasStallLimit) {
            m_options.hasStallLimit = true;
            m_options.stallLimit = options->stallLimit;
        }
        if (options->hasListener) {
            m_options.hasListener = true;
            m_options.listener = options->listener;
        }
    }
    if (!library.IsInitialized())
        return kErrorInvalidArgument;
    const Result terminated = Terminate();
    if (terminated != kSuccess)
        return terminated;
    m_library = library;
    webmoor::UrlConnection::CreationSettings settings;
    if (m_options.hasStallLimit)
        settings.stallLimit = m_options.stallLimit;
    if (m_options.hasListener)
        settings.serverSideEventListener = m_options.listener;
    m_connection = m_library.CreateUrlConnection(settings);
    return m_connection.IsValid() ? kSuccess : kErrorConnectionCreation;
}

Result Service::Terminate()
{
    if (m_connection.IsValid() && m_connection.IsRunning())
        return kErrorInvalidState;
    if (!m_connection.IsValid())
        return kSuccess;
    m_connection.Release();
    m_library.Release();
    return kSuccess;
}

Result Service::Close()
{
    if (!m_connection.IsValid())
        return kSuccess;
    if (m_connection.IsRunning())
        m_connection.CancelRequest();
    return m_connection.Release();
}

Result Service::CreateRequest(webmoor::UrlRequest& request)
{
    request = m_library.CreateUrlRequest();
    return request.IsValid() ? kSuccess : kErrorInvalidRequest;
}

Result Service::CreatePostRequest(webmoor::UrlRequest& request)
{
    const Result result = CreateRequest(request);
    if (result == kSuccess)
        request.SetMethod(webmoor::UrlRequest::kPost);
    return result;
}

Result Service::CheckReadable() const
{
    if (!m_connection.IsValid() || m_connection.IsRunning())
        return kErrorInvalidState;
    if (!m_connection.GetUrlResponse().HasResponse())
        return kErrorInvalidState;
    return kSuccess;
}

Result Service::GetResponse(std::string& out) const
{
    std::string body;
    std::string mediaType;
    const Result read = GetResponseBody(body, mediaType);
    return read != kSuccess ? read : ConvertResponse(mediaType, body, out);
}

Result Service::ConvertResponse(const std::string& mediaType, const std::string& body, std::string& out) const
{
    if (mediaType == "application/json" || mediaType == "application/atom+xml") {
        out += body;
        return kSuccess;
    }
    if (body.empty())
        return kSuccess;
    return ConvertBody(body, out);
}

Result Service::GetResponseContentType(std::string& out) const
{
    const Result readable = CheckReadable();
    if (readable != kSuccess)
        return readable;
    const char* contentType = m_connection.GetUrlResponse().GetHeaderField("Content-Type");
    if (contentType) {
        out = contentType;
        out = out.substr(0, out.find(';'));
    }
    return kSuccess;
}

Result Service::GetResponseETag(std::string& out) const
{
    const Result readable = CheckReadable();
    if (readable != kSuccess)
        return readable;
    if (const char* value = m_connection.GetUrlResponse().GetHeaderField("etag"))
        out = value;
    return kSuccess;
}

Result Service::GetResponseDate(std::string& out) const
{
    const Result readable = CheckReadable();
    if (readable != kSuccess)
        return readable;
    if (const char* value = m_connection.GetUrlResponse().GetHeaderField("date"))
        out = value;
    return kSuccess;
}

Result Service::GetResponseData(const void*& data, std::uint32_t& size) const
{
    const Result readable = CheckReadable();
    if (readable != kSuccess)
        return readable;
    return m_connection.GetUrlResponse().GetData(data, size);
}

Result Service::GetResponseCode(std::uint32_t& status) const
{
    const Result readable = CheckReadable();
    if (readable != kSuccess)
        return readable;
    status = static_cast<std::uint32_t>(m_connection.GetUrlResponse().GetResponseCode());
    return kSuccess;
}

Result Service::GetResponseBody(std::string& body, std::string& mediaType) const
{
    const Result readable = CheckReadable();
    if (readable != kSuccess)
        return readable;
    const webmoor::UrlResponse response = m_connection.GetUrlResponse();
    const char* contentType = response.GetHeaderField("Content-Type");
    if (!contentType)
        return kErrorFailed;
    mediaType = contentType;
    mediaType = mediaType.substr(0, mediaType.find(';'));
    body.clear();
    return response.GetDataAsString(body);
}

Result Service::CheckIdle() const
{
    return m_connection.IsValid() && !m_connection.IsRunning() ? kSuccess : kErrorInvalidState;
}

Result Service::CheckSendable(const webmoor::UrlRequest& request) const
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    if (!request.IsValid())
        return kErrorInvalidArgument;
    return kSuccess;
}

Result Service::SetHttpUrl(webmoor::UrlRequest& request, const std::string& host, const std::string& path,
                           std::uint32_t port)
{
    const Result sendable = CheckSendable(request);
    return sendable != kSuccess ? sendable : request.SetHttpUrl(host, path, port);
}

Result Service::SetHttpsUrl(webmoor::UrlRequest& request, const std::string& host, const std::string& path,
                            std::uint32_t port)
{
    const Result sendable = CheckSendable(request);
    return sendable != kSuccess ? sendable : request.SetHttpsUrl(host, path, port);
}

Result Service::AddData(webmoor::UrlRequest& request, const std::string& key, const char* value)
{
    const Result sendable = CheckSendable(request);
    if (sendable != kSuccess)
        return sendable;
    return request.AddData(key, std::string(value ? value : ""));
}

Result Service::AddHeader(webmoor::UrlRequest& request, const std::string& name, const std::string& value)
{
    const Result sendable = CheckSendable(request);
    return sendable != kSuccess ? sendable : request.AddHeader(name, value);
}

Result Service::Send(webmoor::UrlRequest& request)
{
    const Result sendable = CheckSendable(request);
    return sendable != kSuccess ? sendable : m_connection.StartRequest(request);
}

Result Service::ConvertBody(const std::string& text, std::string& out) const
{
    // Escaped as a JSON string: a quote or backslash in the answer must not
    // change the structure the readers parse.
    std::string quoted = webmoor::WriteJson(webmoor::Json::Value(text));
    if (!quoted.empty() && quoted.back() == '\n')
        quoted.pop_back();
    out += "[" + quoted + "]";
    return kSuccess;
}

std::string Service::EncodeOnce(const std::string& text)
{
    std::string decoded;
    webmoor::DecodeRfc3986(text, decoded);
    std::string encoded;
    webmoor::EncodeRfc3986(decoded, encoded);
    return encoded;
}

Result Service::AddEncodedData(webmoor::UrlRequest& request, const std::string& key, const std::string& value)
{
    std::string encoded;
    webmoor::EncodeRfc3986(value, encoded);
    return AddData(request, key, encoded.c_str());
}

Result Service::AddParameter(webmoor::UrlRequest& request,
                             const std::pair<const std::string, webmoor::CustomArgument>& parameter)
{
    return AddParameter(request, parameter.first, parameter.second.GetText());
}

Result Service::AddParameter(webmoor::UrlRequest& request, const std::string& key, const std::string& value)
{
    std::string encodedKey;
    webmoor::EncodeRfc3986(key, encodedKey);
    return AddEncodedData(request, encodedKey, value);
}

Result Service::AddParameter(webmoor::UrlRequest& request, const std::string& key, const char* value)
{
    return AddParameter(request, key, std::string(value ? value : ""));
}

Result Service::AddParameter(webmoor::UrlRequest& request, const std::string& key, bool value)
{
    return AddParameter(request, key, webmoor::ToString(value));
}

Result Service::AddParameter(webmoor::UrlRequest& request, const std::string& key, std::uint32_t value)
{
    return AddParameter(request, key, webmoor::ToString(value));
}

Result Service::RefuseValue(const std::string& key, const std::string& value)
{
    webmoor::Console::Print(3, "Invalid Parameter. Key: %s, Value: %s", key.c_str(), value.c_str());
    return kErrorInvalidArgument;
}

Result Service::RefuseMissing(const std::string& key)
{
    webmoor::Console::Print(3, "Missing required parameter. Key: %s", key.c_str());
    return kErrorInvalidArgument;
}

Result Service::AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                     const Optional<std::uint32_t>& value)
{
    return value.isSet ? AddParameter(request, key, webmoor::ToString(value.value)) : kSuccess;
}

Result Service::AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key, const Optional<bool>& value)
{
    return value.isSet ? AddParameter(request, key, webmoor::ToString(value.value)) : kSuccess;
}

Result Service::AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                     const Optional<std::string>& value)
{
    if (!value.isSet)
        return kSuccess;
    return value.value.empty() ? RefuseValue(key, value.value) : AddParameter(request, key, value.value);
}

Result Service::AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                     const Optional<social::GameFilter>& value)
{
    return value.isSet ? AddParameter(request, key, social::ToString(value.value)) : kSuccess;
}

Result Service::AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                     const Optional<social::OnlineFilter>& value)
{
    return value.isSet ? AddParameter(request, key, social::ToString(value.value)) : kSuccess;
}

Result Service::AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                     const Optional<social::GroupMembership>& value)
{
    return value.isSet ? AddParameter(request, key, social::ToString(value.value)) : kSuccess;
}

Result Service::AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                     const Optional<leaderboard::ReplaceScoreIf>& value)
{
    return value.isSet ? AddParameter(request, key, leaderboard::ToString(value.value)) : kSuccess;
}

Result Service::AddValidatedParameter(webmoor::UrlRequest& request, const std::string& key,
                                      const Optional<std::vector<std::string>>& value)
{
    if (!value.isSet)
        return kSuccess;
    if (value.value.empty())
        return RefuseValue(key, std::string());
    // Each element encoded on its own, so that a "," inside one cannot split it.
    std::string joined;
    for (std::size_t i = 0; i < value.value.size(); ++i) {
        if (i != 0)
            joined += ',';
        webmoor::EncodeRfc3986(value.value[i], joined);
    }
    std::string encodedKey;
    webmoor::EncodeRfc3986(key, encodedKey);
    return AddData(request, encodedKey, joined.c_str());
}

Result Service::AddValidatedHeader(webmoor::UrlRequest& request, const std::string& name,
                                   const Optional<std::string>& value)
{
    if (!value.isSet)
        return kSuccess;
    return value.value.empty() ? RefuseValue(name, value.value) : AddHeader(request, name, value.value);
}

Result Service::AddRequiredParameter(webmoor::UrlRequest& request, const std::string& key, const std::string& value)
{
    return value.empty() ? RefuseValue(key, value) : AddParameter(request, key, value);
}

Result Service::AddAttributes(webmoor::UrlRequest& request, const webmoor::CustomAttributeList& attributes)
{
    for (const auto& entry : attributes) {
        const Result added = AddParameter(request, entry);
        if (added != kSuccess)
            return added;
    }
    return kSuccess;
}

Result Service::CheckAttributeNames(const webmoor::CustomAttributeList& attributes, const std::string& key,
                                   std::initializer_list<const char*> fixedKeys)
{
    for (const auto& entry : attributes) {
        bool fixed = entry.first.empty() || entry.first == "access_token";
        for (const char* name : fixedKeys)
            fixed = fixed || entry.first == name;
        if (fixed)
            return RefuseValue(key, entry.first);
    }
    return kSuccess;
}

Result Service::AddPathSegment(std::string& path, const std::string& key, const std::string& value)
{
    return EncodePathSegment(value, path) == kSuccess ? kSuccess : RefuseValue(key, value);
}

Result Service::BeginCall(webmoor::UrlRequest& request, const std::string& address, bool post,
                         std::initializer_list<PathPiece> path)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    std::string composed;
    for (const PathPiece& piece : path) {
        if (!piece.key) {
            composed += piece.text;
            continue;
        }
        const Result added = AddPathSegment(composed, piece.key, *piece.value);
        if (added != kSuccess)
            return added;
    }
    const Result result = post ? CreatePostRequest(request) : CreateRequest(request);
    return result == kSuccess ? SetHttpsUrl(request, address, composed, 0) : result;
}

Result Service::Begin(webmoor::UrlRequest& request, const std::string& address, const std::string& accessToken,
                      bool post, std::initializer_list<PathPiece> path)
{
    const Result result = BeginCall(request, address, post, path);
    return result == kSuccess ? AddData(request, "access_token", accessToken.c_str()) : result;
}

Result Service::Finish(webmoor::UrlRequest& request, Result added)
{
    return added != kSuccess ? added : Send(request);
}

Result Service::SendBare(const std::string& address, const std::string& accessToken, bool post,
                         std::initializer_list<PathPiece> path)
{
    webmoor::UrlRequest request;
    return Finish(request, Begin(request, address, accessToken, post, path));
}

} // namespace api
} // namespace kolvane
