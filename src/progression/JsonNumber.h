#pragma once

#include <cstdint>

#include "webmoor/Json.h"

// A JSON number's value as the progression's lenient readers take it: an
// integer as it is, a real cut toward zero within the 64-bit range (0 beyond
// it), anything else (null included) 0.
std::int64_t JsonNumber(const webmoor::Json::Value& value);
