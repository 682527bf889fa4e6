#include "webmoor/Json.h"

#include <cstdlib>
#include <exception>
#include <sstream>

// FastWriter and StyledWriter are deprecated in JsonCpp 1.9.5 but their bytes are
// the ones peers and stored files expect; they are used in this unit only.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace webmoor {

bool IsJsonValid(const Json::Value& value)
{
    return !value.isNull();
}

Json::Value GetJsonMember(const Json::Value& value, const char* name)
{
    if (!name || !value.isObject())
        return Json::Value();
    const Json::Value* member = value.find(name, name + std::char_traits<char>::length(name));
    return member ? *member : Json::Value();
}

Json::Value GetJsonMember(const Json::Value& value, const std::string& name)
{
    if (!value.isObject())
        return Json::Value();
    const Json::Value* member = value.find(name.data(), name.data() + name.size());
    return member ? *member : Json::Value();
}

Json::Value GetJsonElement(const Json::Value& value, std::uint32_t index)
{
    if (!value.isArray() || index >= value.size())
        return Json::Value();
    return value[static_cast<Json::ArrayIndex>(index)];
}

namespace {

Result CheckInteger(const Json::Value& value, std::int64_t& out)
{
    if (value.isNull())
        return kErrorInvalidState;
    if (value.type() == Json::intValue)
        out = value.asLargestInt();
    else if (value.type() == Json::uintValue)
        out = static_cast<std::int64_t>(value.asLargestUInt());
    else
        return kErrorInvalidArgument;
    return kSuccess;
}

template <typename T>
Result ReadInteger(const Json::Value& value, T& out)
{
    std::int64_t number = 0;
    const Result result = CheckInteger(value, number);
    if (result == kSuccess)
        out = static_cast<T>(static_cast<std::uint64_t>(number));
    return result;
}

} // namespace

Result ReadJsonValue(const Json::Value& value, bool& out)
{
    if (value.isNull())
        return kErrorInvalidState;
    if (value.type() != Json::booleanValue)
        return kErrorInvalidArgument;
    out = value.asBool();
    return kSuccess;
}

Result ReadJsonValue(const Json::Value& value, double& out)
{
    if (value.isNull())
        return kErrorInvalidState;
    const Json::ValueType type = value.type();
    if (type != Json::realValue && type != Json::intValue && type != Json::uintValue)
        return kErrorInvalidArgument;
    out = value.asDouble();
    return kSuccess;
}

Result ReadJsonValue(const Json::Value& value, std::uint32_t& out) { return ReadInteger(value, out); }
Result ReadJsonValue(const Json::Value& value, std::uint16_t& out) { return ReadInteger(value, out); }
Result ReadJsonValue(const Json::Value& value, std::int32_t& out) { return ReadInteger(value, out); }
Result ReadJsonValue(const Json::Value& value, std::int16_t& out) { return ReadInteger(value, out); }

Result ReadJsonValue(const Json::Value& value, std::string& out)
{
    if (value.isNull())
        return kErrorInvalidState;
    if (value.type() != Json::stringValue)
        return kErrorInvalidArgument;
    out = value.asString();
    return kSuccess;
}

JsonIterator JsonBegin(const Json::Value& value) { return value.begin(); }
JsonIterator JsonEnd(const Json::Value& value) { return value.end(); }
Json::Value JsonIteratorValue(const JsonIterator& it) { return *it; }

std::string JsonIteratorName(const JsonIterator& it)
{
    return it.name();
}

std::uint32_t JsonIteratorIndex(const JsonIterator& it)
{
    const Json::UInt index = it.index();
    return index == static_cast<Json::UInt>(-1) ? 0 : index;
}

Result ParseJson(const char* text, Json::Value& out)
{
    if (!text)
        return kErrorInvalidArgument;
    return ParseJson(std::string(text), out);
}

Result ParseJson(const std::string& text, Json::Value& out)
{
    if (text.empty())
        return kErrorInvalidArgument;
    try {
        Json::Reader reader;
        Json::Value parsed;
        if (!reader.parse(text, parsed, true))
            return kErrorInvalidArgument;
        out.swap(parsed);
        return kSuccess;
    } catch (const std::exception&) {
        // The reader throws past its nesting limit; that is bad text too.
        return kErrorInvalidArgument;
    }
}

Json::Value ParseJson(const char* text)
{
    Json::Value value;
    ParseJson(text, value);
    return value;
}

Json::Value ParseJson(const std::string& text)
{
    Json::Value value;
    ParseJson(text, value);
    return value;
}

void WriteJson(const Json::Value& value, std::string& out)
{
    Json::FastWriter writer;
    out = writer.write(value);
}

std::string WriteJson(const Json::Value& value)
{
    std::string out;
    WriteJson(value, out);
    return out;
}

std::string WriteStyledJson(const Json::Value& value)
{
    Json::StyledWriter writer;
    return writer.write(value);
}

std::string JsonText(const Json::Value& value)
{
    switch (value.type()) {
    case Json::stringValue:
        return value.asString();
    case Json::booleanValue:
        return value.asBool() ? "true" : "false";
    default:
        return std::string();
    }
}

bool JsonTruth(const Json::Value& value)
{
    switch (value.type()) {
    case Json::stringValue:
        return !value.asString().empty();
    case Json::booleanValue:
        return value.asBool();
    case Json::intValue:
        return value.asLargestInt() != 0;
    case Json::uintValue:
        return value.asLargestUInt() != 0;
    case Json::realValue:
        return value.asDouble() != 0.0;
    case Json::arrayValue:
    case Json::objectValue:
        return value.size() != 0;
    default:
        return false;
    }
}

std::int32_t JsonInt(const Json::Value& value)
{
    switch (value.type()) {
    case Json::stringValue:
        return static_cast<std::int32_t>(std::strtol(value.asString().c_str(), nullptr, 10));
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    case Json::intValue:
        return static_cast<std::int32_t>(value.asLargestInt());
    case Json::uintValue:
        return static_cast<std::int32_t>(value.asLargestUInt());
    case Json::realValue: {
        const double number = value.asDouble();
        // Outside the 32-bit range (or not a number) the conversion is undefined.
        if (!(number > -2147483649.0 && number < 2147483648.0))
            return 0;
        return static_cast<std::int32_t>(number);
    }
    default:
        return 0;
    }
}

bool JsonIsObjectLike(const Json::Value& value)
{
    return value.isNull() || value.isObject();
}

bool JsonIsArrayLike(const Json::Value& value)
{
    return value.isNull() || value.isArray();
}

} // namespace webmoor
