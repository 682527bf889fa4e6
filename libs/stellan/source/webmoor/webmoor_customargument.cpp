#include "webmoor/CustomArgument.h"

#include "webmoor/TextEncoding.h"

#include <cstring>
#include <locale>
#include <sstream>

namespace webmoor {

namespace {

template <typename T>
bool ReadText(const std::string& text, T& out, bool alphabetic = false)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    if (alphabetic)
        stream >> std::boolalpha;
    T value{};
    if (!(stream >> value))
        return false;
    out = value;
    return true;
}

template <typename T>
Result Strict(const std::string& text, std::uint32_t type, std::uint32_t wanted, T& out, bool alphabetic = false)
{
    if (type != wanted || !ReadText(text, out, alphabetic))
        return kErrorInvalidArgument;
    return kSuccess;
}

} // namespace

CustomArgument::CustomArgument(std::int32_t value) : m_text(ToString(value)), m_type(kInt) {}
CustomArgument::CustomArgument(std::uint32_t value) : m_text(ToString(value)), m_type(kUInt) {}
CustomArgument::CustomArgument(double value) : m_text(ToString(value, 6)), m_type(kDouble) {}
CustomArgument::CustomArgument(bool value) : m_text(ToString(value)), m_type(kBool) {}
CustomArgument::CustomArgument(const char* text) : m_text(text ? text : ""), m_type(kString) {}
CustomArgument::CustomArgument(const std::string& text) : m_text(text), m_type(kString) {}

template <>
Result CustomArgument::TryGet<std::int32_t>(std::int32_t& out) const
{
    return Strict(m_text, m_type, kInt, out);
}

template <>
Result CustomArgument::TryGet<std::uint32_t>(std::uint32_t& out) const
{
    // Stream extraction of an unsigned value would accept a sign and wrap it.
    const std::size_t first = m_text.find_first_not_of(" \t\n\v\f\r");
    if (first != std::string::npos && (m_text[first] == '-' || m_text[first] == '+'))
        return kErrorInvalidArgument;
    return Strict(m_text, m_type, kUInt, out);
}

template <>
Result CustomArgument::TryGet<float>(float& out) const
{
    return Strict(m_text, m_type, kDouble, out);
}

template <>
Result CustomArgument::TryGet<double>(double& out) const
{
    return Strict(m_text, m_type, kDouble, out);
}

template <>
Result CustomArgument::TryGet<bool>(bool& out) const
{
    return Strict(m_text, m_type, kBool, out, true);
}

template <>
Result CustomArgument::TryGet<std::string>(std::string& out) const
{
    if (m_type != kString)
        return kErrorInvalidArgument;
    out = m_text;
    return kSuccess;
}

Result ToJson(JSONNode& node, const CustomArgument& argument)
{
    const std::string& text = argument.GetText();
    switch (argument.GetType()) {
    case CustomArgument::kString:
        return node.Set(text);
    case CustomArgument::kInt:
        return node.Set(StringToInt(text));
    case CustomArgument::kUInt:
        return node.Set(StringToUInt(text));
    case CustomArgument::kDouble:
        return node.Set(StringToDouble(text));
    case CustomArgument::kBool:
        return node.Set(StringToBool(text));
    case CustomArgument::kJson:
        return node.ParseInto(text);
    default:
        return kErrorInvalidArgument;
    }
}

Result WriteJsonValue(JSONNode& node, const CustomArgument& argument)
{
    return ToJson(node, argument);
}

Result FromJson(const Json::Value& value, CustomArgument& argument)
{
    switch (value.type()) {
    case Json::stringValue:
        argument = CustomArgument(value.asString(), CustomArgument::kString);
        return kSuccess;
    case Json::uintValue:
        argument = CustomArgument(std::to_string(value.asLargestUInt()), CustomArgument::kUInt);
        return kSuccess;
    case Json::intValue:
        argument = CustomArgument(std::to_string(value.asLargestInt()), CustomArgument::kInt);
        return kSuccess;
    case Json::realValue:
        argument = CustomArgument(ToString(value.asDouble(), 2), CustomArgument::kDouble);
        return kSuccess;
    case Json::booleanValue:
        argument = CustomArgument(ToString(value.asBool()), CustomArgument::kBool);
        return kSuccess;
    case Json::arrayValue:
    case Json::objectValue:
        argument = CustomArgument(WriteJson(value), CustomArgument::kJson);
        return kSuccess;
    default:
        return kErrorInvalidArgument;
    }
}

Result IsNameInList(const char* const* first, const char* const* last, const std::string& name, bool& found)
{
    if (!first || !last)
        return kErrorInvalidArgument;
    bool match = false;
    for (const char* const* entry = first; entry != last; ++entry) {
        if (!*entry)
            return kErrorInvalidArgument;
        match = match || name == *entry;
    }
    found = match;
    return kSuccess;
}

Result IsIndexInList(const std::uint32_t* first, const std::uint32_t* last, std::uint32_t index, bool& found)
{
    if (!first || !last)
        return kErrorInvalidArgument;
    bool match = false;
    for (const std::uint32_t* entry = first; entry != last; ++entry)
        match = match || *entry == index;
    found = match;
    return kSuccess;
}

} // namespace webmoor
