#include "kolvane/LobbyJSONRequest.h"

#include "webmoor/Json.h"

namespace kolvane {

LobbyJSONRequest::LobbyJSONRequest(const std::string& host, std::int32_t port, const Json::Value& message)
    : LobbyRequestBase(host, port, true, true), m_text(webmoor::WriteJson(message))
{
}

LobbyJSONRequest::LobbyJSONRequest(const Json::Value& message)
    : LobbyRequestBase(std::string(), -1, false, true), m_text(webmoor::WriteJson(message))
{
}

} // namespace kolvane
