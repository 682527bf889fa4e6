#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "webmoor/CustomArgument.h"

namespace webmoor {

// The JSON text of one value; empty when unset.
struct JSONValue
{
    std::string text;
};

Result WriteJsonValue(JSONNode& node, const JSONValue& value);
// The value's compact text.
Result FromJson(const Json::Value& value, JSONValue& out);

// Named JSON texts in insertion order, one per name.
class JSONObject
{
public:
    using Entries = std::vector<std::pair<std::string, JSONValue>>;

    Entries::const_iterator Find(const std::string& name) const;
    const JSONValue& operator[](const std::string& name) const;
    // Appends the name with an empty value when absent.
    JSONValue& operator[](const std::string& name);
    Result Get(const std::string& name, std::string& text) const;
    Result Set(const std::string& name, const std::string& text);
    const Entries& GetEntries() const { return m_entries; }

    static const JSONValue s_invalid_value;

private:
    Entries m_entries;
};

// Indexed JSON texts in insertion order (not sorted), one per index.
class JSONArray
{
public:
    using Entries = std::vector<std::pair<std::uint32_t, JSONValue>>;

    Entries::const_iterator Find(std::uint32_t index) const;
    const JSONValue& operator[](std::uint32_t index) const;
    JSONValue& operator[](std::uint32_t index);
    Result Get(std::uint32_t index, std::string& text) const;
    Result Set(std::uint32_t index, const std::string& text);
    const Entries& GetEntries() const { return m_entries; }

    static const JSONValue s_invalid_value;

private:
    Entries m_entries;
};

Result ToJson(JSONNode& node, const JSONObject& object);
Result ToJson(JSONNode& node, const JSONObject& object, ListMode mode, const char* const* first,
              const char* const* last);
// One named pair; 0x80000002 when it is absent.
Result ToJson(JSONNode& node, const JSONObject& object, const std::string& name);
Result FromJson(const Json::Value& value, JSONObject& object);
Result FromJson(const Json::Value& value, JSONObject& object, ListMode mode, const char* const* first,
                const char* const* last);

Result ToJson(JSONNode& node, const JSONArray& array);
Result ToJson(JSONNode& node, const JSONArray& array, ListMode mode, const std::uint32_t* first,
              const std::uint32_t* last);
Result ToJson(JSONNode& node, const JSONArray& array, std::uint32_t index);
Result FromJson(const Json::Value& value, JSONArray& array);
Result FromJson(const Json::Value& value, JSONArray& array, ListMode mode, const std::uint32_t* first,
                const std::uint32_t* last);

} // namespace webmoor
