#include "webmoor/JSONNode.h"

namespace webmoor {

JSONNode& JSONNode::operator=(const JSONNode& other)
{
    if (this != &other) {
        m_own = other.m_own;
        m_target = other.Owns() ? &m_own : other.m_target;
    }
    return *this;
}

JSONNode JSONNode::operator[](const char* name)
{
    if (!name)
        return JSONNode();
    return (*this)[std::string(name)];
}

JSONNode JSONNode::operator[](const std::string& name)
{
    if (!m_target->isObject())
        *m_target = Json::Value(Json::objectValue);
    return JSONNode(&(*m_target)[name]);
}

JSONNode JSONNode::operator[](std::uint32_t index)
{
    if (!m_target->isArray())
        *m_target = Json::Value(Json::arrayValue);
    return JSONNode(&(*m_target)[static_cast<Json::ArrayIndex>(index)]);
}

Result JSONNode::Set(const char* text)
{
    if (!text)
        return kErrorInvalidArgument;
    *m_target = Json::Value(text);
    return kSuccess;
}

Result JSONNode::Set(const std::string& text)
{
    *m_target = Json::Value(text);
    return kSuccess;
}

Result JSONNode::Set(bool value)
{
    *m_target = Json::Value(value);
    return kSuccess;
}

Result JSONNode::Set(float value)
{
    *m_target = Json::Value(static_cast<double>(value));
    return kSuccess;
}

Result JSONNode::Set(double value)
{
    *m_target = Json::Value(value);
    return kSuccess;
}

Result JSONNode::Set(std::uint32_t value)
{
    *m_target = Json::Value(static_cast<Json::UInt>(value));
    return kSuccess;
}

Result JSONNode::Set(std::int32_t value)
{
    *m_target = Json::Value(static_cast<Json::Int>(value));
    return kSuccess;
}

Result JSONNode::ParseInto(const std::string& text)
{
    return ParseJson(text, *m_target);
}

Result WriteJsonValue(JSONNode& node, const char* value) { return node.Set(value); }
Result WriteJsonValue(JSONNode& node, const std::string& value) { return node.Set(value); }
Result WriteJsonValue(JSONNode& node, bool value) { return node.Set(value); }
Result WriteJsonValue(JSONNode& node, float value) { return node.Set(value); }
Result WriteJsonValue(JSONNode& node, double value) { return node.Set(value); }
Result WriteJsonValue(JSONNode& node, std::uint32_t value) { return node.Set(value); }
Result WriteJsonValue(JSONNode& node, std::int32_t value) { return node.Set(value); }

Result WriteJsonValue(JSONNode& node, const std::pair<std::uint32_t, std::uint32_t>& value)
{
    Json::Value pair(Json::arrayValue);
    pair.append(Json::Value(static_cast<Json::UInt>(value.first)));
    pair.append(Json::Value(static_cast<Json::UInt>(value.second)));
    node.GetValue() = pair;
    return kSuccess;
}

} // namespace webmoor
