#pragma once

#include <cstdint>
#include <string>

#include "webmoor/Json.h"

namespace orrel {

// Operation codes of the layer. A code's block of 500 is its group (see
// ThreadManager::GetGroup): at most one operation of a group runs at a time.
enum OpCodes : int
{
    ORREL_NO_OPERATION = 0,
};

// Called when an operation completes: (operation, answer text, result, user data).
using RequestCallback = void (*)(OpCodes opCode, const std::string& response, int result, void* userData);

// One queued asynchronous operation: its caller's callback, the operation and
// its named parameters, and where its results go.
struct AsyncRequest
{
    void* userData = nullptr;
    RequestCallback callback = nullptr;
    OpCodes opCode = ORREL_NO_OPERATION;
    Json::Value params;
    void* output = nullptr;
    // Extra query parameters (string to string), or null.
    void* queryParams = nullptr;
    Json::Value extra;
    void* buffer = nullptr;
    std::uint32_t bufferSize = 0;
};

} // namespace orrel
