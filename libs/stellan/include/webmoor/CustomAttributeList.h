#pragma once

#include <map>
#include <string>

#include "webmoor/CustomArgument.h"

namespace webmoor {

// Named arguments, one per name, in name order (bytewise).
class CustomAttributeList
{
public:
    using Map = std::map<std::string, CustomArgument>;
    using const_iterator = Map::const_iterator;

    // The argument of that name, or the shared empty InvalidArgument. Read-only:
    // the shared argument must never be written through.
    const CustomArgument& operator[](const std::string& name) const;
    const_iterator Find(const std::string& name) const { return m_entries.find(name); }
    bool Contains(const std::string& name) const { return m_entries.count(name) != 0; }
    void Remove(const std::string& name) { m_entries.erase(name); }
    // An existing entry of that name stays unchanged.
    void Add(const std::string& name, const CustomArgument& argument) { m_entries.emplace(name, argument); }
    void Clear() { m_entries.clear(); }
    std::size_t Size() const { return m_entries.size(); }
    // Same names with the same texts; the kinds are not compared.
    bool operator==(const CustomAttributeList& other) const;
    bool operator!=(const CustomAttributeList& other) const { return !(*this == other); }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    static const CustomArgument InvalidArgument;

private:
    Map m_entries;
};

// Every entry, or the entries a name list excludes or includes, as members of
// the node (made an object when it is not one). Stops at the first failure.
Result ToJson(JSONNode& node, const CustomAttributeList& list);
Result ToJson(JSONNode& node, const CustomAttributeList& list, ListMode mode, const char* const* first,
              const char* const* last);
Result WriteJsonValue(JSONNode& node, const CustomAttributeList& list);
// 0x80000003 unless value is a non-null object. The whole form clears the list
// first; the list forms add to it (existing entries stay).
Result FromJson(const Json::Value& value, CustomAttributeList& list);
Result FromJson(const Json::Value& value, CustomAttributeList& list, ListMode mode, const char* const* first,
                const char* const* last);

} // namespace webmoor
