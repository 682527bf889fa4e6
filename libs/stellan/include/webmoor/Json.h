#pragma once

// The program's one JSON library, JsonCpp, as webmoor::Json, and the helpers
// every JSON reader of the program goes through. JsonCpp throws from its reader
// and from member access or conversions on mismatched types; nothing here lets
// an exception out, and callers never use as*() or operator[] on a value whose
// type they have not checked.

#include <json/json.h>

#include <cstdint>
#include <string>

#include "webmoor/Result.h"

namespace webmoor {

namespace Json = ::Json;

// True when the value is not null.
bool IsJsonValid(const Json::Value& value);
// A copy of the member, or null when value is not an object, lacks it or name is null.
Json::Value GetJsonMember(const Json::Value& value, const char* name);
Json::Value GetJsonMember(const Json::Value& value, const std::string& name);
// A copy of the element, or null when value is not an array or index is past its end.
Json::Value GetJsonElement(const Json::Value& value, std::uint32_t index);

// Typed readers: 0x80000003 for a null value, 0x80000002 for a type that is not
// accepted (no conversion between text and numbers; integers refuse reals),
// otherwise the value and 0. Narrower integers keep the low bits.
Result ReadJsonValue(const Json::Value& value, bool& out);
Result ReadJsonValue(const Json::Value& value, double& out);
Result ReadJsonValue(const Json::Value& value, std::uint32_t& out);
Result ReadJsonValue(const Json::Value& value, std::uint16_t& out);
Result ReadJsonValue(const Json::Value& value, std::int32_t& out);
Result ReadJsonValue(const Json::Value& value, std::int16_t& out);
Result ReadJsonValue(const Json::Value& value, std::string& out);

// Members and elements in JsonCpp's order; an iterator of a scalar is empty.
using JsonIterator = Json::Value::const_iterator;
JsonIterator JsonBegin(const Json::Value& value);
JsonIterator JsonEnd(const Json::Value& value);
Json::Value JsonIteratorValue(const JsonIterator& it);
// The member name ("" for an element) and the element index (0 for a member).
std::string JsonIteratorName(const JsonIterator& it);
std::uint32_t JsonIteratorIndex(const JsonIterator& it);

// Parses the whole text (comments allowed); 0x80000002 for null, empty or bad
// text, with out unchanged. The one-argument forms give null on failure.
Result ParseJson(const char* text, Json::Value& out);
Result ParseJson(const std::string& text, Json::Value& out);
Json::Value ParseJson(const char* text);
Json::Value ParseJson(const std::string& text);
// The compact form followed by one line feed.
void WriteJson(const Json::Value& value, std::string& out);
std::string WriteJson(const Json::Value& value);
// The indented form of JsonCpp's styled writer.
std::string WriteStyledJson(const Json::Value& value);

// Lenient readings, for the places where the protocols rely on them. None throws.
// Text: a string as it is, a boolean as "true"/"false", anything else "".
std::string JsonText(const Json::Value& value);
// Truth: a string when non-empty, a number when not zero, a boolean as it is, an
// array or object when it has entries; null is false.
bool JsonTruth(const Json::Value& value);
// Integer: a number truncated, a string read as atoi reads it, a boolean as 0/1.
std::int32_t JsonInt(const Json::Value& value);
// Null counts as an object, as the building operations treat it.
bool JsonIsObjectLike(const Json::Value& value);
bool JsonIsArrayLike(const Json::Value& value);

} // namespace webmoor
