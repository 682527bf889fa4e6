#pragma once

#include <cstdint>

#include "webmoor/Json.h"

// The progression's lenient readers of saved and downloaded JSON.

// A number's value: an integer as it is, a real cut toward zero within the
// 64-bit range (0 beyond it), anything else (null included) 0.
std::int64_t JsonNumber(const webmoor::Json::Value& value);
// A member of an object in place, so that a saved array is walked without
// a copy; null when object is not an object or lacks the member.
const webmoor::Json::Value& JsonMemberRef(const webmoor::Json::Value& object, const char* name);
