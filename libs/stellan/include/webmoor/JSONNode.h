#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "webmoor/Json.h"

namespace webmoor {

// A node of a document being read or built: either it owns its value, or it
// refers to a value inside another document, which must outlive it.
class JSONNode
{
public:
    JSONNode() : m_target(&m_own) {}
    explicit JSONNode(Json::Value* target) : m_target(target ? target : &m_own) {}
    JSONNode(const JSONNode& other) : m_own(other.m_own), m_target(other.Owns() ? &m_own : other.m_target) {}
    JSONNode& operator=(const JSONNode& other);

    Json::Value& GetValue() { return *m_target; }
    const Json::Value& GetValue() const { return *m_target; }

    bool IsObject() const { return m_target->isObject(); }
    bool IsArray() const { return m_target->isArray(); }
    bool IsString() const { return m_target->isString(); }
    bool IsBool() const { return m_target->isBool(); }
    bool IsDouble() const { return m_target->isDouble(); }
    bool IsUInt() const { return m_target->isUInt(); }
    bool IsInt() const { return m_target->isInt(); }
    bool IsValid() const { return !m_target->isNull(); }

    // The member of that name, created as null when missing; a target that is
    // not an object (null counts as one) becomes an empty object first. A null
    // name gives a fresh owning node and leaves the target alone.
    JSONNode operator[](const char* name);
    JSONNode operator[](const std::string& name);
    // The element at the index, the array growing with nulls up to it; a target
    // that is not an array (null counts as one) becomes an empty array first.
    JSONNode operator[](std::uint32_t index);

    // Replaces the target; a null text gives 0x80000002 and changes nothing.
    Result Set(const char* text);
    Result Set(const std::string& text);
    Result Set(bool value);
    Result Set(float value);
    Result Set(double value);
    Result Set(std::uint32_t value);
    Result Set(std::int32_t value);

    // Parses text into the target; the target is unchanged when it does not parse.
    Result ParseInto(const std::string& text);
    void ToString(std::string& out) const { WriteJson(*m_target, out); }
    std::string ToString() const { return WriteJson(*m_target); }

private:
    bool Owns() const { return m_target == &m_own; }

    Json::Value m_own;
    Json::Value* m_target;
};

// Writers of one typed value into a fresh node; the types of the attribute lists
// add their own.
Result WriteJsonValue(JSONNode& node, const char* value);
Result WriteJsonValue(JSONNode& node, const std::string& value);
Result WriteJsonValue(JSONNode& node, bool value);
Result WriteJsonValue(JSONNode& node, float value);
Result WriteJsonValue(JSONNode& node, double value);
Result WriteJsonValue(JSONNode& node, std::uint32_t value);
Result WriteJsonValue(JSONNode& node, std::int32_t value);
// A pair of unsigned values as an array of the two numbers.
Result WriteJsonValue(JSONNode& node, const std::pair<std::uint32_t, std::uint32_t>& value);

// Stores one typed value as a member: the target becomes an object when it is
// not one; the member is written only when the value's writer succeeds.
template <typename T>
Result SetJsonMember(JSONNode& node, const std::string& name, const T& value)
{
    Json::Value& target = node.GetValue();
    if (!JsonIsObjectLike(target))
        target = Json::Value(Json::objectValue);
    JSONNode fresh;
    const Result result = WriteJsonValue(fresh, value);
    if (result != kSuccess)
        return result;
    if (target.isNull())
        target = Json::Value(Json::objectValue);
    target[name] = fresh.GetValue();
    return kSuccess;
}

template <typename T>
Result SetJsonElement(JSONNode& node, std::uint32_t index, const T& value)
{
    Json::Value& target = node.GetValue();
    if (!JsonIsArrayLike(target))
        target = Json::Value(Json::arrayValue);
    JSONNode fresh;
    const Result result = WriteJsonValue(fresh, value);
    if (result != kSuccess)
        return result;
    if (target.isNull())
        target = Json::Value(Json::arrayValue);
    target[static_cast<Json::ArrayIndex>(index)] = fresh.GetValue();
    return kSuccess;
}

template <typename T>
Result AppendJsonElement(JSONNode& node, const T& value)
{
    Json::Value& target = node.GetValue();
    if (!JsonIsArrayLike(target))
        target = Json::Value(Json::arrayValue);
    JSONNode fresh;
    const Result result = WriteJsonValue(fresh, value);
    if (result != kSuccess)
        return result;
    if (target.isNull())
        target = Json::Value(Json::arrayValue);
    target.append(fresh.GetValue());
    return kSuccess;
}

} // namespace webmoor
