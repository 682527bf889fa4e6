#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/Enumerations.h"
#include "kolvane/Optional.h"
#include "kolvane/Result.h"
#include "webmoor/CustomArgument.h"
#include "webmoor/CustomAttributeList.h"
#include "webmoor/UrlResponse.h"
#include "webmoor/Webmoor.h"

namespace kolvane {

struct RoomFilter;

namespace api {

// Options of the call object's connection; each applies only when set.
struct ConnectionOptions
{
    bool hasStallLimit = false;
    std::uint32_t stallLimit = 0;
    bool hasListener = false;
    bool listener = false;
};

// Every HTTP call of the online client goes through one of these: it owns one
// connection of the web library, builds requests on it, starts them and reads
// the answer back in the forms the client's readers expect. Used on one thread.
class Service
{
public:
    Service() = default;
    virtual ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // 0x80000002 for a library that is not initialised; 0x80004001 when the
    // connection cannot be made.
    Result Initialize(const webmoor::Webmoor& library, const ConnectionOptions* options = nullptr);
    // 0x80000003 while a transfer is queued or running (the connection stays).
    Result Terminate();
    // Cancels a running transfer and releases the connection.
    Result Close();
    // 0x80004002 when the library gives no valid request.
    Result CreateRequest(webmoor::UrlRequest& request);
    Result CreatePostRequest(webmoor::UrlRequest& request);

    bool IsConnectionValid() const { return m_connection.IsValid(); }
    bool IsRunning() const { return m_connection.IsRunning(); }
    bool HasFailed() const { return m_connection.IsValid() && m_connection.HasFailed(); }
    Result GetConnectionError() const { return m_connection.IsValid() ? m_connection.GetLastError() : kSuccess; }
    webmoor::UrlResponse GetUrlResponse() const { return m_connection.GetUrlResponse(); }
    bool IsServerSideEventListener() const { return m_connection.IsServerSideEventListener(); }
    bool HasServerSideEvent() const { return m_connection.HasServerSideEvent(); }
    Result PopServerSideEvent(webmoor::ServerSideEvent& event) { return m_connection.PopServerSideEvent(event); }

    // Reads of the answer: 0x80000003 while running or without a response.
    // The body as JSON text: JSON and Atom bodies as they are, other media types
    // through ConvertBody; 0x80000000 without a "Content-Type".
    Result GetResponse(std::string& out) const;
    Result GetResponseContentType(std::string& out) const;
    Result GetResponseETag(std::string& out) const;
    Result GetResponseDate(std::string& out) const;
    Result GetResponseData(const void*& data, std::uint32_t& size) const;
    // The HTTP status of the answer.
    Result GetResponseCode(std::uint32_t& status) const;
    // Valid, not running and holding an answer.
    bool HasResponse() const { return CheckReadable() == kSuccess; }
    // The raw body (empty when there is none) and the media type, for readers
    // that take both; 0x80000000 without a "Content-Type", as GetResponse.
    Result GetResponseBody(std::string& body, std::string& mediaType) const;

    // Request building: 0x80000003 while running, 0x80000002 for an invalid request.
    Result SetHttpUrl(webmoor::UrlRequest& request, const std::string& host, const std::string& path,
                      std::uint32_t port);
    Result SetHttpsUrl(webmoor::UrlRequest& request, const std::string& host, const std::string& path,
                       std::uint32_t port);
    // Adds key=value as it is: only for values the client already keeps
    // percent-encoded (the access token, the client id).
    Result AddData(webmoor::UrlRequest& request, const std::string& key, const char* value);
    Result AddHeader(webmoor::UrlRequest& request, const std::string& name, const std::string& value);
    Result Send(webmoor::UrlRequest& request);

    // Parameters of the backend operations. Key and value are percent-encoded
    // as form values, so that "&", "=", "+" or "%" in a caller's text cannot
    // change the query or form; numbers in decimal digits, booleans as
    // "true"/"false".
    Result AddParameter(webmoor::UrlRequest& request, const std::string& key, const std::string& value);
    Result AddParameter(webmoor::UrlRequest& request, const std::string& key, const char* value);
    Result AddParameter(webmoor::UrlRequest& request, const std::string& key, bool value);
    Result AddParameter(webmoor::UrlRequest& request, const std::string& key, std::uint32_t value);
    // An unset value adds nothing (0); a set one is added in its wire form. A
    // set string that is empty is refused (0x80000002, nothing added).
    Result AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                const Optional<std::uint32_t>& value);
    Result AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key, const Optional<bool>& value);
    Result AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                const Optional<std::string>& value);
    Result AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                const Optional<social::GameFilter>& value);
    Result AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                const Optional<social::OnlineFilter>& value);
    Result AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                const Optional<social::GroupMembership>& value);
    Result AddOptionalParameter(webmoor::UrlRequest& request, const std::string& key,
                                const Optional<leaderboard::ReplaceScoreIf>& value);
    // A set list as one value: each element encoded, joined with a literal
    // ",". A set list without elements is refused (0x80000002); unset adds
    // nothing.
    Result AddValidatedParameter(webmoor::UrlRequest& request, const std::string& key,
                                 const Optional<std::vector<std::string>>& value);
    // A set header value; a set empty one is refused (0x80000002).
    Result AddValidatedHeader(webmoor::UrlRequest& request, const std::string& name,
                              const Optional<std::string>& value);
    // An empty value is refused (0x80000002).
    Result AddRequiredParameter(webmoor::UrlRequest& request, const std::string& key, const std::string& value);
    // Every attribute through AddParameter(entry), in name order; the first
    // failure ends the walk with its code.
    Result AddAttributes(webmoor::UrlRequest& request, const webmoor::CustomAttributeList& attributes);
    // Caller-named parameters must not shadow the call's own: an attribute
    // whose name is empty, "access_token" or one of the fixed keys is refused
    // (0x80000002, key naming the part). Checked before a request is made.
    static Result CheckAttributeNames(const webmoor::CustomAttributeList& attributes, const std::string& key,
                                      std::initializer_list<const char*> fixedKeys);
    // Appends the value to path as one encoded segment (EncodePathSegment);
    // "", "." and ".." are refused with 0x80000002, key naming the part.
    static Result AddPathSegment(std::string& path, const std::string& key, const std::string& value);

    // A body of the given media type ("Content-Type" without its parameters) as
    // GetResponse gives it, appended to out.
    Result ConvertResponse(const std::string& mediaType, const std::string& body, std::string& out) const;
    // A non-JSON answer as JSON text: a JSON array of one string, the text escaped.
    virtual Result ConvertBody(const std::string& text, std::string& out) const;
    // One custom attribute as a parameter: the name and the argument's text,
    // both encoded.
    virtual Result AddParameter(webmoor::UrlRequest& request,
                                const std::pair<const std::string, webmoor::CustomArgument>& parameter);

    // The percent-encoding of a text that may already be percent-encoded (the
    // client keeps its id and device id encoded): escapes are read back first,
    // so every byte ends up encoded exactly once.
    static std::string EncodeOnce(const std::string& text);

protected:
    // Adds the value percent-encoded, so that "&", "=", "+" or "%" in it cannot
    // change the query or form.
    Result AddEncodedData(webmoor::UrlRequest& request, const std::string& key, const std::string& value);
    // 0x80000003 unless the connection is valid and idle: every builder's
    // first step.
    Result CheckIdle() const;
    Result CheckSendable(const webmoor::UrlRequest& request) const;
    Result CheckReadable() const;
    // Hands "Invalid Parameter. Key: %s, Value: %s" to the library's console
    // and answers 0x80000002.
    static Result RefuseValue(const std::string& key, const std::string& value);
    // Hands "Missing required parameter. Key: %s" to the library's console
    // and answers 0x80000002.
    static Result RefuseMissing(const std::string& key);

    // A fixed text of a path, or a caller's part (one encoded segment, named
    // by key in a refusal).
    struct PathPiece
    {
        PathPiece(const char* fixed) : text(fixed) {}
        PathPiece(const char* name, const std::string& part) : key(name), value(&part) {}

        const char* text = nullptr;
        const char* key = nullptr;
        const std::string* value = nullptr;
    };

    // The state check, the path (refused parts end it before any request
    // exists) and the GET or POST request on the host.
    Result BeginCall(webmoor::UrlRequest& request, const std::string& address, bool post,
                     std::initializer_list<PathPiece> path);
    // BeginCall, then the access token, first and as it is kept.
    Result Begin(webmoor::UrlRequest& request, const std::string& address, const std::string& accessToken,
                 bool post, std::initializer_list<PathPiece> path);
    // A call of the path with the access token alone.
    Result SendBare(const std::string& address, const std::string& accessToken, bool post,
                    std::initializer_list<PathPiece> path);
    // The send after the parameters, unless one failed.
    Result Finish(webmoor::UrlRequest& request, Result added);

    ConnectionOptions m_options;
    webmoor::UrlConnection m_connection;
    webmoor::Webmoor m_library;
};

// The call objects of the services whose operations add request builders of
// their own; the services themselves add nothing to the base.
// The statistics service.
class Stats : public Service
{
public:
    // How many players are online in the game: a GET of
    // "stats/mygame/online_user_count" with the percent-encoded access token.
    // 0x80000003 unless the connection is valid and idle; else the first
    // failing step's code.
    Result OnlineUserCount(const std::string& address, const std::string& accessToken);
};

class Identity : public Service
{
};

// The matchmaker service: the game's rooms that match a filter.
class Matchmaker : public Service
{
public:
    // A GET of "rooms" ("rooms/" and the percent-encoded room path id when the
    // id is not empty) at the host[:port] over https, without an access
    // token, with "id", "name", "member", "owner", "reservation"
    // (each set list's values percent-encoded and joined with a literal ","),
    // "game_started", "available_slots", "full", "team", "IsReady" "true"
    // unless team is set and true, and one parameter per attribute in name
    // order, its name and text percent-encoded. 0x80000003 unless the
    // connection is valid and idle; 0x80000002 for a set but empty list (and
    // nothing is sent); else the first failing step's code.
    Result FindRoom(const std::string& address, const std::string& roomPathId, const RoomFilter& filter);
};

} // namespace api
} // namespace kolvane
