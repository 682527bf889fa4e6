#include "webmoor/JSONObject.h"

#include <type_traits>

namespace webmoor {

const JSONValue JSONObject::s_invalid_value;
const JSONValue JSONArray::s_invalid_value;

Result WriteJsonValue(JSONNode& node, const JSONValue& value)
{
    return node.ParseInto(value.text);
}

Result FromJson(const Json::Value& value, JSONValue& out)
{
    out.text = WriteJson(value);
    return kSuccess;
}

namespace {

template <typename Entries, typename Key>
auto FindIn(Entries& entries, const Key& key)
{
    auto it = entries.begin();
    while (it != entries.end() && !(it->first == key))
        ++it;
    return it;
}

template <typename Entries, typename Key>
Result SetIn(Entries& entries, const Key& key, const std::string& text)
{
    auto it = FindIn(entries, key);
    if (it != entries.end())
        it->second.text = text;
    else
        entries.emplace_back(key, JSONValue{text});
    return kSuccess;
}

// The list test of one key: true when the entry takes part.
Result Selected(bool hasList, ListMode mode, const char* const* first, const char* const* last,
                const std::string& name, bool& selected)
{
    selected = true;
    if (!hasList)
        return kSuccess;
    bool listed = false;
    const Result result = IsNameInList(first, last, name, listed);
    selected = mode == ListMode::kInclude ? listed : !listed;
    return result;
}

Result Selected(bool hasList, ListMode mode, const std::uint32_t* first, const std::uint32_t* last,
                std::uint32_t index, bool& selected)
{
    selected = true;
    if (!hasList)
        return kSuccess;
    bool listed = false;
    const Result result = IsIndexInList(first, last, index, listed);
    selected = mode == ListMode::kInclude ? listed : !listed;
    return result;
}

Result Store(JSONNode& node, const std::string& name, const JSONValue& value)
{
    return SetJsonMember(node, name, value);
}

Result Store(JSONNode& node, std::uint32_t index, const JSONValue& value)
{
    return SetJsonElement(node, index, value);
}

template <typename Entries, typename Key>
Result EntriesToJson(JSONNode& node, const Entries& entries, bool hasList, ListMode mode, const Key* first,
                     const Key* last)
{
    for (const auto& entry : entries) {
        bool selected = false;
        Result result = Selected(hasList, mode, first, last, entry.first, selected);
        if (result == kSuccess && selected)
            result = Store(node, entry.first, entry.second);
        if (result != kSuccess)
            return result;
    }
    return kSuccess;
}

template <typename Container, typename Key>
Result ContainerFromJson(const Json::Value& value, Container& container, bool isArray, bool hasList, ListMode mode,
                         const Key* first, const Key* last)
{
    if (isArray ? !value.isArray() : !value.isObject())
        return kErrorInvalidState;
    if (hasList && (!first || !last))
        return kErrorInvalidArgument;
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool selected = false;
        Result result;
        if constexpr (std::is_same<Key, std::uint32_t>::value)
            result = Selected(hasList, mode, first, last, static_cast<std::uint32_t>(it.index()), selected);
        else
            result = Selected(hasList, mode, first, last, it.name(), selected);
        if (result != kSuccess)
            return result;
        if (!selected)
            continue;
        JSONValue text;
        FromJson(*it, text);
        if constexpr (std::is_same<Key, std::uint32_t>::value)
            container.Set(static_cast<std::uint32_t>(it.index()), text.text);
        else
            container.Set(it.name(), text.text);
    }
    return kSuccess;
}

} // namespace

JSONObject::Entries::const_iterator JSONObject::Find(const std::string& name) const
{
    return FindIn(m_entries, name);
}

const JSONValue& JSONObject::operator[](const std::string& name) const
{
    const auto it = Find(name);
    return it == m_entries.end() ? s_invalid_value : it->second;
}

JSONValue& JSONObject::operator[](const std::string& name)
{
    auto it = FindIn(m_entries, name);
    if (it != m_entries.end())
        return it->second;
    m_entries.emplace_back(name, JSONValue{});
    return m_entries.back().second;
}

Result JSONObject::Get(const std::string& name, std::string& text) const
{
    const auto it = Find(name);
    if (it == m_entries.end())
        return kErrorInvalidArgument;
    text = it->second.text;
    return kSuccess;
}

Result JSONObject::Set(const std::string& name, const std::string& text)
{
    return SetIn(m_entries, name, text);
}

JSONArray::Entries::const_iterator JSONArray::Find(std::uint32_t index) const
{
    return FindIn(m_entries, index);
}

const JSONValue& JSONArray::operator[](std::uint32_t index) const
{
    const auto it = Find(index);
    return it == m_entries.end() ? s_invalid_value : it->second;
}

JSONValue& JSONArray::operator[](std::uint32_t index)
{
    auto it = FindIn(m_entries, index);
    if (it != m_entries.end())
        return it->second;
    m_entries.emplace_back(index, JSONValue{});
    return m_entries.back().second;
}

Result JSONArray::Get(std::uint32_t index, std::string& text) const
{
    const auto it = Find(index);
    if (it == m_entries.end())
        return kErrorInvalidArgument;
    text = it->second.text;
    return kSuccess;
}

Result JSONArray::Set(std::uint32_t index, const std::string& text)
{
    return SetIn(m_entries, index, text);
}

Result ToJson(JSONNode& node, const JSONObject& object)
{
    return EntriesToJson<JSONObject::Entries, const char*>(node, object.GetEntries(), false, ListMode::kExclude,
                                                           nullptr, nullptr);
}

Result ToJson(JSONNode& node, const JSONObject& object, ListMode mode, const char* const* first,
              const char* const* last)
{
    return EntriesToJson(node, object.GetEntries(), true, mode, first, last);
}

Result ToJson(JSONNode& node, const JSONObject& object, const std::string& name)
{
    const auto it = object.Find(name);
    if (it == object.GetEntries().end())
        return kErrorInvalidArgument;
    return SetJsonMember(node, name, it->second);
}

Result FromJson(const Json::Value& value, JSONObject& object)
{
    return ContainerFromJson<JSONObject, const char*>(value, object, false, false, ListMode::kExclude, nullptr,
                                                      nullptr);
}

Result FromJson(const Json::Value& value, JSONObject& object, ListMode mode, const char* const* first,
                const char* const* last)
{
    return ContainerFromJson(value, object, false, true, mode, first, last);
}

Result ToJson(JSONNode& node, const JSONArray& array)
{
    return EntriesToJson<JSONArray::Entries, std::uint32_t>(node, array.GetEntries(), false, ListMode::kExclude,
                                                            nullptr, nullptr);
}

Result ToJson(JSONNode& node, const JSONArray& array, ListMode mode, const std::uint32_t* first,
              const std::uint32_t* last)
{
    return EntriesToJson(node, array.GetEntries(), true, mode, first, last);
}

Result ToJson(JSONNode& node, const JSONArray& array, std::uint32_t index)
{
    const auto it = array.Find(index);
    if (it == array.GetEntries().end())
        return kErrorInvalidArgument;
    return SetJsonElement(node, index, it->second);
}

Result FromJson(const Json::Value& value, JSONArray& array)
{
    return ContainerFromJson<JSONArray, std::uint32_t>(value, array, true, false, ListMode::kExclude, nullptr,
                                                       nullptr);
}

Result FromJson(const Json::Value& value, JSONArray& array, ListMode mode, const std::uint32_t* first,
                const std::uint32_t* last)
{
    return ContainerFromJson(value, array, true, true, mode, first, last);
}

} // namespace webmoor
