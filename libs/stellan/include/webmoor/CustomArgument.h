#pragma once

#include <cstdint>
#include <string>

#include "webmoor/JSONNode.h"

namespace webmoor {

// A value kept as text together with its kind, so that it can be stored,
// compared and sent without losing what it was.
class CustomArgument
{
public:
    enum Type : std::uint32_t
    {
        kNone = 0,
        kInt = 1,
        kUInt = 2,
        kDouble = 4,
        kBool = 5,
        kString = 6,
        kJson = 7,
    };

    CustomArgument() = default;
    CustomArgument(std::int32_t value);
    CustomArgument(std::uint32_t value);
    CustomArgument(double value);
    CustomArgument(bool value);
    CustomArgument(const char* text);
    CustomArgument(const std::string& text);
    // Text of the given kind as it stands (JSON text is type 7).
    CustomArgument(std::string text, std::uint32_t type) : m_text(std::move(text)), m_type(type) {}

    bool IsValid() const { return m_type != kNone; }
    bool IsInt() const { return m_type == kInt; }
    bool IsUInt() const { return m_type == kUInt; }
    bool IsDouble() const { return m_type == kDouble; }
    bool IsBool() const { return m_type == kBool; }
    bool IsString() const { return m_type == kString; }
    bool IsJson() const { return m_type == kJson; }
    const std::string& GetText() const { return m_text; }
    std::uint32_t GetType() const { return m_type; }

    // Strict reads: 0x80000002 when the kind does not match or the text does not
    // read as it (the longest valid prefix is taken, as the number readers do).
    template <typename T>
    Result TryGet(T& out) const;

private:
    std::string m_text;
    std::uint32_t m_type = kNone;
};

template <> Result CustomArgument::TryGet<std::int32_t>(std::int32_t& out) const;
template <> Result CustomArgument::TryGet<std::uint32_t>(std::uint32_t& out) const;
template <> Result CustomArgument::TryGet<float>(float& out) const;
template <> Result CustomArgument::TryGet<double>(double& out) const;
template <> Result CustomArgument::TryGet<bool>(bool& out) const;
template <> Result CustomArgument::TryGet<std::string>(std::string& out) const;

// One argument as a JSON value: type 0 and type-7 text that does not parse give
// 0x80000002 and write nothing.
Result ToJson(JSONNode& node, const CustomArgument& argument);
Result WriteJsonValue(JSONNode& node, const CustomArgument& argument);
// A JSON value as an argument: null gives 0x80000002; strings, unsigned and
// signed integers, reals (two decimals), booleans, and arrays or objects as
// their compact text.
Result FromJson(const Json::Value& value, CustomArgument& argument);

// Name and index lists of the conversions.
enum class ListMode
{
    kExclude,
    kInclude,
};

// 0x80000002 when either end of the range or an entry is null; otherwise the
// flag by exact comparison.
Result IsNameInList(const char* const* first, const char* const* last, const std::string& name, bool& found);
Result IsIndexInList(const std::uint32_t* first, const std::uint32_t* last, std::uint32_t index, bool& found);

} // namespace webmoor
