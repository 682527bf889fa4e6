#include "webmoor/CustomAttributeList.h"

namespace webmoor {

const CustomArgument CustomAttributeList::InvalidArgument;

const CustomArgument& CustomAttributeList::operator[](const std::string& name) const
{
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? InvalidArgument : found->second;
}

bool CustomAttributeList::operator==(const CustomAttributeList& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (auto a = m_entries.begin(), b = other.m_entries.begin(); a != m_entries.end(); ++a, ++b)
        if (a->first != b->first || a->second.GetText() != b->second.GetText())
            return false;
    return true;
}

namespace {

// Whether an entry takes part: every entry without a list, else by the mode.
Result SelectedAttribute(bool hasList, ListMode mode, const char* const* first, const char* const* last,
                const std::string& name, bool& selected)
{
    selected = true;
    if (!hasList)
        return kSuccess;
    bool listed = false;
    const Result result = IsNameInList(first, last, name, listed);
    if (result != kSuccess)
        return result;
    selected = mode == ListMode::kInclude ? listed : !listed;
    return kSuccess;
}

Result ListToJson(JSONNode& node, const CustomAttributeList& list, bool hasList, ListMode mode,
                  const char* const* first, const char* const* last)
{
    for (const auto& entry : list) {
        bool selected = false;
        Result result = SelectedAttribute(hasList, mode, first, last, entry.first, selected);
        if (result == kSuccess && selected)
            result = SetJsonMember(node, entry.first, entry.second);
        if (result != kSuccess)
            return result;
    }
    return kSuccess;
}

Result ListFromJson(const Json::Value& value, CustomAttributeList& list, bool hasList, ListMode mode,
                    const char* const* first, const char* const* last)
{
    if (!value.isObject())
        return kErrorInvalidState;
    if (hasList && (!first || !last))
        return kErrorInvalidArgument;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string name = it.name();
        bool selected = false;
        Result result = SelectedAttribute(hasList, mode, first, last, name, selected);
        if (result != kSuccess)
            return result;
        if (!selected)
            continue;
        CustomArgument argument;
        result = FromJson(*it, argument);
        if (result != kSuccess)
            return result;
        list.Add(name, argument);
    }
    return kSuccess;
}

} // namespace

Result ToJson(JSONNode& node, const CustomAttributeList& list)
{
    return ListToJson(node, list, false, ListMode::kExclude, nullptr, nullptr);
}

Result ToJson(JSONNode& node, const CustomAttributeList& list, ListMode mode, const char* const* first,
              const char* const* last)
{
    return ListToJson(node, list, true, mode, first, last);
}

Result WriteJsonValue(JSONNode& node, const CustomAttributeList& list)
{
    // An empty list still stands for an (empty) object.
    node.GetValue() = Json::Value(Json::objectValue);
    return ToJson(node, list);
}

Result FromJson(const Json::Value& value, CustomAttributeList& list)
{
    if (!value.isObject())
        return kErrorInvalidState;
    list.Clear();
    return ListFromJson(value, list, false, ListMode::kExclude, nullptr, nullptr);
}

Result FromJson(const Json::Value& value, CustomAttributeList& list, ListMode mode, const char* const* first,
                const char* const* last)
{
    return ListFromJson(value, list, true, mode, first, last);
}

} // namespace webmoor
