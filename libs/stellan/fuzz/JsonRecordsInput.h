#pragma once

// The input of a record readers' fuzz target: parsed as JSON, then read whole
// and, when it is an array, element by element (as a list answer is read).
// Input that does not parse reads nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "webmoor/Json.h"

template <typename ReadAll>
int ReadJsonRecordsInput(const std::uint8_t* data, std::size_t size, ReadAll readAll)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    webmoor::Json::Value parsed;
    if (webmoor::ParseJson(text, parsed) != webmoor::kSuccess)
        return 0;
    readAll(parsed);
    if (parsed.isArray())
        for (const webmoor::Json::Value& element : parsed)
            readAll(element);
    return 0;
}
