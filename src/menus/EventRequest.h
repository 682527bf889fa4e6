#pragma once

#include "vantle/core/String.h"
#include "vantle/script/ASNativeEventState.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <string>

// The fields of a movie's request, read from the member "data" of its event
// object by the script's conversions: a missing field (or a request without
// data) reads as 0, NaN, false or the empty text; a text field that holds
// any other kind reads as the empty text, an integer field that holds a
// numeric text as its number.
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

inline double Number(const vantle::ASNativeEventState& state, const char* name)
{
    return Field(state, name).toNumber();
}

// A copy: the request may be gone once the answer's listeners have run.
inline std::string Text(const vantle::ASNativeEventState& state, const char* name)
{
    return Field(state, name).toCStr();
}

} // namespace EventRequest
