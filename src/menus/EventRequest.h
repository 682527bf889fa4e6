#pragma once

#include "vantle/core/String.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

// The fields of a movie's request, read from the member "data" of its event
// object: a missing field (or a request without data) reads as 0 or false.
namespace EventRequest {

inline vantle::ASValue Field(const vantle::ASNativeEventState& state, const char* name)
{
    vantle::ASValue data;
    vantle::ASValue value;
    if (state.event.getMember(vantle::String("data"), &data) && data.isObject())
        data.getMember(vantle::String(name), &value);
    return value;
}

inline std::int32_t Int(const vantle::ASNativeEventState& state, const char* name)
{
    const vantle::ASValue value = Field(state, name);
    return value.isUndefined() ? 0 : value.toInt();
}

inline bool Bool(const vantle::ASNativeEventState& state, const char* name)
{
    const vantle::ASValue value = Field(state, name);
    return !value.isUndefined() && value.toBool();
}

} // namespace EventRequest
