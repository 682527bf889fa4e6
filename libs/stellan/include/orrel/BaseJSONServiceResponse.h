#pragma once

#include "webmoor/Json.h"

namespace orrel {

// One parsed answer (or one element of an answer array) and the kind its
// caller gave it.
class BaseJSONServiceResponse
{
public:
    explicit BaseJSONServiceResponse(const Json::Value& message, int messageType = 0)
        : m_message(message), m_messageType(messageType)
    {
    }

    const Json::Value& GetMessage() const { return m_message; }
    int GetMessageType() const { return m_messageType; }

private:
    Json::Value m_message;
    int m_messageType;
};

} // namespace orrel
