#pragma once

#include <cstdint>
#include <string>

#include "kolvane/LobbyRequestBase.h"

namespace Json {
class Value;
}

namespace kolvane {

// A JSON message, sent as its compact text and one "\n" (the JSON writer adds
// it); a reply is awaited.
class LobbyJSONRequest : public LobbyRequestBase
{
public:
    // For the server that hosts the subject of the message.
    LobbyJSONRequest(const std::string& host, std::int32_t port, const Json::Value& message);
    // For whichever server the link uses.
    explicit LobbyJSONRequest(const Json::Value& message);

    const char* GetData() const override { return m_text.data(); }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_text.size()); }

private:
    std::string m_text;
};

} // namespace kolvane
